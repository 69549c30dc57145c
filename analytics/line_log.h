#pragma once
// A text of whole lines, oldest first, kept under a size limit by dropping
// lines from its start. Dropping costs time in proportion to what is
// dropped, never to what is kept, so a full log stays cheap to append to.
// Not thread-safe: its owner locks.
#include <cstddef>
#include <string>
#include <string_view>

namespace analytics {

class LineLog {
  public:
    /// A log of at most maxChars characters (Unicode code points of UTF-8 text).
    explicit LineLog(std::size_t maxChars) : max_(maxChars) {}

    /// Appends line and "\n", then drops whole lines from the start while the
    /// text is longer than the limit.
    void append(std::string_view line);
    /// The text, every line followed by "\n".
    std::string text() const { return buf_.substr(start_); }
    /// Length of the text in characters.
    std::size_t size() const { return chars_; }

  private:
    std::string buf_;
    std::size_t start_ = 0;  // dropped lines before start_ await compaction
    std::size_t chars_ = 0;
    std::size_t max_;
};

}  // namespace analytics

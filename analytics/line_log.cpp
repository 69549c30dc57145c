#include "analytics/line_log.h"

#include <algorithm>

namespace analytics {
namespace {

std::size_t countChars(std::string_view s) {
    // Every byte but a UTF-8 continuation byte starts a character.
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void LineLog::append(std::string_view line) {
    buf_.append(line);
    buf_.push_back('\n');
    chars_ += countChars(line) + 1;
    while (chars_ > max_) {
        // Every append ends in "\n", so a newline is always ahead.
        std::size_t end = buf_.find('\n', start_);
        chars_ -= countChars(std::string_view(buf_).substr(start_, end + 1 - start_));
        start_ = end + 1;
    }
    if (start_ == buf_.size()) {
        buf_.clear();
        start_ = 0;
    } else if (start_ > buf_.size() - start_) {
        // Compact only once the dead prefix outweighs the live text: moving the
        // live text then costs no more than what was dropped since last time.
        buf_.erase(0, start_);
        start_ = 0;
    }
}

}  // namespace analytics

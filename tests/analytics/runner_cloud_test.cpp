// The runner's `cloud` commands refuse what they cannot mean (exit 2) rather
// than guess, through the real binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// code is the exit status, or -1 when there is none; out holds standard output and standard error
// together.
struct Outcome {
    int code;
    std::string out;
};

// Plays text as a script file through the real binary and waits for it to end.
Outcome script(const std::string& text) {
    // The process id keeps test processes running side by side apart; calls within one process
    // reuse the name, so they must not overlap.
    auto file = std::filesystem::temp_directory_path() /
                ("tractor-cloud-" + std::to_string(::getpid()) + ".scn");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // binary opens it.
    std::ofstream(file) << text;
    Outcome r{-1, ""};
    FILE* p =
        popen((std::string(TRACTOR_BINARY) + " script " + file.string() + " 2>&1").c_str(), "r");
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    // Reading to end of file comes first, so the child is never cut off while still writing.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove(file);
    return r;
}

TEST(RunnerCloud, RefusesLinesItCannotMean) {
    for (const char* line : {
             "cloud deps fine",
             "cloud deps",
             "cloud message nope=1",
             "cloud message title",
             "cloud message title=\"never closed",
             "cloud message data.k=1 data.k=2",
             "cloud token",
             "cloud task subscribe completed \"an error on a success\"",
             "cloud task publish completed",
             "cloud task permission failed bogus_kind \"x\"",
             "cloud task permission failed no_connection",
             "cloud task permission failed ( \"unclosed\"",
             "cloud task permission failed \"x\" )",
             "cloud frobnicate",
         }) {
        // One run per line, since an earlier refusal would hide a later line that was wrongly
        // accepted.
        Outcome r = script(std::string(line) + "\n");
        EXPECT_EQ(r.code, 2) << line << "\n" << r.out;
    }
}

TEST(RunnerCloud, AcceptsEveryFormItDocuments) {
    // One script holds every form, so a single refused line turns the exit code to 2.
    Outcome r = script(
        "cloud deps missing\n"
        "cloud deps ready\n"
        "cloud message\n"
        "cloud message title=\"Two words\" body=x channel=c from= link=l data.a=1 \"data.b=two "
        "words\"\n"
        "cloud token abc\n"
        "cloud task subscribe canceled\n"
        "cloud task permission failed \"a\" invalid_topic \"b\" ( \"c\" ( unknown \"d\" ) )\n"
        "cloud task permission failed\n"
        "frames 2\n");
    EXPECT_EQ(r.code, 0) << r.out;
}

}  // namespace

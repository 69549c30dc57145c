/*
 * Checks how a JSON values file is read: which values fit, the exact wording of each fault, and
 * whether a fault is thrown or only logged. The fixture writes v.json into a temporary folder that
 * serves as the assets folder, and gathers logged error lines in errors, so a test can compare
 * both what was thrown and what was said. Reads without a default (get, at, read) throw at the
 * first value that does not fit. A get with a default, and fill, log the fault, keep the default
 * and go on. Later tests pass their text straight to ValueFile::fromText and need no file.
 */
#include "engine/services/value_file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/log.h"
#include "support/assets_from.h"

namespace {

namespace fs = std::filesystem;
using engine::ValueFault;
using engine::ValueFile;

class ValueFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps apart test processes that run at the same time. Tests within one
        // process share the path, so TearDown has to delete the folder: the missing-file test
        // relies on finding no v.json there.
        dir = fs::temp_directory_path() / ("value-file-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        assets.emplace(dir);
        // The lambda writes to errors through this, so the sink must be removed before the fixture
        // dies. Lines below or beside Error level are dropped, which lets a test compare the whole
        // list.
        sink = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::Log::removeSink(sink);
        assets.reset();
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. A second call replaces the old content.
    void write(const std::string& text) { std::ofstream(dir / "v.json") << text; }
    /// What the reader throws for the file, or "" when it does not.
    static std::string faultOf(const std::function<void(const engine::ValueNode&)>& read) {
        try {
            // Built inside the try, so that faults of loading (no file, not JSON, not an object)
            // are caught along with those of the read.
            const ValueFile file("v.json");
            read(file.root());
        } catch (const ValueFault& e) {
            return e.what();
        }
        return "";
    }

    fs::path dir;
    // Optional so that it can be built in SetUp, once dir has a value, and ended in TearDown
    // before the folder is deleted.
    std::optional<test_support::AssetsFrom> assets;
    int sink = 0;
    std::vector<std::string> errors;
};

// A fault gives the path to the value, made of keys and list positions, then the value as JSON in
// parentheses. That is why a text keeps its quotes there and a number has none.
TEST_F(ValueFileTest, AWrongValueNamesTheFileAndItsKey) {
    write(R"({"time": "100", "big": 3000000000, "half": 2.5, "on": 1, "route": [{"at": [1, "x"]}],
             "texts": {"a": "b", "c": 4}})");
    const std::string f = "assets/v.json: ";
    EXPECT_EQ(faultOf([](auto& j) { j.template get<int>("time"); }),
              f + "time is not a whole number in range (\"100\")");
    // 3000000000 is whole but above 2147483647, the largest 32-bit int. It must be a fault and not
    // wrap round to a negative number.
    EXPECT_EQ(faultOf([](auto& j) { j.template get<int>("big"); }),
              f + "big is not a whole number in range (3000000000)");
    EXPECT_EQ(faultOf([](auto& j) { j.template get<int>("half"); }),
              f + "half is not a whole number in range (2.5)");
    EXPECT_EQ(faultOf([](auto& j) { j.template get<bool>("on"); }),
              f + "on is not true or false (1)");
    // Each step of the walk carries the path along: at gives route, the list entry adds [0], at
    // adds .at, and the vector conversion adds the [1] of the element that failed.
    EXPECT_EQ(faultOf([](auto& j) {
                  j.at("route").list()[0].at("at").template as<std::vector<float>>();
              }),
              f + "route[0].at[1] is not a number (\"x\")");
    EXPECT_EQ(faultOf([](auto& j) { j.template get<std::map<std::string, std::string>>("texts"); }),
              f + "texts.c is not a text (4)");
    EXPECT_EQ(faultOf([](auto& j) { j.at("start"); }), f + "start is missing");
    // The fault falls on time, the value that should have held a key, and not on x.
    EXPECT_EQ(faultOf([](auto& j) { j.at("time").at("x"); }), f + "time is not an object (a text)");
    EXPECT_EQ(faultOf([](auto& j) { EXPECT_EQ(j.template get<float>("half"), 2.5f); }), "");
    // A thrown fault is not logged as well. This has to be checked before the defaulted reads
    // below, which do log.
    EXPECT_TRUE(errors.empty());

    // Where the code has a default, the default is used and said once.
    const ValueFile file("v.json");
    EXPECT_EQ(file.root().get("time", 60), 60);
    // An absent key gives the default silently. Two defaulted reads therefore leave one line in
    // errors, the one for time.
    EXPECT_EQ(file.root().get("absent", 60), 60);
    EXPECT_EQ(errors,
              std::vector<std::string>{
                  f + "time is not a whole number in range (\"100\"); the default is used"});
}

TEST_F(ValueFileTest, AFileThatCannotBeUsedIsNamed) {
    EXPECT_EQ(faultOf([](auto&) {}), "assets/v.json is missing");
    write("{\"a\": ");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // What follows the parenthesis is the parser's own wording and is left open.
    EXPECT_EQ(faultOf([](auto&) {}).rfind("assets/v.json is not JSON (", 0), 0u);
    // A bare 7 is valid JSON, so it gets past the parser and fails on the next rule, that the root
    // is an object.
    write("7");
    EXPECT_EQ(faultOf([](auto&) {}), "assets/v.json is not a JSON object (a number)");
}

// The defaults differ from the values in both files below, so a field that was set can be told
// from one that kept its default.
struct Tuning {
    int count = 3;
    float speed = 1.5f;
    bool on = true;
    std::string name = "x";
    glm::vec3 color{1, 2, 3};
    std::vector<int> steps{1, 2};
    void fields(engine::FieldVisitor& v) {
        TRACTOR_FIELDS(v, count, speed, on, name, color, steps);
    }
};

TEST_F(ValueFileTest, FillSetsWhatFitsAndKeepsTheDefaultOfWhatDoesNot) {
    // The key _why matches no field and still raises no error: a leading underscore marks a note.
    // The whole number 2 is also accepted for the float speed.
    write(R"({"count": 7, "speed": 2, "on": false, "name": "y", "color": [4, 5, 6],
             "steps": [8, 9], "_why": "a note"})");
    Tuning t;
    EXPECT_TRUE(engine::fillFromFile("v.json", t));
    EXPECT_EQ(t.count, 7);
    EXPECT_EQ(t.speed, 2.0f);
    EXPECT_FALSE(t.on);
    EXPECT_EQ(t.name, "y");
    EXPECT_EQ(t.color, glm::vec3(4, 5, 6));
    EXPECT_EQ(t.steps, (std::vector<int>{8, 9}));
    EXPECT_TRUE(errors.empty());

    // speed and on are left out here, and the expected errors hold no line for either: fill takes
    // an absent key as a wish for the default.
    write(R"({"count": 7.5, "name": 5, "color": [4, "5", 6], "steps": [8, "9"], "nmae": "z"})");
    Tuning u;
    EXPECT_FALSE(engine::fillFromFile("v.json", u));
    EXPECT_EQ(u.count, 3);
    EXPECT_EQ(u.name, "x");
    EXPECT_EQ(u.color, glm::vec3(1, 2, 3)) << "a vector is set whole or not at all";
    EXPECT_EQ(u.steps, (std::vector<int>{1, 2})) << "a list is set whole or not at all";
    const std::string f = "assets/v.json: ";
    // The order is part of the check: the faults of the fields first, then the key that matches no
    // field.
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  f + "count is not a whole number in range (7.5); the default is used",
                  f + "name is not a text (5); the default is used",
                  f + "color[1] is not a number (\"5\"); the default is used",
                  f + "steps[1] is not a whole number in range (\"9\"); the default is used",
                  f + "nmae is not a value this file can set; it is left out"}));

    errors.clear();
    fs::remove(dir / "v.json");
    Tuning w;
    EXPECT_FALSE(engine::fillFromFile("v.json", w));
    EXPECT_EQ(w.count, 3);
    // A missing file gives one line for the whole struct, not one for each field.
    EXPECT_EQ(errors, std::vector<std::string>{"assets/v.json is missing; the defaults are used"});
}

/// A field that holds a value of a plain kind yet takes none from a file,
/// like a handle only its owner fills.
struct Locked {
    std::string id = "owned";
    int count = 3;
    void fields(engine::FieldVisitor& v) {
        engine::FieldRef ref;
        ref.get = [this] { return engine::Value(id); };
        // A setter refuses by throwing ValueError. fill catches it and puts its text in
        // parentheses after the key, as the expected line in the next test shows.
        ref.set = [](const engine::Value&) {
            throw engine::ValueError("filled by its owner only");
        };
        // id is visited before count, so a count of 4 afterwards proves that fill went on past the
        // refusal.
        v.visit("id", ref);
        TRACTOR_FIELDS(v, count);
    }
};

TEST_F(ValueFileTest, AFieldThatRefusesAValueIsAFaultOfItsKeyAndTheRestIsStillSet) {
    Locked t;
    EXPECT_FALSE(ValueFile::fromText("v.json", R"({"id": "mine", "count": 4})").root().fill(t));
    EXPECT_EQ(t.id, "owned");
    EXPECT_EQ(t.count, 4);
    EXPECT_EQ(errors, std::vector<std::string>{"assets/v.json: id cannot be set (filled by its "
                                               "owner only); the default is used"});
}

/// A struct read whole: nested objects, lists that grow, optional values,
/// values a file writes its own way.
struct Stop {
    std::string kind;
    glm::vec2 at{0};
    std::optional<float> heading;
    void fields(engine::FieldVisitor& v) {
        TRACTOR_FIELDS(v, kind, at);
        // Visited as optional, so a stop without a heading stays empty and is no fault, even for
        // the strict read.
        v.optional("heading", engine::readOptional(heading));
    }
};
struct Route {
    std::string title;
    // Starts with one stop to show that a read replaces the list and does not append: three stops
    // in the file must give three, not four.
    std::vector<Stop> stops{Stop{}};
    float clipSeconds = 0;
    glm::vec3 tint{1};
    std::map<std::string, std::string> texts;
    void fields(engine::FieldVisitor& v) {
        TRACTOR_FIELDS(v, title, stops);
        // The file nests seconds in a clip object while the struct keeps it flat. The group adds
        // its key to the path, so a fault reads clip.seconds.
        v.visit("clip",
                engine::group([this](engine::FieldVisitor& c) { c("seconds", clipSeconds); }));
        // The file holds channels from 0 to 255 and the struct holds them from 0 to 1: 51 becomes
        // 51 / 255 = 0.2.
        v.optional("tint", engine::rgb255(tint));
        v.optional("texts", engine::readAs(texts));
    }
};

TEST_F(ValueFileTest, ReadTakesAWholeStructOrNamesTheValueThatStopsIt) {
    const auto r = ValueFile::fromText("v.json", R"({"title": "A", "_note": "skipped",
        "stops": [{"kind": "a", "at": [1, 2]}, {"kind": "b", "at": [3, 4], "heading": 90},
                  {"kind": "c", "at": [5, 6]}],
        "clip": {"seconds": 0.5}, "tint": [255, 0, 51], "texts": {"go": "GO"}})")
                       .root()
                       .read<Route>();
    ASSERT_EQ(r.stops.size(), 3u) << "a list holds what the file holds";
    EXPECT_EQ(r.stops[2].at, glm::vec2(5, 6));
    EXPECT_FALSE(r.stops[0].heading);
    EXPECT_EQ(r.stops[1].heading, 90.0f);
    EXPECT_EQ(r.clipSeconds, 0.5f);
    EXPECT_EQ(r.tint, glm::vec3(1, 0, 0.2f));
    EXPECT_EQ(r.texts.at("go"), "GO");
    EXPECT_TRUE(errors.empty());

    const std::string f = "assets/v.json: ";
    const std::string stops = R"("stops": [{"kind": "a", "at": [1, 2]}])";
    // fault is what read must throw and error is what must be logged. A key that no field takes is
    // only logged, so the read still succeeds in the last two rows.
    const struct {
        std::string json, fault, error;
    } cases[] = {
        {R"({"clip": {"seconds": 1}, )" + stops + "}", f + "title is missing", ""},
        {R"({"title": "A", "clip": {"seconds": 1}, "stops": [{"kind": "a", "at": [1, "x"]}]})",
         f + "stops[0].at[1] is not a number (\"x\")", ""},
        {R"({"title": "A", "clip": 1, )" + stops + "}", f + "clip is not an object (a number)", ""},
        {R"({"title": "A", "clip": {}, )" + stops + "}", f + "clip.seconds is missing", ""},
        {R"({"title": "A", "clip": {"seconds": 1}, "tint": [1, 2], )" + stops + "}",
         f + "tint needs 3 numbers ([1,2])", ""},
        {R"({"title": "A", "clip": {"seconds": 1}, "stops": [{"kind": "a", "at": [1, 2], "hedding": 9}]})",
         "", f + "stops[0].hedding is not a value this file can set; it is left out"},
        {R"({"title": "A", "clip": {"seconds": 1, "sconds": 2}, )" + stops + "}", "",
         f + "clip.sconds is not a value this file can set; it is left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        errors.clear();
        std::string fault;
        try {
            ValueFile::fromText("v.json", c.json).root().read<Route>();
        } catch (const ValueFault& e) {
            fault = e.what();
        }
        EXPECT_EQ(fault, c.fault);
        EXPECT_EQ(errors,
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    }

    // fill's way with the same struct: a value inside an entry that does not
    // fit keeps its default, and the rest is still read.
    Route lenient;
    errors.clear();
    EXPECT_FALSE(ValueFile::fromText("v.json", R"({"stops": [{"kind": "a", "at": [1, 2]},
                                                             {"kind": 5, "at": [3, 4]}]})")
                     .root()
                     .fill(lenient));
    // The entry with the wrong kind stays in the list with its other values. This differs from a
    // list of plain numbers, where one bad element rejects the whole list. The absent title, which
    // stops read, is not mentioned at all.
    ASSERT_EQ(lenient.stops.size(), 2u);
    EXPECT_EQ(lenient.stops[1].kind, "");
    EXPECT_EQ(lenient.stops[1].at, glm::vec2(3, 4));
    EXPECT_EQ(errors,
              std::vector<std::string>{f + "stops[1].kind is not a text (5); the default is used"});
}

}  // namespace

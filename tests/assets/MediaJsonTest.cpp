// Checks assets/media.json, the table the engine draws its placeholders from. A wrong size here
// is a wrong touch area in the game, so the checks look at layout as well as at the format.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "rapidjson/document.h"
#include "tests/assets/RuleData.h"

namespace {

using rapidjson::Value;
using ruledata::joined;

constexpr double kMaxSide = 1600.0;   // the tallest design screen; nothing the game draws is larger
constexpr double kMinTapSide = 44.0;  // smaller than this is hard to hit with a finger

const std::filesystem::path kMediaFile = std::filesystem::path(WG_ASSET_SOURCE_DIR) / "media.json";
const std::filesystem::path kFixtures = std::filesystem::path(WG_TEST_FIXTURE_DIR) / "media";

// Also refuses a document whose root is not an object, because MediaChecker looks up members in it
// straight away. The load errors are dropped, so the caller learns only that it failed.
bool parse(const std::filesystem::path& path, rapidjson::Document& doc) {
    ruledata::Errors errors;
    return ruledata::loadJson(path.string(), doc, errors) && doc.IsObject();
}

// Collects every problem of one document, so a broken file reports all its faults at once.
class MediaChecker {
public:
    // Only a reference is kept, so the document must outlive the checker.
    explicit MediaChecker(const Value& root) : root_(root) {}

    // Sections are fetched before their contents are checked because they refer to each other:
    // sheets to pictures, frames to sheets, animations to frames and pictures. A null pointer
    // stands for a section that is missing or malformed; its own check is skipped, and references
    // into it are reported as not listed. Call this once per checker, since a second call would
    // add the same problems again.
    std::vector<std::string> run() {
        if (root_.HasMember("default")) {
            checkDrawing("default", root_["default"], {});
        } else {
            problem("default", "missing");
        }
        const Value* fonts = section("fonts");
        const Value* pictures = section("pictures");
        const Value* frames = section("frames");
        const Value* sheets = section("sheets");
        const Value* skeletons = section("skeletons");
        const Value* animations = section("animations");
        if (fonts) checkFonts(*fonts);
        if (pictures) {
            for (const auto& m : pictures->GetObject()) {
                checkDrawing("pictures/" + name(m), m.value, {});
            }
        }
        if (sheets) checkSheets(*sheets, pictures);
        if (frames) checkFrames(*frames, sheets);
        if (skeletons) checkSkeletons(*skeletons);
        if (animations) checkAnimations(*animations, pictures, frames);
        return problems_;
    }

private:
    static std::string name(const Value::ConstMemberIterator::Reference m) {
        return m.name.GetString();
    }

    void problem(const std::string& where, const std::string& what) {
        problems_.push_back(where + ": " + what);
    }

    // Reports the problem itself before returning null, so run() needs only a pointer test. A
    // pointer that is returned points into the document and is certain to be an object, which
    // GetObject in the check methods relies on.
    const Value* section(const char* key) {
        if (!root_.HasMember(key)) {
            problem(key, "missing");
            return nullptr;
        }
        if (!root_[key].IsObject()) {
            problem(key, "not an object");
            return nullptr;
        }
        return &root_[key];
    }

    // The engine's own reading, so a colour it would not take is caught here.
    static bool isColor(const std::string& text) {
        // The parsed colour is thrown away; only whether fromHex accepts the text counts.
        engine::Color4B color;
        return engine::Color4B::fromHex(text, color);
    }

    // IsNumber has to come first, because GetDouble asserts on other types. Zero is not positive
    // and fails.
    static bool positiveNumber(const Value& v) { return v.IsNumber() && v.GetDouble() > 0.0; }

    // Common members of pictures, frames and skeletons; `extra` names the members the caller
    // checks itself, anything else is a misspelling the engine would silently ignore.
    void checkDrawing(const std::string& where, const Value& v, std::set<std::string> extra) {
        if (!v.IsObject()) {
            problem(where, "not an object");
            return;
        }
        static const std::set<std::string> kKnown = {"size", "shape", "color", "label", "slice"};
        for (const auto& m : v.GetObject()) {
            // One misspelling can give two messages: an entry with "colour" in place of "color" is
            // reported here as having an unknown member, and again below because its colour is
            // absent.
            if (!kKnown.count(name(m)) && !extra.count(name(m))) {
                problem(where, "unknown member \"" + name(m) + "\"");
            }
        }
        // Both stay 0 when the size is malformed. A well-formed slice is then reported too, since
        // insets that add up to 0 or more can never be below 0.
        double w = 0, h = 0;
        if (!v.HasMember("size") || !v["size"].IsArray() || v["size"].Size() != 2 ||
            !v["size"][0].IsNumber() || !v["size"][1].IsNumber()) {
            problem(where, "size is not [w, h]");
        } else {
            w = v["size"][0].GetDouble();
            h = v["size"][1].GetDouble();
            // A side of exactly 1600 passes, while 0 and 1600.5 do not. The values go on to the
            // slice check even when they are out of range.
            if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
                problem(where, "size out of range");
            }
        }
        static const std::set<std::string> kShapes = {"rect", "roundrect", "circle", "ellipse"};
        if (!v.HasMember("shape") || !v["shape"].IsString() ||
            !kShapes.count(v["shape"].GetString())) {
            problem(where, "shape is not rect, roundrect, circle or ellipse");
        }
        if (!v.HasMember("color") || !v["color"].IsString() || !isColor(v["color"].GetString())) {
            problem(where, "color is not #rrggbbaa");
        }
        if (v.HasMember("label") && (!v["label"].IsString() || v["label"].GetStringLength() == 0)) {
            problem(where, "label is not a text");
        }
        // Optional, and checked last because the insets are measured against the width and height
        // read above.
        if (v.HasMember("slice")) checkSlice(where, v["slice"], w, h);
    }

    void checkSlice(const std::string& where, const Value& s, double w, double h) {
        // The conditions run from left to right, so the elements are visited only once the value
        // is known to be an array of four. An inset of 0 is allowed and simply leaves that edge
        // unprotected.
        const bool shaped =
            s.IsArray() && s.Size() == 4 && std::all_of(s.Begin(), s.End(), [](const Value& x) {
                return x.IsNumber() && x.GetDouble() >= 0.0;
            });
        if (!shaped) {
            problem(where, "slice is not [left, top, right, bottom]");
            return;
        }
        // The insets must leave a middle to stretch, or a resized sprite tears apart.
        if (s[0].GetDouble() + s[2].GetDouble() >= w || s[1].GetDouble() + s[3].GetDouble() >= h) {
            // Left and right count against the width, top and bottom against the height. In a 64
            // by 64 picture, insets of 20 all round add up to 40 and leave 24 to stretch; insets
            // of 32 add up to 64 and are reported, as equality leaves nothing.
            problem(where, "slice insets leave no middle");
        }
    }

    // The value is used as a path just as it is written, so a relative one is resolved against the
    // directory the test runs in and not against the place of media.json.
    void checkFonts(const Value& fonts) {
        for (const auto& m : fonts.GetObject()) {
            if (!m.value.IsString()) {
                problem("fonts/" + name(m), "not a file name");
            } else if (!std::filesystem::is_regular_file(m.value.GetString())) {
                problem("fonts/" + name(m), "file does not exist");
            }
        }
    }

    // The pictures pointer may be null. Each texture is then reported as not listed, because there
    // is no list to find it in.
    void checkSheets(const Value& sheets, const Value* pictures) {
        for (const auto& m : sheets.GetObject()) {
            const std::string where = "sheets/" + name(m);
            if (!m.value.IsObject() || !m.value.HasMember("texture") ||
                !m.value["texture"].IsString()) {
                problem(where, "texture is not a text");
            } else if (!pictures || !pictures->HasMember(m.value["texture"].GetString())) {
                problem(where, "texture is not a listed picture");
            }
        }
    }

    void checkFrames(const Value& frames, const Value* sheets) {
        for (const auto& m : frames.GetObject()) {
            const std::string where = "frames/" + name(m);
            // "sheet" is passed as an extra so that checkDrawing does not call it unknown; its own
            // check follows here.
            checkDrawing(where, m.value, {"sheet"});
            // checkDrawing has already reported a value that is no object, and HasMember would
            // assert on it.
            if (!m.value.IsObject()) continue;
            if (!m.value.HasMember("sheet") || !m.value["sheet"].IsString()) {
                problem(where, "sheet is not a text");
            } else if (!sheets || !sheets->HasMember(m.value["sheet"].GetString())) {
                problem(where, "sheet is not listed");
            }
        }
    }

    // A skeleton is drawn like a picture, so it goes through checkDrawing, and it also needs a
    // table that gives each animation name its duration. Both extra members are checked here, as
    // checkDrawing lets them pass unread.
    void checkSkeletons(const Value& skeletons) {
        for (const auto& m : skeletons.GetObject()) {
            const std::string where = "skeletons/" + name(m);
            checkDrawing(where, m.value, {"animations", "default_duration"});
            if (!m.value.IsObject()) continue;
            if (!m.value.HasMember("animations") || !m.value["animations"].IsObject() ||
                m.value["animations"].ObjectEmpty()) {
                problem(where, "animations is not a non-empty object");
            } else {
                for (const auto& a : m.value["animations"].GetObject()) {
                    if (!positiveNumber(a.value)) {
                        problem(where, "animation \"" + name(a) + "\" has no positive duration");
                    }
                }
            }
            // This member is optional, so its absence is fine, but a value that is present must be
            // a number above 0.
            if (m.value.HasMember("default_duration") &&
                !positiveNumber(m.value["default_duration"])) {
                problem(where, "default_duration is not positive");
            }
        }
    }

    // An animation has no size or shape of its own and so does not go through checkDrawing. It
    // needs a list of names that can be drawn and a delay between them.
    void checkAnimations(const Value& animations, const Value* pictures, const Value* frames) {
        for (const auto& m : animations.GetObject()) {
            const std::string where = "animations/" + name(m);
            if (!m.value.IsObject() || !m.value.HasMember("frames") ||
                !m.value["frames"].IsArray() || m.value["frames"].Empty()) {
                problem(where, "frames is not a non-empty list");
                // The delay is not looked at in this case, so an entry without usable frames gives
                // one message.
                continue;
            }
            for (const auto& f : m.value["frames"].GetArray()) {
                // A name may come from either section, and one of the two sections may be null.
                // IsString must be tested first because GetString asserts on other types.
                const bool known =
                    f.IsString() && ((frames && frames->HasMember(f.GetString())) ||
                                     (pictures && pictures->HasMember(f.GetString())));
                // This message is added for each unknown frame and does not name it, so two
                // unknown frames in one animation give the same text twice.
                if (!known) problem(where, "frame is not a listed frame or picture");
            }
            if (!m.value.HasMember("delay") || !positiveNumber(m.value["delay"])) {
                problem(where, "delay is not positive");
            }
        }
    }

    const Value& root_;
    std::vector<std::string> problems_;
};

class MediaJson : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can count on doc_
    // holding an object. GoogleTest builds a new fixture for each test, so the file is read again
    // every time.
    void SetUp() override { ASSERT_TRUE(parse(kMediaFile, doc_)) << kMediaFile; }

    // The drawing entry of a name as the engine looks it up: frames hold the sheet pictures,
    // pictures the files loaded on their own.
    const Value* find(const char* kind, const std::string& name) const {
        // The kind must be a section that exists, because operator[] asserts on a missing member.
        // Null means only that the section does not list the name.
        const Value& section = doc_[kind];
        return section.HasMember(name.c_str()) ? &section[name.c_str()] : nullptr;
    }

    // These two read the size without testing it, so they may be used only on entries that have
    // one. Font and sheet entries do not qualify.
    static double width(const Value& v) { return v["size"][0].GetDouble(); }
    static double height(const Value& v) { return v["size"][1].GetDouble(); }

    rapidjson::Document doc_;
};

TEST_F(MediaJson, ShippedFileIsWellFormed) {
    // Comparing with an empty text, instead of asking whether the list is empty, makes a failure
    // print the problems themselves.
    EXPECT_EQ(joined(MediaChecker(doc_).run()), "");
}

// The most important names of each screen, with whether a finger has to hit them.
struct Named {
    const char* kind;
    const char* name;
    // When set, the test below reads the entry's size. It must stay false for fonts, which are
    // plain texts, and for sheets, which need only name a texture.
    bool tapped;
};

const Named kNamed[] = {
    {"fonts", "fonts/MuseoSansRounded-900.ttf", false},
    {"fonts", "fonts/MuseoSansRounded-1000.ttf", false},
    {"fonts", "fonts/Roboto-Bold.ttf", false},
    {"pictures", "dialog.png", false},
    {"frames", "dialog-close.png", true},
    {"frames", "message_popup_close.png", true},
    {"frames", "avatar.png", false},
    {"pictures", "icons/avatar_mask.png", false},
    {"pictures", "avatars/icon26.png", false},
    {"frames", "hard-anim4.png", false},
    {"pictures", "keyboard_bg.png", false},
    {"frames", "key_normal.png", true},
    {"frames", "backspace.png", true},
    {"frames", "input-correct.png", true},
    {"frames", "autocorrect-off.png", true},
    {"frames", "autocorrect-no-hints.png", true},
    {"frames", "close-game.png", true},
    {"frames", "input_pin.png", false},
    {"pictures", "frame_animations/sudden_death/SuddenDeathText_00058.png", false},
    {"frames", "Burst/Burst_00013.png", false},
    {"frames", "challenge_go.png", true},
    {"pictures", "btn_dailyChallenge_pngSequence/btn_dailyChallenge_20.png", false},
    {"pictures", "HeartBeat_OutofLives/Heartbeat_00030.png", false},
    {"frames", "positive-button.png", true},
    {"frames", "back.png", true},
    {"frames", "header_close.png", true},
    {"frames", "hard-off.png", true},
    {"pictures", "story-header.png", false},
    {"frames", "quillmoth.png", false},
    {"frames", "dict_button.png", true},
    {"frames", "stats.png", true},
    {"frames", "settings.png", true},
    {"frames", "user-popup.png", true},
    {"frames", "checkbox_checked.png", true},
    {"frames", "emoji-shop-select.png", true},
    {"pictures", "emojis/bot/icon5.png", true},
    {"frames", "quick-match.png", true},
    {"frames", "challenge.png", true},
    {"frames", "login_fb.png", true},
    {"frames", "rounded_accept.png", true},
    {"skeletons", "emojis/default/1/skeleton.json", true},
    {"skeletons", "emojis/bot/1/skeleton.json", true},
    {"skeletons", "anim/girl/skeleton.json", false},
    {"skeletons", "anim/home1/skeleton.json", false},
    {"skeletons", "anim/challenge_reset/skeleton.json", true},
    {"sheets", "rgba8_pack9.plist", false},
    {"sheets", "consent.plist", false},
};

TEST_F(MediaJson, NamesTheScreensUseCanBeLookedUp) {
    for (const Named& n : kNamed) {
        SCOPED_TRACE(std::string(n.kind) + "/" + n.name);
        const Value* v = find(n.kind, n.name);
        // This has to be an ASSERT because the pointer is read next. It ends the test at the first
        // name that is not found, while a tap area that is too small lets the loop go on.
        ASSERT_NE(v, nullptr);
        if (n.tapped) {
            // The smaller side decides: a button of 120 by 40 fails, since 40 is below 44.
            EXPECT_GE(std::min(width(*v), height(*v)), kMinTapSide);
        }
    }
}

TEST_F(MediaJson, EveryEmojiOfEveryPackHasItsSkeletonAndIcon) {
    const char* kPacks[] = {"default", "cat", "monkey", "bot"};
    for (const char* pack : kPacks) {
        for (int k = 1; k <= 5; ++k) {
            const std::string folder = std::string("emojis/") + pack + "/";
            // The bot pack plays all five emojis as animations of its first skeleton.
            const int skeleton = std::string(pack) == "bot" ? 1 : k;
            // For "cat" and 3 this looks up "emojis/cat/3/skeleton.json" and icon3.png. For "bot"
            // and 3 it looks up "emojis/bot/1/skeleton.json" but still icon3.png, so every pack
            // needs five icons of its own.
            EXPECT_NE(find("skeletons", folder + std::to_string(skeleton) + "/skeleton.json"),
                      nullptr)
                << pack << " " << k;
            EXPECT_NE(find("pictures", folder + "icon" + std::to_string(k) + ".png"), nullptr)
                << pack << " " << k;
        }
    }
    const Value& bot = *find("skeletons", "emojis/bot/1/skeleton.json");
    for (const char* animation : {"angry", "crying", "laughing", "shock", "winking", "animation"}) {
        EXPECT_TRUE(bot["animations"].HasMember(animation)) << animation;
    }
}

// Places where the screens put things side by side at a fixed pitch: the thing must fit.
struct Fit {
    const char* kind;
    const char* name;
    // The size from media.json is multiplied by this before it is compared, so the limits are in
    // screen units and not in picture units.
    double scale;
    // Both limits are inclusive: a thing exactly as wide as its pitch touches its neighbour but
    // does not overlap it.
    double maxWidth;
    double maxHeight;
    const char* where;
};

// A limit such as 2 * (800 - 724) doubles the distance between two points: a thing centred on one
// of them may be 152 wide before it passes the other, 76 away. A height limit of 1600 leaves the
// height open in practice, because that is already the largest side the checker accepts.
const Fit kFits[] = {
    {"frames", "key_normal.png", 1.0, 75, 104, "keyboard keys, 75 apart in a row, rows 104 apart"},
    {"frames", "backspace.png", 1.0, 2 * (800 - 724), 104, "backspace right of the last row"},
    {"frames", "life_empty.png", 1.0, 60, 90, "lobby hearts, 60 apart"},
    {"frames", "end_life_empty.png", 1.0, 70, 90, "results hearts, 70 apart"},
    {"frames", "lifex_empty.png", 1.0, 125, 200, "lives dialog hearts, 125 apart"},
    {"pictures", "avatars/icon1.png", 1.1, 300, 280, "avatar chooser grid, 300 by 280"},
    {"frames", "avatar_selected.png", 1.0, 300, 280, "avatar chooser grid, 300 by 280"},
    {"frames", "avatar.png", 1.0, 2 * (350 - 200), 1600, "add-friend avatar left of the name"},
    {"pictures", "emojis/default/icon1.png", 0.5, 160, 320, "emoji shop icons, 160 apart"},
    {"skeletons", "emojis/default/1/skeleton.json", 0.5, 144, 326, "taunt panel, 144 apart"},
    {"skeletons", "anim/duzo/skeleton.json", 0.6, 800, 206, "story rows, 206 high"},
    {"frames", "common.png", 1.0, 760, 205, "daily challenge cards, 205 apart in a 760 window"},
    {"frames", "challenge_go.png", 1.0, 2 * (688 - 604), 2 * 36, "GO button inside its card"},
    {"frames", "user-popup.png", 1.0, 56, 1600, "friend markers grouped below 56 apart"},
    {"pictures", "dialog.png", 1.0, 820, 1080, "the base dialog background"},
};

// As an example of the scale, avatars/icon1.png is shown at 1.1 in a cell 300 wide. A width of 272
// gives 299.2 and fits, while 273 gives 300.3 and fails.
TEST_F(MediaJson, SideBySideThingsFitTheirPitch) {
    for (const Fit& f : kFits) {
        SCOPED_TRACE(std::string(f.name) + ": " + f.where);
        const Value* v = find(f.kind, f.name);
        ASSERT_NE(v, nullptr);
        EXPECT_LE(width(*v) * f.scale, f.maxWidth);
        EXPECT_LE(height(*v) * f.scale, f.maxHeight);
    }
}

// Here the size has a lower limit, unlike in the pitch test above: a glow that is too small would
// leave a strip of the screen uncovered.
TEST_F(MediaJson, FullScreenGlowCoversTheTallestFixedScreen) {
    const Value* glow = find("pictures", "glow.png");
    ASSERT_NE(glow, nullptr);
    EXPECT_GE(width(*glow), 800);
    EXPECT_GE(height(*glow), 1416);
}

// Pictures named by the game data (story, stage and challenge files) must have a size too. The
// data files are authored separately; until they exist there is nothing to cross-check.
TEST_F(MediaJson, PicturesNamedByTheGameDataAreListed) {
    struct DataFile {
        std::string file;
        // Put in front of the icon name to form the key in "pictures": an icon "a.png" in the
        // challenge file is looked up as "dailychallenges/a.png".
        std::string folder;
    };
    std::vector<DataFile> files = {{"dailychallenges/data.json", "dailychallenges/"}};
    const std::filesystem::path game = std::filesystem::path(WG_ASSET_SOURCE_DIR) / "game";
    // Tested first because directory_iterator throws when the directory does not exist.
    if (std::filesystem::is_directory(game)) {
        for (const auto& e : std::filesystem::directory_iterator(game)) {
            // This is the complete file name with its extension, which the path put together below
            // needs.
            const std::string stem = e.path().filename().string();
            // rfind with position 0 can match only at the very start, so this is a prefix test:
            // "story.json" and "stories.json" are taken, "history.json" is not.
            if (stem.rfind("stor", 0) == 0 && e.path().extension() == ".json") {
                files.push_back({"game/" + stem, "icons/"});
            }
        }
    }
    // Counts the names looked up, not the files opened. If it stays 0 the test is marked as
    // skipped, so that it does not pass without having compared anything.
    int checked = 0;
    for (const DataFile& f : files) {
        const auto path = std::filesystem::path(WG_ASSET_SOURCE_DIR) / f.file;
        if (!std::filesystem::exists(path)) continue;
        rapidjson::Document data;
        ruledata::Errors errors;
        // An absent file is passed over above, but one that is there and cannot be loaded is a
        // failure.
        ASSERT_TRUE(ruledata::loadJson(path.string(), data, errors)) << ruledata::joined(errors);
        // Only icon names matter in this test, so data of another form and entries without a text
        // as icon are passed over without a message.
        if (!data.IsArray()) continue;
        for (const auto& item : data.GetArray()) {
            if (!item.IsObject() || !item.HasMember("icon") || !item["icon"].IsString()) continue;
            const std::string picture = f.folder + item["icon"].GetString();
            EXPECT_NE(find("pictures", picture), nullptr) << f.file << " names " << picture;
            ++checked;
        }
    }
    if (checked == 0) GTEST_SKIP() << "no story, stage or challenge file names a picture yet";
}

// The counterpart of the next test: it shows that the checker does not report faults in a sound
// file.
TEST(MediaJsonChecker, AcceptsAMinimalValidFile) {
    rapidjson::Document doc;
    ASSERT_TRUE(parse(kFixtures / "valid.json", doc));
    EXPECT_EQ(joined(MediaChecker(doc).run()), "");
}

// The expected texts are searched for in the joined report, so neither their order nor further
// messages matter.
TEST(MediaJsonChecker, ReportsEveryFaultOfABrokenFile) {
    rapidjson::Document doc;
    ASSERT_TRUE(parse(kFixtures / "broken.json", doc));
    const std::string report = joined(MediaChecker(doc).run());
    // Each text begins with the section and the entry's name. "fonts/fonts/Missing.ttf" is
    // therefore the section "fonts" followed by a name that itself starts with "fonts/".
    const char* kExpected[] = {
        "default: color is not #rrggbbaa",
        "fonts/fonts/Missing.ttf: file does not exist",
        "pictures/zero.png: size out of range",
        "pictures/huge.png: size out of range",
        "pictures/one-side.png: size is not [w, h]",
        "pictures/star.png: shape is not rect, roundrect, circle or ellipse",
        "pictures/short-colour.png: color is not #rrggbbaa",
        "pictures/typo.png: unknown member \"colour\"",
        "pictures/empty-label.png: label is not a text",
        "pictures/thin-slice.png: slice insets leave no middle",
        "sheets/lost.plist: texture is not a listed picture",
        "frames/orphan.png: sheet is not listed",
        "frames/no-sheet.png: sheet is not a text",
        "skeletons/still/skeleton.json: animation \"idle\" has no positive duration",
        "skeletons/empty/skeleton.json: animations is not a non-empty object",
        "animations/gone: frame is not a listed frame or picture",
        "animations/gone: delay is not positive",
    };
    for (const char* expected : kExpected) {
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\nin:\n" << report;
    }
}

// Covers both ways section() can return null: "pictures" is there but is an array, and "frames" is
// absent. It also shows that run() gets to its end with no section to work on.
TEST(MediaJsonChecker, ReportsMissingSections) {
    rapidjson::Document doc;
    doc.Parse(R"({"default": {"size": [64, 64], "shape": "rect", "color": "#ff00ffff"},
                  "pictures": []})");
    const std::string report = joined(MediaChecker(doc).run());
    EXPECT_NE(report.find("pictures: not an object"), std::string::npos) << report;
    EXPECT_NE(report.find("frames: missing"), std::string::npos) << report;
}

}  // namespace

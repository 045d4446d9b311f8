/*
 * Drives the editable word line the way the keyboard and a finger do, and checks its text, what
 * its label shows, and its caret. Typed letters go through input and backspace, while touches go
 * through handleClick or handleTochEvent at screen points worked out from the label's own letter
 * rectangles. Both work on one caret, which is the index of the letter it follows or kCaretAtEnd.
 * A turn begins by setting the start letter and then the text, and this also clears what an
 * earlier case left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "match/EditableLabel.h"
#include "tests/harness/Harness.h"

namespace {

using engine::Vec2;

constexpr float kMaxWidth = 590;
const Vec2 kLinePosition(76, 460);

class EditableLabelTest : public ::testing::Test {
protected:
    // The line has to be in a running scene, and one frame is run, before a test measures letters
    // or touches them. The fixture keeps plain pointers to the scene and the line and deletes
    // neither.
    void SetUp() override {
        scene = engine::Scene::create();
        line = EditableLabel::create(kMaxWidth);
        line->setPosition(kLinePosition);
        scene->addChild(line);
        engine::Director::getInstance()->runWithScene(scene);
        harness.frame();
    }

    // The text is taken as it stands, start letter included: a turn on s passes "stop", not "top".
    // The default empties the line.
    void startTurn(const std::string& letter, const std::string& text = "") {
        line->setStartingLetter(letter);
        line->setText(text);
    }
    void type(const std::string& letters) {
        for (char c : letters) line->input(std::string(1, c));
    }
    // Its string is what the player sees, which differs from getText on an empty line, where the
    // grey start letter shows but does not count as typed.
    engine::Label* label() const { return line->getTextLabel(); }
    // A letter's centre on the screen, where a finger touching it lands.
    Vec2 letterCentre(int index) const {
        // Letter rectangles are in the label's own space and touches are in screen space, so the
        // point has to be converted.
        const engine::Rect r = label()->getLetterRect(index);
        return label()->convertToWorldSpace(Vec2(r.getMidX(), r.getMidY()));
    }
    Vec2 letterRightEdge(int index) const {
        const engine::Rect r = label()->getLetterRect(index);
        return label()->convertToWorldSpace(Vec2(r.getMaxX(), r.getMidY()));
    }
    // The caret sprite's x on the screen.
    float caretX() const {
        // The sprite's position is relative to the line, not to the label, so the line does the
        // conversion.
        return line->convertToWorldSpace(line->getCaretSprite()->getPosition()).x;
    }

    engine::testing::Harness harness;
    engine::Scene* scene = nullptr;
    EditableLabel* line = nullptr;
};

TEST_F(EditableLabelTest, StartLetterGoesInFrontOfTheFirstLetterUnlessItIsThatLetter) {
    struct Case {
        std::string start;
        std::vector<std::string> inputs;
        std::string expected;
    };
    // The start letter is compared with the first letter of the first input. On s, a t gives "st"
    // but an s gives just "s"; a second s is then an ordinary letter and makes "ss".
    const std::vector<Case> cases = {
        {"s", {"t"}, "st"},
        {"s", {"s"}, "s"},
        {"s", {"s", "s"}, "ss"},
        {"s", {"t", "o", "p"}, "stop"},
        {"", {"t"}, "t"},
        // A text of several letters counts as its first letter.
        {"s", {"tar"}, "star"},
        {"s", {"sun"}, "sun"},
    };
    for (const Case& c : cases) {
        startTurn(c.start);
        for (const auto& input : c.inputs) line->input(input);
        EXPECT_EQ(line->getText(), c.expected)
            << "start " << c.start << ", " << c.inputs.size() << " inputs";
        EXPECT_EQ(label()->getString(), c.expected);
    }
}

TEST_F(EditableLabelTest, EmptyLineShowsTheStartLetterInGreyAndTypedTextInBlack) {
    startTurn("s");
    EXPECT_EQ(line->getText(), "");
    EXPECT_EQ(label()->getString(), "s");
    EXPECT_EQ(label()->getTextColor(), engine::Color4B(EditableLabel::kPlaceholderColor, 255));

    type("t");
    EXPECT_EQ(label()->getString(), "st");
    EXPECT_EQ(label()->getTextColor(), engine::Color4B::BLACK);
    // The line is 30 wider than its text.
    EXPECT_FLOAT_EQ(line->getContentSize().width, label()->getContentSize().width + 30);

    line->setColor(engine::Color4B(232, 72, 85, 255));
    EXPECT_EQ(label()->getTextColor(), engine::Color4B(232, 72, 85, 255));
    // A colour set from outside lasts until the text is next updated, which turns it black again.
    line->updateText();
    EXPECT_EQ(label()->getTextColor(), engine::Color4B::BLACK);

    startTurn("");
    EXPECT_EQ(label()->getString(), "");
}

TEST_F(EditableLabelTest, CaretShowsFromTheThirdLetterAndBlinksUnlessDragging) {
    startTurn("s");
    type("t");
    line->updateSeakerSprite();
    EXPECT_FALSE(line->getCaretSprite()->isVisible()) << "two letters";

    type("a");
    // The third letter brings the caret up at once, without waiting for the next
    // updateSeakerSprite.
    EXPECT_TRUE(line->getCaretSprite()->isVisible());
    EXPECT_NEAR(caretX(), letterRightEdge(2).x + 2, 1) << "after the last letter";

    // Each call switches between two opacities, so over four calls the first equals the third and
    // the second the fourth.
    std::vector<int> opacities;
    for (int i = 0; i < 4; ++i) {
        line->updateSeakerSprite();
        opacities.push_back(line->getCaretSprite()->getOpacity());
    }
    EXPECT_NE(opacities[0], opacities[1]);
    EXPECT_EQ(opacities[0], opacities[2]);
    EXPECT_EQ(opacities[1], opacities[3]);

    // Touching a letter starts a drag, during which the calls that made the caret blink must leave
    // it fully opaque.
    line->handleTochEvent(EditableLabel::kTouchDown, letterCentre(2) + Vec2(1, 0));
    for (int i = 0; i < 2; ++i) {
        line->updateSeakerSprite();
        EXPECT_EQ(line->getCaretSprite()->getOpacity(), 255) << "steady while dragging";
    }

    startTurn("s");
    EXPECT_FALSE(line->getCaretSprite()->isVisible()) << "hidden on the empty line";
}

TEST_F(EditableLabelTest, LetterThatWouldPassTheMaximumWidthIsRefused) {
    startTurn("w");
    // Types w until one is refused, which shows as a length that no longer grows. The first w is
    // the start letter itself, so it still takes the length from 0 to 1 and does not end the loop
    // early.
    for (int i = 0; i < 100; ++i) {
        const std::size_t before = line->getText().size();
        line->input("w");
        if (line->getText().size() == before) break;
    }
    // Without this, a line that refused nearly everything would also meet the width checks below.
    ASSERT_GT(line->getText().size(), 3u);
    const float full = label()->getContentSize().width;
    EXPECT_LE(full, kMaxWidth);
    EXPECT_GT(full + label()->getLetterWidth(0), kMaxWidth) << "one more w would not fit";

    // A narrower letter may still fit where the wide one did not; either way the line stays within
    // its maximum.
    line->input("i");
    EXPECT_LE(label()->getContentSize().width, kMaxWidth);
}

TEST_F(EditableLabelTest, RefusedInputChangesNothing) {
    startTurn("s");
    type("tar");
    // An update of the text would turn it black, so a colour that is still red afterwards shows
    // that the refused input did not restyle the line.
    line->setColor(engine::Color4B(232, 72, 85, 255));
    const int caret = line->getCaret();
    const float width = line->getContentSize().width;

    line->input(std::string(60, 'm'));

    EXPECT_EQ(line->getText(), "star");
    EXPECT_EQ(label()->getString(), "star");
    EXPECT_EQ(line->getCaret(), caret);
    EXPECT_FLOAT_EQ(line->getContentSize().width, width);
    EXPECT_EQ(label()->getTextColor(), engine::Color4B(232, 72, 85, 255));

    // The same on the empty line: the grey start letter stays.
    startTurn("s");
    line->input(std::string(60, 'm'));
    EXPECT_EQ(line->getText(), "");
    EXPECT_EQ(label()->getString(), "s");
}

TEST_F(EditableLabelTest, LongTextIsMeasuredWholeBeforeItGoesIn) {
    // Checked before the insert, a narrow line would take any text at all.
    startTurn("s");
    line->input(std::string(40, 'w'));
    EXPECT_EQ(line->getText(), "");

    startTurn("s", "stop");
    // Puts the caret inside the word, so that the width check is also tried on an insert in the
    // middle and not just at the end.
    line->handleClick(letterCentre(1) + Vec2(1, 0));
    line->input(std::string(40, 'w'));
    EXPECT_EQ(line->getText(), "stop");
}

TEST_F(EditableLabelTest, LettersGoInAndComeOutAtTheCaret) {
    struct Case {
        const char* name;
        std::string text;
        int touchAfter;  // letter whose right side is touched; -1: no touch
        int backspaces;
        std::string insert;
        std::string expected;
        int caret;
    };
    // In "stop" a touch after t gives caret 1. Inserting x there makes "stxop" with caret 2;
    // removing t instead makes "sop" with caret 0. Removing s as well leaves "op" with the caret
    // still at 0, and from there backspace takes the letter at the front, o and then p, until the
    // line is empty. Replacing o goes from caret 2 to 1 with "stp", and back to 2 with "step".
    const std::vector<Case> cases = {
        {"at the end", "stop", -1, 1, "", "sto", EditableLabel::kCaretAtEnd},
        {"insert after the second letter", "stop", 1, 0, "x", "stxop", 2},
        {"remove after the second letter", "stop", 1, 1, "", "sop", 0},
        {"then the first", "stop", 1, 2, "", "op", 0},
        {"down to the last letter", "stop", 1, 4, "", "", EditableLabel::kCaretAtEnd},
        {"replace a letter inside", "stop", 2, 1, "e", "step", 2},
    };
    for (const Case& c : cases) {
        startTurn("s", c.text);
        if (c.touchAfter >= 0) line->handleClick(letterCentre(c.touchAfter) + Vec2(1, 0));
        for (int i = 0; i < c.backspaces; ++i) EXPECT_TRUE(line->backspace()) << c.name;
        // Cases with nothing to insert pass an empty string, which must change neither text nor
        // caret. On the emptied line it must not bring the start letter back as typed text.
        line->input(c.insert);
        EXPECT_EQ(line->getText(), c.expected) << c.name;
        EXPECT_EQ(line->getCaret(), c.caret) << c.name;
    }
}

TEST_F(EditableLabelTest, BackspaceOnTheEmptyLineRemovesNothing) {
    startTurn("s");
    // The grey start letter is on show but is not text, so there is nothing to remove and the call
    // says so.
    EXPECT_FALSE(line->backspace());
    EXPECT_EQ(label()->getString(), "s");
    EXPECT_EQ(line->getCaret(), EditableLabel::kCaretAtEnd);
}

TEST_F(EditableLabelTest, ShorterTextLeavesNoCaretOutsideIt) {
    startTurn("s", "starting");
    line->handleClick(letterCentre(5) + Vec2(1, 0));
    ASSERT_EQ(line->getCaret(), 5);

    // Caret 5 lies outside a word of three letters. It goes to the end and is not kept as a
    // number, so the next letter is appended and backspace takes that same letter off.
    line->setText("sun");
    EXPECT_EQ(line->getCaret(), EditableLabel::kCaretAtEnd);
    line->input("s");
    EXPECT_EQ(line->getText(), "suns");
    EXPECT_TRUE(line->backspace());
    EXPECT_EQ(line->getText(), "sun");
}

TEST_F(EditableLabelTest, TouchPutsTheCaretAfterTheLastLetterLeftOfIt) {
    startTurn("s", "stone");
    struct Case {
        const char* name;
        Vec2 point;
        int caret;
    };
    // These points are measured once, on "stone". They hold for each case because the loop puts
    // the same word back.
    const std::vector<Case> cases = {
        {"right of the third letter's centre", letterCentre(2) + Vec2(1, 0), 2},
        {"just left of the third letter's centre", letterCentre(2) - Vec2(1, 0), 1},
        {"right of the first letter: never straight after it", letterCentre(0) + Vec2(1, 0), 1},
        {"past the end", letterRightEdge(4) + Vec2(40, 0), EditableLabel::kCaretAtEnd},
        {"right of the last letter's centre", letterCentre(4) + Vec2(1, 0),
         EditableLabel::kCaretAtEnd},
    };
    for (const Case& c : cases) {
        line->setText("stone");
        // Starts from caret 3, which none of the cases expects, so a touch that did nothing would
        // be noticed.
        line->handleClick(letterCentre(3) + Vec2(1, 0));
        ASSERT_EQ(line->getCaret(), 3);
        line->handleClick(c.point);
        EXPECT_EQ(line->getCaret(), c.caret) << c.name;
    }

    // Left of the first letter's centre the caret stays where it was.
    line->handleClick(letterCentre(3) + Vec2(1, 0));
    line->handleClick(letterCentre(0) - Vec2(5, 0));
    EXPECT_EQ(line->getCaret(), 3);
}

TEST_F(EditableLabelTest, CaretStandsBetweenTheLetterItFollowsAndTheNext) {
    startTurn("s", "stone");
    // Runs over the letters a touch can put the caret after by number: the first letter is never
    // chosen, and the last one gives kCaretAtEnd.
    for (int i = 1; i < 4; ++i) {
        line->handleClick(letterCentre(i) + Vec2(1, 0));
        EXPECT_GE(caretX(), letterRightEdge(i).x) << i;
        EXPECT_LT(caretX(), letterCentre(i + 1).x) << i;
    }
}

TEST_F(EditableLabelTest, DraggingMovesTheCaretLetterByLetterUntilLetGo) {
    startTurn("s", "stones");
    EXPECT_TRUE(line->handleTochEvent(EditableLabel::kTouchDown, letterCentre(1) + Vec2(1, 0)));
    EXPECT_TRUE(line->isDragging());
    std::vector<int> carets;
    // The word has six letters, so index 5 is the last one and reports kCaretAtEnd instead of 5.
    for (int i = 2; i <= 5; ++i) {
        EXPECT_TRUE(line->handleTochEvent(EditableLabel::kTouchDrag, letterCentre(i) + Vec2(1, 0)));
        carets.push_back(line->getCaret());
    }
    EXPECT_EQ(carets, (std::vector<int>{2, 3, 4, EditableLabel::kCaretAtEnd}));

    // Letting go ends the drag without moving the caret. The finger is at the third letter here,
    // yet the check below still finds the caret at the end.
    EXPECT_FALSE(line->handleTochEvent(EditableLabel::kTouchUp, letterCentre(2)));
    EXPECT_FALSE(line->isDragging());
    EXPECT_FALSE(line->handleTochEvent(EditableLabel::kTouchDrag, letterCentre(2) + Vec2(1, 0)))
        << "a drag without a touch-down is not followed";
    EXPECT_EQ(line->getCaret(), EditableLabel::kCaretAtEnd);

    // New text ends a drag in progress.
    line->handleTochEvent(EditableLabel::kTouchDown, letterCentre(2) + Vec2(1, 0));
    // The drag has to stop because its letters are gone; the word under the finger is now a
    // different one.
    line->setText("sea");
    EXPECT_FALSE(line->isDragging());
}

TEST_F(EditableLabelTest, TouchesOnAShortLineAreNotTaken) {
    startTurn("s");
    // The one letter here is the grey start letter. With "so" on the line a touch is taken,
    // although the caret does not show before the third letter.
    EXPECT_FALSE(line->handleTochEvent(EditableLabel::kTouchDown, letterCentre(0)));
    type("o");
    EXPECT_TRUE(line->handleTochEvent(EditableLabel::kTouchDown, letterCentre(0)));
}

}  // namespace

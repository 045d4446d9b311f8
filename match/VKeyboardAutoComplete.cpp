// VKeyboard's auto-complete: the hints, the suggestion strip and the first-run tutorial.
#include <algorithm>
#include <string>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Value.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Sprite.h"
#include "match/EditableLabel.h"
#include "match/VKeyboard.h"
#include "match/VKeyboardMetrics.h"
#include "match/WordHelper.h"

using engine::Color3B;
using engine::Vec2;

namespace {

// The count asked of the word engine, not a cap on the answer: getAutoSuggessions checks the count
// before it adds a word, so asking for 3 can return 4. The strip shows at most three and drops the
// shortest.
constexpr int kStripSuggestions = 3;
constexpr std::size_t kThreePlaces = 3;
constexpr std::size_t kTwoPlaces = 2;
// Longer words do not fit three to the strip.
constexpr std::size_t kLongestForThreePlaces = 7;
// Tested only in the two-place layout; a longest word of 14 letters or more then sets both labels
// in the smaller size.
constexpr std::size_t kSmallTextFrom = 14;
// Moves both outer places towards the middle: with places at 170 and 670, the two words stand at
// 220 and 620.
constexpr float kTwoPlaceInset = 50;
constexpr float kTwoPlaceAreaFactor = 1.5f;
constexpr float kAreaHeight = 90;
constexpr float kSuggestionSize = 42;
constexpr float kSmallSuggestionSize = 38;
constexpr engine::Size kTwoPlaceBox{350, 70};
constexpr engine::Size kThreePlaceBox{250, 70};
constexpr float kLabelDrop = 4;
constexpr float kMarkRaise = 25;
constexpr Color3B kSuggestionColor{75, 39, 0};
constexpr Color3B kIdleCountColor{22, 24, 35};
constexpr Color3B kReadyCountColor{75, 39, 0};
constexpr const char* kDivider = "suggestion-divider.png";
constexpr const char* kNewWordMark = "new-word-indicator.png";
constexpr const char* kSoundOpen = "sounds/GSpar_OpenAutoComplete.mp3";
constexpr const char* kSoundUse = "sounds/GSpar_UseAutoComplete.mp3";

constexpr std::uint8_t kTutorialOpacity = 210;
constexpr float kTutorialHeightFactor = 1.3f;
constexpr const char* kTutorialPicture = "tutorial/game3.png";
constexpr const char* kTutorialArrow = "tutorial/arrow1.png";
constexpr float kTutorialPictureRaise = 230;
constexpr float kTutorialArrowDrop = 65;
// The middle value must stay equal to kMiddleSuggestionX, because handleTutorial finds the arrow
// to show first by an exact comparison with it.
constexpr std::array<float, 3> kTutorialArrowX = {200, 420, 640};
constexpr float kArrowTravel = 16;
constexpr float kArrowTime = 0.4f;
constexpr int kTutorialZ = 3;
constexpr int kRaisedZ = 4;
// The step's index is appended, so each step of the count-up has its own key and can be cancelled
// by it.
constexpr const char* kHintStepKey = "hints-anim-";
constexpr float kHintStepGap = 0.1f;
constexpr float kHintBump = 1.1f;
constexpr float kHintBumpTime = 0.045f;

}  // namespace

// Fills suggestions_ from the longest prefix of the input that yields a word, shortening it by one
// letter a time. For "hox" it tries "hox", then "ho", then "h". With nothing typed it starts from
// the start letter. On false, suggestions_ is left empty.
bool VKeyboard::querySuggestions(int n) {
    const std::string& text = inputLine_->getText();
    const std::string base = text.empty() ? inputLine_->getStartingLetter() : text;
    suggestions_.clear();
    // Stopping at 1 keeps the unsigned index from wrapping below zero and never asks for an empty
    // prefix, which every word would match. An empty base skips the loop.
    for (std::size_t i = base.size(); i >= 1; --i) {
        suggestions_ = wordHelper_->getAutoSuggessions(base.substr(0, i), n);
        if (!suggestions_.empty()) return true;
    }
    return false;
}

// Brings the button or the open strip in line with the input. True means the strip was redrawn or
// the button lit; lighting the button neither looks up words nor spends a hint.
bool VKeyboard::prepareAutoCorrectSuggesions() {
    // While the tutorial is pending, auto-complete is held back until addPlayedWord has counted a
    // first word.
    if (hints_ < 1 || (tutorialPending_ && playedWords_ == 0)) {
        suggestions_.clear();
        return false;
    }
    // The strip is already paid for here, so showAutoCorrectSuggesions redraws it without spending
    // another hint.
    if (stripOpen_ && querySuggestions(kStripSuggestions)) {
        showAutoCorrectSuggesions();
        return true;
    }
    if (inputLine_->getText().empty()) {
        showButtonIdle();
        return false;
    }
    setButtonPicture(kAutoCompleteOn);
    autoCompleteButton_->setVisible(true);
    hintCountLabel_->setColor(kReadyCountColor);
    return true;
}

// Draws the strip from suggestions_, which must be filled beforehand by querySuggestions or
// loadTutorialSuggestions. Everything on the strip is rebuilt on each call, so pointers to its old
// areas do not outlast a redraw.
void VKeyboard::showAutoCorrectSuggesions() {
    if (hints_ <= 0 && !online_) return;
    // Nothing to offer: the strip stays closed and the hint is kept.
    if (suggestions_.empty()) return;

    const auto& metrics = keyboard_metrics::forScreen(screenType_);
    const float middle = keyboard_metrics::kMiddleSuggestionX;
    suggestionStrip_->removeAllChildren();
    const float h = suggestionStrip_->getContentSize().height;
    const std::size_t n = suggestions_.size();
    // Relies on the shortest-first order in which getAutoSuggessions returns its words.
    const std::size_t longest = suggestions_.back().size();
    // Two wide places are used when there are fewer than three words or the last one has over 7
    // letters. Lengths 4, 5, 6, 9 give two places; 4, 5, 6, 7 give three.
    const bool two = n < kThreePlaces || longest > kLongestForThreePlaces;

    std::vector<float> xs;
    auto addDivider = [&](float x) {
        auto* divider = engine::Sprite::createWithSpriteFrameName(kDivider);
        divider->setPosition(x, h / 2);
        divider->setTag(kTagSuggestionContent);
        suggestionStrip_->addChild(divider);
    };
    if (two) {
        addDivider(middle);
        xs = {metrics.leftSuggestionX + kTwoPlaceInset, metrics.rightSuggestionX - kTwoPlaceInset};
        // A single word takes the left place only; without this, first would wrap below zero.
        if (n < kTwoPlaces) xs.resize(n);
    } else {
        addDivider((metrics.leftSuggestionX + middle) / 2);
        addDivider((metrics.rightSuggestionX + middle) / 2);
        xs = {metrics.leftSuggestionX, middle, metrics.rightSuggestionX};
    }
    const engine::Size& box = two ? kTwoPlaceBox : kThreePlaceBox;
    const float fontSize =
        two && longest >= kSmallTextFrom ? kSmallSuggestionSize : kSuggestionSize;
    // Sized so that neighbouring areas do not overlap. With the left place at 170 and the middle
    // at 420, three areas are 250 wide and meet at the dividers, 295 and 545; two are 375 wide and
    // end at 407.5 and begin at 432.5.
    const float areaWidth = (middle - metrics.leftSuggestionX) * (two ? kTwoPlaceAreaFactor : 1.0f);
    // Skips words at the front when there are more than places: four words in three places start
    // at index 1, in two places at index 2.
    const std::size_t first = n - xs.size();
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const std::string& word = suggestions_[first + i];
        const Vec2 at(xs[i], h / 2 - kLabelDrop);
        auto* label = VLabel::create(word, fontSize, false);
        label->setColor(kSuggestionColor);
        label->setDimensions(box.width, box.height);
        label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        label->setPosition(at);
        label->setTag(kTagSuggestionContent);
        suggestionStrip_->addChild(label);

        auto* area = engine::Node::create();
        area->setContentSize({areaWidth, kAreaHeight});
        area->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        area->setPosition(at);
        // The name carries the word to handleSelectAutoCorrect, which reads it back from the
        // tapped area.
        area->setName(word);
        area->setTag(kTagSuggestionArea);
        suggestionStrip_->addChild(area);

        // Marks words absent from the player's new-word list, the ones for which calculatePoints
        // adds the bonus of 2.
        if (!wordHelper_->isWordTypedEver(word)) {
            auto* mark = engine::Sprite::createWithSpriteFrameName(kNewWordMark);
            mark->setPosition(xs[i], h / 2 + kMarkRaise);
            mark->setTag(kTagSuggestionContent);
            suggestionStrip_->addChild(mark);
        }
    }

    // Only the step from closed to open costs a hint; stripOpen_ must therefore be set after this
    // test.
    if (!stripOpen_) {
        VGame::getInstance()->playSound(kSoundOpen);
        consumeHint();
    }
    // Has to follow consumeHint, which can make the button visible again.
    autoCompleteButton_->setVisible(false);
    suggestionStrip_->setVisible(true);
    stripOpen_ = true;
}

// Clearing stripOpen_ means that the next opening costs a new hint.
void VKeyboard::hideAutoCorrectSuggestions() {
    suggestions_.clear();
    stripOpen_ = false;
    suggestionStrip_->removeAllChildren();
    suggestionStrip_->setVisible(false);
    showButtonIdle();
}

// The count returned by VGame becomes the keyboard's own. When it reaches zero, the button
// disappears online, while in single player it stays with the no-hints picture.
void VKeyboard::consumeHint() {
    hints_ = VGame::getInstance()->updateHints(false, 1);
    showHintCount(hints_);
    setButtonPicture(hints_ > 0 ? kAutoCompleteOff : kAutoCompleteNoHints);
    autoCompleteButton_->setVisible(!(online_ && hints_ <= 0));
}

void VKeyboard::showButtonIdle() {
    setButtonPicture(hints_ < 1 ? kAutoCompleteNoHints : kAutoCompleteOff);
    autoCompleteButton_->setVisible(!(online_ && hints_ < 1));
    hintCountLabel_->setColor(kIdleCountColor);
}

void VKeyboard::setButtonPicture(const char* picture) {
    autoCompleteButton_->setSpriteFrame(picture);
}

void VKeyboard::showHintCount(int hints) {
    hintCountLabel_->setString(hints > 0 ? std::to_string(hints) : "");
}

// Enters the word of the tapped area as if the player had typed it. The tutorial is closed first,
// which also records it as completed.
void VKeyboard::handleSelectAutoCorrect(engine::Node* area) {
    if (tutorialActive_) endTutorial(true);
    // The strip, and the area with it, is emptied when the entry is finished.
    const std::string word = area->getName();
    inputLine_->setText(word);
    callback(word);
    VGame::getInstance()->playSound(kSoundUse);
    PCTrackEvent("AutoComplete Used", "");
    PCTrackEvent(online_ ? "AutoComplete Used - Multiplayer" : "AutoComplete Used - Story Mode",
                 "");
    VGame::getInstance()->sendCustomEvent(events::EVENT_TRACK_HINT_USED);
}

// The first-run tutorial.

void VKeyboard::handleTutorial() {
    // From here the word timer stands still until something starts it again; endTutorial does not
    // do so itself.
    tutorialActive_ = true;
    stopTimer();

    const float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
    tutorialOverlay_ =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, kTutorialOpacity),
                                   getContentSize().width, visibleHeight * kTutorialHeightFactor);
    addChild(tutorialOverlay_, kTutorialZ);
    // One above the overlay's order of 3, so that the strip and the button are not darkened with
    // the rest; endTutorial puts both back to 0.
    suggestionStrip_->setLocalZOrder(kRaisedZ);
    autoCompleteButton_->setLocalZOrder(kRaisedZ);

    const float scale = engine::Director::getInstance()->getContentScaleFactor() / 2;
    const float pictureY = autoCompleteButton_->getPositionY() + kTutorialPictureRaise;
    auto* picture = engine::Sprite::create(kTutorialPicture);
    picture->setAnchorPoint({0.5f, 0});
    picture->setScale(scale);
    picture->setPosition(keyboard_metrics::kMiddleSuggestionX, pictureY);
    tutorialOverlay_->addChild(picture);
    for (const float x : kTutorialArrowX) {
        auto* arrow = engine::Sprite::create(kTutorialArrow);
        arrow->setScale(scale);
        arrow->setPosition(x, pictureY - kTutorialArrowDrop);
        // Only the middle arrow shows at first; loadTutorialSuggestions reveals the other two once
        // there are words to point at.
        arrow->setVisible(x == keyboard_metrics::kMiddleSuggestionX);
        arrow->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(kArrowTime, Vec2(0, -kArrowTravel)),
                                     engine::MoveBy::create(kArrowTime, Vec2(0, kArrowTravel)))));
        tutorialOverlay_->addChild(arrow);
        tutorialArrows_.push_back(arrow);
    }
    animateHintCount();
}

// Counts the label up from 0 to hints_, one step every 0.1 seconds: with 3 hints it shows 1 at
// once, 2 after 0.1 and 3 after 0.2.
void VKeyboard::animateHintCount() {
    hintCountLabel_->setString("0");
    for (int i = 0; i < hints_; ++i) {
        scheduleOnce(
            [this, i](float) {
                hintCountLabel_->setString(std::to_string(i + 1));
                hintCountLabel_->runAction(
                    engine::Sequence::create(engine::ScaleTo::create(kHintBumpTime, kHintBump),
                                             engine::ScaleTo::create(kHintBumpTime, 1.0f)));
            },
            kHintStepGap * static_cast<float>(i), kHintStepKey + std::to_string(i));
    }
}

// Only fills suggestions_ and leaves the drawing to showAutoCorrectSuggesions. Up to three words
// are taken in the order of the file.
void VKeyboard::loadTutorialSuggestions() {
    // A count-up still running would write over the count the spent hint leaves.
    for (int i = 0; i < hints_; ++i) unschedule(kHintStepKey + std::to_string(i));
    for (auto* arrow : tutorialArrows_) arrow->setVisible(true);

    suggestions_.clear();
    const engine::ValueMap words =
        engine::FileUtils::getInstance()->getValueMapFromFile(kTutorialSuggestionsFile);
    // Anything but a list under the start letter leaves suggestions_ empty, and the dictionary is
    // asked below.
    const engine::Value& list = engine::valueForKey(words, inputLine_->getStartingLetter());
    if (list.getType() == engine::Value::Type::VECTOR) {
        for (const engine::Value& word : list.asValueVector()) {
            if (suggestions_.size() == kThreePlaces) break;
            // The tutorial's words are picked for a start letter, not for this match's rule: one
            // the rule bans (a letter left out, a length, an ending) is not offered.
            if (word.getType() == engine::Value::Type::STRING &&
                wordHelper_->checkRules(word.asString(), false) == WordHelper::kRulesPassed) {
                suggestions_.push_back(word.asString());
            }
        }
    }
    // Without tutorial words the dictionary's own continuations teach the same thing; without
    // those the player would be held by the overlay with the timer stopped, so it is let go.
    if (suggestions_.empty() && !querySuggestions(kStripSuggestions)) {
        endTutorial(false);
        startTimer();
    }
}

// Takes the tutorial off the screen. With completed false nothing is recorded, so the tutorial
// does not count as done.
void VKeyboard::endTutorial(bool completed) {
    // The keys run up to the present hints_, so steps scheduled under a higher count must have
    // been cancelled before a hint was spent, as loadTutorialSuggestions does.
    for (int i = 0; i < hints_; ++i) unschedule(kHintStepKey + std::to_string(i));
    tutorialActive_ = false;
    // The arrows are children of the overlay, so the list is emptied before removing the overlay
    // can leave its pointers dangling.
    tutorialArrows_.clear();
    if (tutorialOverlay_) tutorialOverlay_->removeFromParent();
    tutorialOverlay_ = nullptr;
    suggestionStrip_->setLocalZOrder(0);
    autoCompleteButton_->setLocalZOrder(0);
    // Restores the true count, since a cancelled count-up may have stopped at a lower number.
    showHintCount(hints_);
    if (!completed) return;
    VGame::getInstance()->setTutorialComplete(TUTORIAL_SP_1);
    PCTrackEvent("Tutorial Completed", "");
    PCTrackEventDDNA("tutorialComplete", "");
    PCTrackEventFirebase("tutorial_complete", "");
}

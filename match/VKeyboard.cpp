/*
 * Draws the letter keys, input line, timer and hint button of a word match, and turns touches and
 * timer ticks into entries for one callback. A turn opens with clearText, which stores the
 * starting letter; while that letter is set and no error is flashing, touches edit the line. Enter
 * or an expired timer leads to callback, which scores and reports the entry, clears the line and
 * schedules handOver. Offline, handOver lays a grey cover over the keys; online it shows the taunt
 * panel, whose visibility also tells the timer that the opponent is playing.
 */
#include "match/VKeyboard.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "bridge/PlatformBridge.h"
#include "core/Avatar.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/Sprite.h"
#include "match/EditableLabel.h"
#include "match/KeyboardLinks.h"
#include "match/UseAutoCompleteDialog.h"
#include "match/VKeyboardMetrics.h"
#include "match/WordHelper.h"

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;

namespace {

constexpr float kWidth = 840;
constexpr float kHeight = 640;
constexpr float kCentreX = kWidth / 2;

constexpr const char* kBackground = "keyboard_bg.png";
constexpr Vec2 kBackgroundPosition{kCentreX, 40};
constexpr const char* kStripPicture = "autocorrect-shown.png";
constexpr Vec2 kStripPosition{kCentreX, 540};
constexpr Vec2 kButtonPosition{kCentreX, 500};
constexpr float kHintCountSize = 46;
constexpr Color3B kHintCountColor{22, 24, 35};
constexpr Vec2 kHintCountAt{0.9f, 0.45f};
constexpr const char* kInputField = "input.png";
constexpr Vec2 kInputFieldPosition{kCentreX, 460};
constexpr const char* kTimerPicture = "timer-progress.png";
constexpr float kTimerRotation = 180;

constexpr const char* kKeyPicture = "key_normal.png";
constexpr Color3B kKeyTint{245, 246, 253};
constexpr float kKeyLetterSize = 40;
constexpr Color3B kKeyLetterColor{74, 77, 106};
constexpr float kKeyPitch = 75;
constexpr std::array<float, 3> kRowY = {354, 250, 146};
struct RowLayout {
    int count;
    float firstX;
};
// QWERTY and QWERTZ share their rows; AZERTY has a longer second row.
constexpr std::array<RowLayout, 3> kLatinRows = {{{10, 82}, {9, 120}, {7, 180}}};
// The counts of each layout must add up to the 26 letters, because buildKeys walks the letter
// table with one running index: 10 + 9 + 7 for the Latin rows, 10 + 10 + 6 here.
constexpr std::array<RowLayout, 3> kAzertyRows = {{{10, 80}, {10, 84}, {6, 120}}};
constexpr int kAzertyLayout = 2;
constexpr Vec2 kBackspacePosition{724, 148};
constexpr const char* kGreenKeyPicture = "key_green.png";
constexpr const char* kKeyPopPicture = "key_overstate.png";
constexpr float kKeyPopLetterSize = 46;
constexpr Vec2 kKeyPopLetterAt{0.5f, 0.7f};
constexpr float kKeyPopRaise = 44;
constexpr float kKeyPopHideDelay = 0.05f;
constexpr const char* kKeyCoverPicture = "key_greyed.png";

constexpr const char* kBubblePicture = "typing_bubble.png";
constexpr const char* kDotPicture = "typing_ellipse.png";
constexpr float kBubbleScale = 0.9f;
constexpr float kBubbleX = 570;
constexpr std::array<float, 3> kDotX = {0.3f, 0.5f, 0.7f};
constexpr float kDotY = 0.6f;
constexpr float kDotFirstWait = 0.4f;
constexpr float kDotStagger = 0.26f;
constexpr float kDotHop = 20;
constexpr float kDotHopTime = 0.2f;
constexpr float kCycleRest = 0.5f;
constexpr int kMaxTypingCycles = 2;

constexpr Color4B kRuleBandColor{224, 226, 242, 255};
constexpr float kRuleBandHeight = 90;
constexpr float kTallRuleBandHeight = 120;
constexpr float kRuleTextSize = 26;
constexpr Vec2 kRuleTextPosition{kCentreX, 45};

constexpr std::uint8_t kCoverOpacity = 130;
constexpr float kCoverWidth = 860;
constexpr float kCoverHeight = 504.5f;
constexpr float kTallCoverHeight = 534.5f;
constexpr Vec2 kCoverPosition{-10, 0};
// The tall cover starts 30 lower and is 30 higher, so both covers end at the same top edge: -30 +
// 534.5 and 0 + 504.5 are both 504.5. The x of -10 with a width of 860 lets them overhang the 840
// wide keyboard by 10 on each side.
constexpr Vec2 kTallCoverPosition{-10, -30};
constexpr float kTauntHeight = 326;
constexpr Vec2 kTauntPosition{-10, 90};
constexpr const char* kTauntTitle = "Taunt Your Opponent!";
constexpr float kTauntTitleSize = 54;
constexpr Vec2 kTauntTitlePosition{430, 270};
constexpr float kEmojiFirstX = 142;
constexpr float kEmojiPitch = 144;
constexpr float kEmojiY = 146;
constexpr float kEmojiScale = 0.5f;
constexpr float kEmojiShadowY = 50;
constexpr const char* kEmojiShadow = "emoji_shadow.png";
constexpr std::array<const char*, VGame::kEmojisPerPack> kBotEmojiAnimations = {
    "angry", "crying", "laughing", "shock", "winking"};
constexpr const char* kEmojiMessageFormat = "{\"an\":\"emoji_used\",\"emoji\":\"%s\"}";
// The tall screen (type 0) has room under the keys for a taller band and cover.
constexpr int kTallScreenType = 0;

constexpr Color4B kErrorColor{232, 72, 85, 255};
constexpr int kMinWordLength = 2;
constexpr long kTypingNoticeGap = 1;
// The time left during which the turn's ending is announced, ends excluded.
constexpr float kEndingNoticeFrom = 5.7f;
constexpr float kEndingNoticeUntil = 5.2f;
constexpr int kMissedWordSearchMin = 4;
constexpr int kMissedWordSearchMax = 11;
// Counted steps drift in float; a tick that lands on a limit counts as being exactly on it.
constexpr float kTimeTolerance = 1e-3f;

constexpr const char* kTimerKey = "timer";
constexpr const char* kCaretKey = "caret";
constexpr const char* kBackspaceKey = "backspace";
constexpr const char* kErrorKey = "error";
constexpr const char* kHandOverKey = "grey";
constexpr const char* kKeyPopKey = "keypop";

constexpr const char* kSoundAddLetter = "sounds/GSpar_AddLetter.mp3";
constexpr const char* kSoundDeleteLetter = "sounds/GSpar_DeleteLetter.mp3";
constexpr const char* kSoundAddWord = "sounds/GSpar_AddWord.mp3";
constexpr const char* kSoundNewWord = "sounds/GSpar_NewWordOverlay.mp3";
constexpr const char* kSoundIncorrect = "sounds/GSpar_IncorrectWord.mp3";
constexpr const char* kSoundTimerExpire = "sounds/GSpar_TimerExpire.mp3";

// Works byte by byte, which suits the plain a to z letters of the layout tables; a multi-byte
// character would not be capitalised.
std::string upper(const std::string& letter) {
    std::string text = letter;
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Hit-testing in the parent's space, so that elements on panels test like the keys themselves.
bool contains(const engine::Node* node, const Vec2& world) {
    const engine::Node* parent = node->getParent();
    const Vec2 local = parent ? parent->convertToNodeSpace(world) : world;
    return node->getBoundingBox().containsPoint(local);
}

bool listed(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

// The tables list the keys row by row from the top, in lower case. These strings become the node
// names that getKey and the excluded letters are compared with, so a capital letter would match no
// key.
const std::array<std::string, VKeyboard::kLetterCount> VKeyboard::QWERTY = {
    "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "a", "s", "d",
    "f", "g", "h", "j", "k", "l", "z", "x", "c", "v", "b", "n", "m"};
const std::array<std::string, VKeyboard::kLetterCount> VKeyboard::QWERTZ = {
    "q", "w", "e", "r", "t", "z", "u", "i", "o", "p", "a", "s", "d",
    "f", "g", "h", "j", "k", "l", "y", "x", "c", "v", "b", "n", "m"};
const std::array<std::string, VKeyboard::kLetterCount> VKeyboard::AZERTY = {
    "a", "z", "e", "r", "t", "y", "u", "i", "o", "p", "q", "s", "d",
    "f", "g", "h", "j", "k", "l", "m", "w", "x", "c", "v", "b", "n"};
std::string VKeyboard::s_EmojiData;

VKeyboard* VKeyboard::createKeyboard(EntryCallback callback, const std::string& ruleText,
                                     bool online) {
    return initAndAutorelease(new VKeyboard(std::move(callback), ruleText, online));
}

VKeyboard::VKeyboard(EntryCallback callback, std::string ruleText, bool online)
    : entryCallback_(std::move(callback)), ruleText_(std::move(ruleText)), online_(online) {}

// The keyboard ends the life of the WordHelper instance that init stored in wordHelper_, so two
// keyboards should not be alive at the same time.
VKeyboard::~VKeyboard() {
    WordHelper::destroyInstance();
}

// The fields read here come before the build calls that depend on them: screenType_ picks the
// metrics and the scale, layout_ the key rows, and hints_ the look of the hint button. The clamp
// keeps screenType_ a valid index for the metrics.
bool VKeyboard::init() {
    VGame* game = VGame::getInstance();
    wordHelper_ = WordHelper::getInstance();
    tutorialPending_ = game->pendingTutorial(TUTORIAL_SP_1) && game->getCurrentLevelIndex() == 1;
    screenType_ = std::clamp(game->getScreenType(), 0, keyboard_metrics::kScreenTypes - 1);
    layout_ = engine::UserDefault::getInstance()->getIntegerForKey(kLayoutKey, 0);
    // A stored value from a newer or broken settings file falls back to the first layout.
    if (layout_ < 0 || layout_ > kAzertyLayout) layout_ = 0;
    hints_ = engine::valueForKey(game->getUserData(), keys::USER_FREE_HINTS).asInt();

    setContentSize({kWidth, kHeight});
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0});
    setScale(getKeyboardScale());

    buildPanels();
    buildKeys();
    buildTypingBubble();
    showRuleInfoText();
    // Either panel is visible from the start, so the keyboard begins covered and waits for
    // clearText. Just one of the two is built, which is why later code tests online_ before it
    // touches tauntPanel_ or greyOverlay_.
    if (online_) {
        buildTauntPanel();
    } else {
        buildCover();
    }
    return true;
}

void VKeyboard::buildPanels() {
    const auto& metrics = keyboard_metrics::forScreen(screenType_);

    auto* background = engine::Sprite::create(kBackground);
    background->setAnchorPoint({0.5f, 0});
    background->setPosition(kBackgroundPosition);
    background->setScale(metrics.panelScale);
    addChild(background);

    suggestionStrip_ = engine::Sprite::createWithSpriteFrameName(kStripPicture);
    suggestionStrip_->setPosition(kStripPosition);
    suggestionStrip_->setScaleX(metrics.panelScale);
    suggestionStrip_->setTag(kTagSuggestionStrip);
    suggestionStrip_->setVisible(false);
    addChild(suggestionStrip_);
    // The order of touchables_ is the order of hit-testing. The strip goes in first so that it
    // wins over the hint button wherever the two overlap.
    touchables_.push_back(suggestionStrip_);

    autoCompleteButton_ = engine::Sprite::createWithSpriteFrameName(
        hints_ > 0 ? kAutoCompleteOff : kAutoCompleteNoHints);
    autoCompleteButton_->setAnchorPoint({0.5f, 0});
    autoCompleteButton_->setPosition(kButtonPosition);
    autoCompleteButton_->setScale(metrics.buttonScale);
    autoCompleteButton_->setTag(kTagAutoCompleteButton);
    const engine::Size& buttonSize = autoCompleteButton_->getContentSize();
    hintCountLabel_ = VLabel::create("", kHintCountSize, true);
    hintCountLabel_->setColor(kHintCountColor);
    hintCountLabel_->setPosition(buttonSize.width * kHintCountAt.x,
                                 buttonSize.height * kHintCountAt.y);
    autoCompleteButton_->addChild(hintCountLabel_);
    showHintCount(hints_);
    // Offline the button stays visible even with no hints; online it is shown only when there is
    // at least one.
    autoCompleteButton_->setVisible(!(online_ && hints_ <= 0));
    addChild(autoCompleteButton_);
    touchables_.push_back(autoCompleteButton_);

    inputField_ = engine::Sprite::createWithSpriteFrameName(kInputField);
    inputField_->setPosition(kInputFieldPosition);
    inputField_->setScale(metrics.panelScale);
    addChild(inputField_);

    timerBar_ =
        engine::ProgressBar::create(engine::Sprite::createWithSpriteFrameName(kTimerPicture));
    timerBar_->setType(engine::ProgressBar::Type::BAR);
    timerBar_->setPosition(kInputFieldPosition);
    timerBar_->setScale(metrics.panelScale);
    // The half turn swaps the ends of the bar, so the fill, which changes along x only, advances
    // from the opposite side.
    timerBar_->setRotation(kTimerRotation);
    timerBar_->setMidpoint({0, 0});
    timerBar_->setBarChangeRate({1, 0});
    timerBar_->setPercentage(0);
    addChild(timerBar_);

    enterKey_ = engine::Sprite::createWithSpriteFrameName(kEnterKeyPicture);
    enterKey_->setPosition(metrics.enterKeyX, kInputFieldPosition.y);
    enterKey_->setTag(kTagEnterKey);
    // Online the enter key and the taunt panel take turns: whenever one is shown the other is
    // hidden. The panel is up first, so the key starts hidden.
    enterKey_->setVisible(!online_);
    addChild(enterKey_);
    touchables_.push_back(enterKey_);

    // The input line stays out of touchables_; touchableAt tries it last, and the touch handlers
    // pass it every phase of a touch instead of a single press.
    inputLine_ = EditableLabel::create(metrics.inputLineMaxWidth);
    inputLine_->setPosition(metrics.inputLineX, kInputFieldPosition.y);
    inputLine_->setTag(kTagInputLine);
    addChild(inputLine_);
}

void VKeyboard::buildKeys() {
    const auto& letters = layout_ == 1 ? QWERTZ : layout_ == kAzertyLayout ? AZERTY : QWERTY;
    const auto& rows = layout_ == kAzertyLayout ? kAzertyRows : kLatinRows;
    std::size_t next = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (int k = 0; k < rows[row].count; ++k, ++next) {
            auto* key = engine::Sprite::createWithSpriteFrameName(kKeyPicture);
            key->setColor(kKeyTint);
            key->setName(letters[next]);
            key->setTag(kTagLetterKey);
            // In the Latin layouts the third row starts at 180 and its seventh key lands at 180 +
            // 75 * 6 = 630, which leaves room for backspace at 724.
            key->setPosition(rows[row].firstX + kKeyPitch * k, kRowY[row]);
            auto* label = VLabel::create(upper(letters[next]), kKeyLetterSize, false);
            label->setColor(kKeyLetterColor);
            const engine::Size& size = key->getContentSize();
            label->setPosition(size.width / 2, size.height / 2);
            key->addChild(label);
            addChild(key);
            keys_.push_back(key);
            touchables_.push_back(key);
        }
    }

    backspace_ = engine::Sprite::createWithSpriteFrameName(kBackspacePicture);
    backspace_->setPosition(kBackspacePosition);
    backspace_->setTag(kTagBackspace);
    addChild(backspace_);
    touchables_.push_back(backspace_);

    // The green key is a highlight laid over the key of the starting letter. It is not in
    // touchables_, so a touch on it reaches the real key underneath.
    greenKey_ = engine::Sprite::createWithSpriteFrameName(kGreenKeyPicture);
    greenKey_->setVisible(false);
    greenKeyLabel_ = engine::Label::createWithTTF("", VLabel::kRegularFont, kKeyLetterSize);
    const engine::Size& greenSize = greenKey_->getContentSize();
    greenKeyLabel_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    greenKeyLabel_->setPosition(greenSize.width / 2, greenSize.height / 2);
    greenKey_->addChild(greenKeyLabel_);
    addChild(greenKey_);

    keyPop_ = engine::Sprite::createWithSpriteFrameName(kKeyPopPicture);
    keyPop_->setVisible(false);
    keyPopLabel_ = VLabel::create("", kKeyPopLetterSize, false);
    keyPopLabel_->setColor(kKeyLetterColor);
    const engine::Size& popSize = keyPop_->getContentSize();
    keyPopLabel_->setPosition(popSize.width * kKeyPopLetterAt.x,
                              popSize.height * kKeyPopLetterAt.y);
    keyPop_->addChild(keyPopLabel_);
    // The pop shows above the covers and the taunt panel.
    addChild(keyPop_, 2);
}

void VKeyboard::buildTypingBubble() {
    typingBubble_ = engine::Sprite::createWithSpriteFrameName(kBubblePicture);
    typingBubble_->setAnchorPoint({0.5f, 0});
    typingBubble_->setScale(kBubbleScale);
    typingBubble_->setVisible(false);
    typingBubble_->setPosition(kBubbleX, keyboard_metrics::forScreen(screenType_).typingBubbleY);
    for (auto& dot : typingDots_) {
        dot = engine::Sprite::createWithSpriteFrameName(kDotPicture);
        typingBubble_->addChild(dot);
    }
    addChild(typingBubble_);
}

void VKeyboard::showRuleInfoText() {
    const bool tall = screenType_ == kTallScreenType;
    auto* band = engine::LayerColor::create(kRuleBandColor, kWidth,
                                            tall ? kTallRuleBandHeight : kRuleBandHeight);
    band->setIgnoreAnchorPointForPosition(false);
    // Anchored at its top left corner, the band keeps its top edge at y 90 on every screen: the
    // normal one ends at 0, the tall one at 90 - 120 = -30. The text at y 45 is therefore centred
    // in the part that both share.
    band->setAnchorPoint({0, 1});
    band->setPosition(0, kRuleBandHeight);
    addChild(band);
    // The band is drawn even when there is no rule to print.
    if (ruleText_.empty()) return;
    const auto& metrics = keyboard_metrics::forScreen(screenType_);
    auto* text = VLabel::create(ruleText_, kRuleTextSize, false);
    text->setColor(kKeyLetterColor);
    text->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    text->setMaxLineWidth(metrics.enterKeyX - metrics.inputLineX);
    text->setPosition(kRuleTextPosition);
    addChild(text);
}

void VKeyboard::buildCover() {
    const bool tall = screenType_ == kTallScreenType;
    greyOverlay_ = engine::LayerColor::create(Color4B(0, 0, 0, kCoverOpacity), kCoverWidth,
                                              tall ? kTallCoverHeight : kCoverHeight);
    greyOverlay_->setPosition(tall ? kTallCoverPosition : kCoverPosition);
    addChild(greyOverlay_, 1);
}

void VKeyboard::buildTauntPanel() {
    tauntPanel_ = engine::LayerColor::create(Color4B::WHITE, kCoverWidth, kTauntHeight);
    tauntPanel_->setPosition(kTauntPosition);
    addChild(tauntPanel_, 1);

    auto* title = VLabel::create(kTauntTitle, kTauntTitleSize, true);
    title->setColor(kKeyLetterColor);
    title->setPosition(kTauntTitlePosition);
    tauntPanel_->addChild(title);

    // A pack number outside the known range falls back to pack 0 before it is used as an index.
    int pack = VGame::getInstance()->getCurrentEmojiPack();
    if (pack < 0 || pack >= VGame::kEmojiPackCount) pack = 0;
    const std::string& folder = Avatar::EMOJI_PACKS[pack];
    for (int k = 1; k <= VGame::kEmojisPerPack; ++k) {
        const bool bot = pack == Avatar::kBotPack;
        // The bot pack keeps its emojis in one skeleton, in folder 1, and tells them apart by
        // animation name. In the other packs each emoji has a numbered folder and plays the
        // animation called "animation".
        const std::string skeleton =
            "emojis/" + folder + "/" + std::to_string(bot ? 1 : k) + "/skeleton";
        auto* emoji = engine::SkeletonNode::createWithFile(skeleton + ".json", skeleton + ".atlas");
        // With a pitch of 144 the third emoji lands at 142 + 144 * 2 = 430, right under the centre
        // of the title.
        const float x = kEmojiFirstX + kEmojiPitch * (k - 1);
        emoji->setScale(kEmojiScale);
        emoji->setPosition(x, kEmojiY);
        // The name is the number that sendTaunt transmits: the third emoji of pack 2 becomes "23".
        // Pack and emoji can be told apart as long as a pack has fewer than ten emojis.
        emoji->setName(std::to_string(pack * 10 + k));
        emoji->setTag(kTagEmoji);
        emoji->setAnimation(0, bot ? kBotEmojiAnimations[k - 1] : "animation", true);
        auto* shadow = engine::Sprite::createWithSpriteFrameName(kEmojiShadow);
        shadow->setPosition(x, kEmojiShadowY);
        tauntPanel_->addChild(shadow);
        tauntPanel_->addChild(emoji);
        emojis_.push_back(emoji);
    }
}

float VKeyboard::getKeyboardScale() const {
    return keyboard_metrics::forScreen(screenType_).keyboardScale;
}

// Compares whole names exactly. An empty string or anything longer than one letter finds no key
// and gives nullptr, so callers have to check.
engine::Sprite* VKeyboard::getKey(const std::string& letter) const {
    for (auto* key : keys_) {
        if (key->getName() == letter) return key;
    }
    return nullptr;
}

void VKeyboard::onEnter() {
    engine::Layer::onEnter();
    schedule([this](float) { inputScheduleUpdate(); }, kCaretInterval, kCaretKey);
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
        return onTouchBegan(t);
    };
    touchListener_->onTouchMoved = [this](engine::Touch* t, engine::Event*) { onTouchMoved(t); };
    touchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event*) { onTouchEnded(t); };
    touchListener_->onTouchCancelled = [this](engine::Touch* t, engine::Event*) {
        onTouchCancelled(t);
    };
    // The listener's lambdas hold this, so onExit has to take it out again. Swallowing means that
    // a touch claimed by onTouchBegan does not go on to listeners behind the keyboard.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        touchListener_, kTouchPriority, this);
}

void VKeyboard::onExit() {
    unschedule(kCaretKey);
    if (touchListener_) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_);
        touchListener_ = nullptr;
    }
    // A touch still held when the keyboard leaves the scene is forgotten, so no later event acts
    // on its node.
    touchedNode_ = nullptr;
    engine::Layer::onExit();
}

// This is the gate for editing. callback empties the starting letter and clearText fills it, so
// between turns every touch is refused except one on an emoji. During an error flash it is false
// too, which freezes the input and the caret.
bool VKeyboard::isPlayersTurn() const {
    return !errorFlash_ && !inputLine_->getStartingLetter().empty();
}

void VKeyboard::redrawCaret() {
    if (isPlayersTurn()) inputLine_->updateSeakerSprite();
}

void VKeyboard::inputScheduleUpdate() {
    redrawCaret();
}

// Turns.

void VKeyboard::clearText(const std::string& letter) {
    // A hand-over still pending from the last entry must not cover the turn that starts now.
    unschedule(kHandOverKey);
    // The starting letter is set before anything that depends on it: redrawCaret draws only when
    // isPlayersTurn sees a letter, and showGreenKey looks up the key by it.
    inputLine_->setStartingLetter(letter);
    inputLine_->setText("");
    wordHelper_->init(letter, false, false);
    stopTimer();
    redrawCaret();
    restartTimer();
    if (online_) {
        tauntPanel_->setVisible(false);
        enterKey_->setVisible(true);
    } else {
        greyOverlay_->setVisible(false);
    }
    showGreenKey();
}

void VKeyboard::clearTimer() {
    stopTimer();
}

void VKeyboard::startTimer() {
    restartTimer();
}

// Identical to startTimer: the timer does not store whose time it counts. Each tick decides that
// from the visibility of the taunt panel.
void VKeyboard::startOpponentTimer() {
    restartTimer();
}

// The cover is only a picture; touches are refused by isPlayersTurn, not by it. Online, greying
// also hands the clock to the opponent and restarts it, while ungreying leaves the running time
// alone.
void VKeyboard::setGrayed(bool grayed) {
    if (!online_) {
        greyOverlay_->setVisible(grayed);
        return;
    }
    tauntPanel_->setVisible(grayed);
    enterKey_->setVisible(!grayed);
    if (grayed) restartTimer();
}

void VKeyboard::updateTimePerWord(float seconds) {
    // The elapsed time is kept, so a shorter limit takes effect at the next tick: with 12 seconds
    // gone, a change from 20 to 10 ends the turn there.
    timePerWord_ = seconds;
}

bool VKeyboard::isTimerRunning() const {
    return isScheduled(kTimerKey);
}

void VKeyboard::restartTimer() {
    timerBar_->setPercentage(0);
    elapsed_ = 0;
    // The old schedule is dropped first, so that a restart begins a full interval and there is one
    // timer only.
    unschedule(kTimerKey);
    schedule([this](float) { timerScheduleUpdate(); }, kTimerInterval, kTimerKey);
}

void VKeyboard::stopTimer() {
    unschedule(kTimerKey);
    // Zero also marks the clock as idle for addTimeFromBG. The bar keeps its last length here;
    // callback and restartTimer are what empty it.
    elapsed_ = 0;
}

void VKeyboard::addTimeFromBG(float seconds) {
    // Ticks add a fixed interval and cannot see time spent in the background, so it is added here.
    // An elapsed time of zero means that no tick has been counted, and the call is ignored. The
    // update runs at once: 12 seconds played plus 10 away ends a 20 second turn without waiting
    // for the next tick.
    if (elapsed_ == 0) return;
    elapsed_ += seconds;
    timerScheduleUpdate();
}

void VKeyboard::timerScheduleUpdate() {
    // Offline the clock stands still between turns and during an error flash. Online it keeps
    // running through the flash, and it also has to count the opponent's time.
    if (!online_ && !isPlayersTurn()) return;
    elapsed_ += kTimerInterval;
    // The bar runs 2 points ahead and is capped at 100: for a 20 second word it shows 27 after 5
    // seconds and is full from 19.6 seconds on.
    timerBar_->setPercentage(std::min(elapsed_ / timePerWord_ * 100 + 2, 100.0f));

    // A visible taunt panel means that the opponent is playing. They get the word time plus a
    // grace period; after that the connection is closed and their leaving is announced. Setting
    // elapsed_ back to zero keeps the next tick from announcing it again.
    if (online_ && tauntPanel_->isVisible()) {
        if (elapsed_ > timePerWord_ + kOpponentGrace + kTimeTolerance) {
            elapsed_ = 0;
            if (const auto& close = KeyboardLinks::get().closeConnection) close(false);
            VGame::getInstance()->sendCustomEvent(events::EVENT_MP_OPPONENT_LEFT);
        }
        return;
    }

    // The tolerance makes a sum such as 19.9995 count as a full 20 seconds, so rounding cannot
    // cost an extra tick.
    if (elapsed_ + kTimeTolerance < timePerWord_) {
        const float left = timePerWord_ - elapsed_;
        // For a 20 second word the notice falls between 14.3 and 14.8 seconds. The tolerance is
        // applied inwards at both ends, so a tick that drifts around 5.7 or 5.2 seconds left stays
        // outside.
        if (left + kTimeTolerance < kEndingNoticeFrom &&
            left > kEndingNoticeUntil + kTimeTolerance) {
            report(EVENT_WORD_TIMER_ENDING, 0);
        }
        return;
    }
    // When time runs out, a valid word in the line is played as if it had been entered. Otherwise
    // the starting letter goes through callback in its place, and its points decide what is
    // reported.
    const std::string text = inputLine_->getText();
    if (text.size() >= kMinWordLength &&
        wordHelper_->isWordValid(text, false) == WordHelper::kValid) {
        callback(text);
    } else {
        callback(inputLine_->getStartingLetter());
    }
    VGame::getInstance()->playSound(kSoundTimerExpire);
}

// Words and notices share this one channel. Notices pass one of the EVENT_ strings with 0 points,
// so the receiver has to tell them from words by the text.
void VKeyboard::report(const std::string& text, int points) {
    if (entryCallback_) entryCallback_(text, points, true);
}

// Ends the player's turn. An entry worth at least one point is reported with its points. Offline,
// one worth less first tries to find a suggestion and, if there is one, reports the missed-word
// offer instead of the entry; online, or without a suggestion, the entry goes out with 0 points.
void VKeyboard::callback(const std::string& text) {
    const int points = wordHelper_->calculatePoints(text, true);
    if (points >= 1) {
        ++playedWords_;
        report(text, points);
    } else if (!online_) {
        if (querySuggestions(engine::random(kMissedWordSearchMin, kMissedWordSearchMax))) {
            // back() needs a filled list, so it is read only after the query has succeeded. Both
            // statics are stored before the report, ready for whoever opens the dialog in
            // response.
            UseAutoCompleteDialog::s_Suggestion = suggestions_.back();
            UseAutoCompleteDialog::s_StartingLetter = inputLine_->getStartingLetter();
            report(EVENT_SHOW_USE_AUTO_COMPLETE, 0);
        } else {
            report(text, 0);
        }
    } else {
        report(text, 0);
    }

    // Clearing comes after the reports, because the offer reads the starting letter from the line.
    // The next turn must not be started from inside the entry callback: these lines would wipe its
    // letter and stop its timer.
    stopTimer();
    inputLine_->setStartingLetter("");
    inputLine_->setText("");
    timerBar_->setPercentage(0);
    hideAutoCorrectSuggestions();
    greenKey_->setVisible(false);
    // The cover comes after a delay and under its own key, which lets clearText cancel it when the
    // next turn begins sooner.
    scheduleOnce([this](float) { handOver(); }, kHandOverDelay, kHandOverKey);
}

// Showing the panel before the restart matters to the clock: from the next tick on, the time is
// counted against the opponent's longer limit.
void VKeyboard::handOver() {
    if (online_) {
        tauntPanel_->setVisible(true);
        enterKey_->setVisible(false);
        restartTimer();
    } else {
        greyOverlay_->setVisible(true);
    }
}

// Keys.

void VKeyboard::excludeLetters(const std::vector<std::string>& letters) {
    // Each call replaces the previous list, so an empty one frees all keys. The covers only mark
    // the keys; the refusal itself happens in handleKeyTouchBegin, which checks the same list.
    for (auto* cover : keyCovers_) cover->removeFromParent();
    keyCovers_.clear();
    excludedLetters_ = letters;
    for (auto* key : keys_) {
        if (!listed(excludedLetters_, key->getName())) continue;
        auto* cover = engine::Sprite::createWithSpriteFrameName(kKeyCoverPicture);
        cover->setPosition(key->getPosition());
        addChild(cover);
        keyCovers_.push_back(cover);
    }
}

void VKeyboard::showGreenKey() {
    // callback and the first typed letter hide the highlight, so it is visible only while the line
    // is empty. If it is up already, there is nothing to move.
    if (greenKey_->isVisible()) return;
    const std::string& letter = inputLine_->getStartingLetter();
    engine::Sprite* key = getKey(letter);
    if (!key) return;
    greenKey_->setPosition(key->getPosition());
    greenKeyLabel_->setString(upper(letter));
    greenKey_->setVisible(true);
}

// Letters are entered when the finger goes down, not on release. An excluded letter leaves before
// the pop, the sound and the input.
void VKeyboard::handleKeyTouchBegin(engine::Sprite* key) {
    const std::string& letter = key->getName();
    if (listed(excludedLetters_, letter)) return;
    keyPop_->setPosition(key->getPositionX(), key->getPositionY() + kKeyPopRaise);
    keyPopLabel_->setString(upper(letter));
    keyPop_->setVisible(true);

    // Read before input() changes the line, because the steps at the end apply to the first letter
    // of a word only.
    const bool wasEmpty = inputLine_->getText().empty();
    const long now = VGame::getCurrentTimeInSec();
    // Time is in whole seconds and the gap must exceed 1, so after a notice at second 100 a letter
    // at 101 sends none and one at 102 does.
    if (now - lastTypingNotice_ > kTypingNoticeGap) {
        lastTypingNotice_ = now;
        report(EVENT_WORD_TYPING, 0);
    }
    inputLine_->input(letter);
    redrawCaret();
    prepareAutoCorrectSuggesions();
    VGame::getInstance()->playSound(kSoundAddLetter);

    if (!wasEmpty) return;
    greenKey_->setVisible(false);
    // The tutorial waits for the first letter of a later word, when one word has been played and
    // more than one hint is left. The flag is cleared before the call so that it runs once.
    if (tutorialPending_ && playedWords_ > 0 && hints_ > 1) {
        tutorialPending_ = false;
        handleTutorial();
    }
}

void VKeyboard::handleBackSpace() {
    // With nothing to delete, neither the suggestions nor the sound are touched, so holding the
    // key on an empty line stays silent.
    if (!inputLine_->backspace()) return;
    if (inputLine_->getText().empty()) showGreenKey();
    prepareAutoCorrectSuggesions();
    VGame::getInstance()->playSound(kSoundDeleteLetter);
}

void VKeyboard::backspaceHoldUpdate() {
    holdTime_ += kBackspaceHoldInterval;
    // Ten summed steps land just above the limit in float; only a hold past it repeats.
    if (holdTime_ > kBackspaceRepeatAfter + kTimeTolerance) handleBackSpace();
}

void VKeyboard::handleEnterKey() {
    const std::string text = inputLine_->getText();
    const int code = wordHelper_->isWordValid(text, false);
    // The broken-rule codes form one block from kMissingEnding up to kTooShort, and they share one
    // message. A new code placed inside that block would be reported the same way.
    if (code <= WordHelper::kTooShort && code >= WordHelper::kMissingEnding) {
        report(EVENT_FOLLOW_RULES, 0);
    } else if (code == WordHelper::kAlreadyPlayed) {
        report(EVENT_WORD_ALREADY_USED, 0);
    } else if (code == WordHelper::kForbidden) {
        // These three refusals leave the line and the clock as they are, so the player can correct
        // the word and try again.
        report(EVENT_BAD_WORD_ENTERED, 0);
    } else if (code == WordHelper::kValid && text.size() >= kMinWordLength) {
        VGame* game = VGame::getInstance();
        game->playSound(kSoundAddWord);
        if (!wordHelper_->isWordTypedEver(text)) game->playSound(kSoundNewWord);
        callback(text);
    } else {
        // Catches the codes not handled above, and also a valid result for a text shorter than two
        // letters.
        showError();
    }
}

void VKeyboard::showError() {
    // The flag turns isPlayersTurn false until errorScheduleUpdate clears it, so keys and enter do
    // nothing while the wrong-word picture shows.
    errorFlash_ = true;
    enterKey_->setSpriteFrame(kEnterKeyWrongPicture);
    inputLine_->setColor(kErrorColor);
    VGame::getInstance()->playSound(kSoundIncorrect);
    scheduleOnce([this](float) { errorScheduleUpdate(); }, kErrorFlashDuration, kErrorKey);
}

void VKeyboard::errorScheduleUpdate() {
    enterKey_->setSpriteFrame(kEnterKeyPicture);
    errorFlash_ = false;
    inputLine_->updateText();
}

// Touches.

engine::Node* VKeyboard::touchableAt(const Vec2& world) const {
    // While the tutorial is active, only the suggestion strip and the hint button respond; a touch
    // on a letter, enter or backspace finds nothing.
    if (tutorialActive_) {
        if (suggestionStrip_->isVisible() && contains(suggestionStrip_, world)) {
            return suggestionStrip_;
        }
        if (autoCompleteButton_->isVisible() && contains(autoCompleteButton_, world)) {
            return autoCompleteButton_;
        }
        return nullptr;
    }
    for (auto* node : touchables_) {
        if (node->isVisible() && contains(node, world)) return node;
    }
    if (contains(inputLine_, world)) return inputLine_;
    return nullptr;
}

engine::Node* VKeyboard::emojiAt(const Vec2& world) const {
    // online_ is tested first because tauntPanel_ is built for online matches only.
    if (!online_ || !tauntPanel_->isVisible()) return nullptr;
    for (auto* emoji : emojis_) {
        if (contains(emoji, world)) return emoji;
    }
    return nullptr;
}

bool VKeyboard::onTouchBegan(engine::Touch* touch) {
    const Vec2& world = touch->getLocation();
    // Outside the player's turn, emojis are the only targets. Returning false leaves the touch to
    // other listeners, so touches on a covered keyboard are not claimed.
    if (!isPlayersTurn()) {
        touchedNode_ = emojiAt(world);
        return touchedNode_ != nullptr;
    }
    touchedNode_ = touchableAt(world);
    if (!touchedNode_) return false;
    if (touchedNode_ == inputLine_) {
        inputLine_->handleTochEvent(EditableLabel::kTouchDown, world);
    } else if (touchedNode_->getTag() == kTagLetterKey) {
        handleKeyTouchBegin(static_cast<engine::Sprite*>(touchedNode_));
    } else if (touchedNode_ == backspace_) {
        // Touching down starts only the hold timer; the deletion of a short tap happens in
        // onTouchEnded.
        backspace_->setSpriteFrame(kBackspacePressedPicture);
        holdTime_ = 0;
        schedule([this](float) { backspaceHoldUpdate(); }, kBackspaceHoldInterval, kBackspaceKey);
    }
    return true;
}

void VKeyboard::onTouchMoved(engine::Touch* touch) {
    if (touchedNode_ == inputLine_) {
        inputLine_->handleTochEvent(EditableLabel::kTouchDrag, touch->getLocation());
    }
}

void VKeyboard::onTouchEnded(engine::Touch* touch) {
    const Vec2& world = touch->getLocation();
    // The held node is cleared before any handler runs, so each touch is finished once.
    engine::Node* node = std::exchange(touchedNode_, nullptr);
    if (keyPop_->isVisible()) {
        // The short delay keeps the pop visible for a moment after even the quickest tap.
        scheduleOnce([this](float) { keyPop_->setVisible(false); }, kKeyPopHideDelay, kKeyPopKey);
    }
    if (!node) return;
    if (node->getTag() == kTagEmoji) {
        if (contains(node, world)) sendTaunt(node);
        return;
    }
    // Done before the check of where the finger was lifted, so sliding off the key still stops the
    // repeat and restores the picture.
    if (node == backspace_) {
        backspace_->setSpriteFrame(kBackspacePicture);
        unschedule(kBackspaceKey);
        holdTime_ = 0;
    }
    if (!contains(node, world)) {
        // The line was told of the touch down, so it must also hear of the release, even outside
        // its bounds. Other nodes treat a release outside as a change of mind.
        if (node == inputLine_) inputLine_->handleTochEvent(EditableLabel::kTouchUp, world);
        return;
    }
    if (node == backspace_) {
        handleBackSpace();
    } else if (node == enterKey_) {
        handleEnterKey();
    } else if (node == autoCompleteButton_) {
        if (tutorialActive_) {
            loadTutorialSuggestions();
        } else {
            querySuggestions(3);
        }
        showAutoCorrectSuggesions();
    } else if (node == suggestionStrip_) {
        // The areas are children of the strip and their boxes are in its space, so the point is
        // converted once for all of them. The break limits a tap to one suggestion and ends the
        // walk before the children are looked at again.
        const Vec2 local = suggestionStrip_->convertToNodeSpace(world);
        for (auto* child : suggestionStrip_->getChildren()) {
            if (child->getTag() == kTagSuggestionArea &&
                child->getBoundingBox().containsPoint(local)) {
                handleSelectAutoCorrect(child);
                break;
            }
        }
    } else if (node == inputLine_) {
        inputLine_->handleTochEvent(EditableLabel::kTouchUp, world);
    }
}

// A cancelled touch lets go of what it held but presses nothing.
void VKeyboard::onTouchCancelled(engine::Touch* touch) {
    engine::Node* node = std::exchange(touchedNode_, nullptr);
    // The pop goes at once here, without the delay of a normal release. A letter that was entered
    // at touch down stays in the line.
    keyPop_->setVisible(false);
    if (node == backspace_) {
        backspace_->setSpriteFrame(kBackspacePicture);
        unschedule(kBackspaceKey);
        holdTime_ = 0;
    } else if (node == inputLine_) {
        inputLine_->handleTochEvent(EditableLabel::kTouchUp, touch->getLocation());
    }
}

void VKeyboard::sendTaunt(const engine::Node* emoji) {
    // Stored before the event is sent, so that its listeners can read which emoji was tapped.
    s_EmojiData = emoji->getName();
    VGame::getInstance()->sendCustomEvent(events::EVENT_EMOJI_CLICKED);
    char message[128];
    // For emoji "23" the message is {"an":"emoji_used","emoji":"23"}, 32 characters, well within
    // the buffer; snprintf would cut off anything longer.
    std::snprintf(message, sizeof message, kEmojiMessageFormat, s_EmojiData.c_str());
    if (const auto& send = KeyboardLinks::get().sendInGameMessage) send(message);
    PCTrackEvent("Emoji Pack Used Gameplay", "");
}

// The opponent typing.

void VKeyboard::showOpponentTypingAnimation(bool show) {
    // Counts the cycles still to play, up to two. A notice that arrives while the bubble is up
    // only raises the count, so steady typing keeps it going and it disappears after at most one
    // more full cycle once the notices stop.
    if (show) typingCount_ = std::min(typingCount_ + 1, kMaxTypingCycles);
    if (typingBubble_->isVisible()) return;
    const engine::Size& size = typingBubble_->getContentSize();
    for (std::size_t i = 0; i < typingDots_.size(); ++i) {
        // A stopped hop can leave a dot in mid-air, and the moves are relative, so each dot is put
        // back at its resting place before a new run.
        typingDots_[i]->stopAllActions();
        typingDots_[i]->setPosition(size.width * kDotX[i], size.height * kDotY);
    }
    typingBubble_->setVisible(true);
    runTypingCycle();
}

void VKeyboard::runTypingCycle() {
    for (std::size_t i = 0; i < typingDots_.size(); ++i) {
        std::vector<engine::FiniteTimeAction*> steps = {
            engine::DelayTime::create(kDotFirstWait + kDotStagger * static_cast<float>(i)),
            engine::MoveBy::create(kDotHopTime, Vec2(0, kDotHop)),
            engine::MoveBy::create(kDotHopTime, Vec2(0, -kDotHop))};
        // The last dot starts latest, so it alone closes the cycle: 0.4 + 2 * 0.26 of waiting, 0.4
        // of hopping and 0.5 of rest give 1.82 seconds.
        if (i + 1 == typingDots_.size()) {
            steps.push_back(engine::DelayTime::create(kCycleRest));
            steps.push_back(engine::CallFunc::create([this] { endTypingCycle(); }));
        }
        typingDots_[i]->runAction(engine::Sequence::create(steps));
    }
}

void VKeyboard::endTypingCycle() {
    // The comparison uses the count before the decrement: at 2 another cycle runs, and at 1 the
    // bubble is hidden.
    const int before = typingCount_--;
    if (before > 1) {
        runTypingCycle();
        return;
    }
    typingBubble_->setVisible(false);
    typingCount_ = 0;
}

void VKeyboard::hideOpponentTypingAnimation() {
    typingBubble_->setVisible(false);
    // Stopping the dots also drops the pending call to endTypingCycle, which would otherwise start
    // another cycle or change the count after the bubble is gone.
    for (auto* dot : typingDots_) dot->stopAllActions();
}

/*
 * Runs a dictionary screen: text typed into one field drives a content area that shows help, a
 * list of suggestions or an offer to submit the word. Edits go through updateContent(), which
 * calls refresh() after a short delay; refresh() normalises the query, loads the list for its
 * first character and picks what to show. The search button and the return key skip that delay and
 * ask isWordValid() directly. All panels share content_, which is emptied before it is refilled,
 * and the no-match panel reuses the single submit_ node. addInput() must run before
 * updateContent(), which needs the field.
 */
#include "frontend/DictScene.h"

#include <algorithm>

#include "bridge/PlatformBridge.h"
#include "core/GameKeys.h"
#include "core/LayerScene.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/TextField.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Sprite.h"
#include "frontend/HomeScene.h"
#include "match/WordHelper.h"

namespace {

// The layout is a fixed 800 units wide; only the height varies, so vertical places are derived
// from visibleHeight_ or from the content area's height.
constexpr float kScreenWidth = 800;
constexpr float kCentreX = 400;
const engine::Color4B kBackground(45, 48, 71, 255);
const engine::Color4B kRed(232, 72, 85, 255);
const engine::Color4B kBlackText(0, 0, 0, 255);
constexpr int kTallScreenType = 0;

constexpr float kHeaderHeight = 110;
constexpr float kTallHeaderHeight = 160;
// Measured from the header's bottom edge, so the 50 extra units of the tall header all lie above
// the title and buttons.
constexpr float kHeaderRowY = 55;
constexpr const char* kTitle = "DICTIONARY";
constexpr float kTitleSize = 50;
constexpr const char* kClosePicture = "header_close.png";
constexpr float kCloseX = 56;
constexpr const char* kInvitePicture = "invite_small.png";
constexpr float kInviteX = 736;

constexpr const char* kInputPicture = "dict_input.png";
constexpr const char* kSearchPicture = "dict_search.png";
constexpr float kInputRight = 650;
constexpr float kInputBelowTop = 220;
constexpr float kTallInputBelowTop = 270;
constexpr const char* kFieldFont = "fonts/MuseoSansRounded-900.ttf";
constexpr float kFieldSize = 40;
constexpr float kFieldX = 100;
// The content area ends this far below the input box's centre.
constexpr float kContentGap = 100;

constexpr float kTextSize = 40;
constexpr const char* kHelpFirst = "Search for words in our dictionary\nand submit new words!";
constexpr const char* kHelpSecond = "No proper nouns, names,\nor bad language!";
// Shares of the content area's height, counted from its bottom: in an area 880 high the two help
// texts sit at 721.6 and 528.
constexpr float kHelpFirstShare = 0.82f;
constexpr float kHelpSecondShare = 0.60f;
constexpr const char* kNoMatchFirst = "We don't have a match\nfor this word!";
constexpr const char* kNoMatchSecond = "Do you want to submit\nit for review?";
constexpr float kNoMatchFirstShare = 0.87f;
constexpr float kNoMatchSecondShare = 0.74f;
constexpr const char* kSubmitPicture = "submit_green.png";
constexpr float kSubmitShare = 0.56f;

constexpr float kSuggestionSize = 50;
constexpr float kSuggestionX = 60;
constexpr float kFirstSuggestionBelowTop = 30;
constexpr float kSuggestionStep = 120;
constexpr const char* kDividerPicture = "list_divider.png";
constexpr float kDividerBelow = 50;

constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
constexpr std::size_t kShortestWord = 2;

engine::Sprite* frameAt(const char* frame, float x, float y, int tag) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(x, y);
    sprite->setTag(tag);
    return sprite;
}

}  // namespace

// Constructor and destructor are defined here because catchAll_ points to a type the header only
// declares, and releasing it needs the full definition.
DictScene::DictScene() = default;

DictScene::~DictScene() = default;

engine::Scene* DictScene::createScene() {
    auto* layer = new DictScene();
    return sceneWithLayer(layer, layer->setUp());
}

bool DictScene::setUp() {
    if (!init()) return false;
    // The screen creates the word engine when no match holds one, and leaves it alive.
    WordHelper::getInstance();
    // The order of -1 keeps the background behind everything added later with the default order.
    addChild(engine::LayerColor::create(kBackground, kScreenWidth, visibleHeight_), -1);
    addHeader();
    addInput();
    // The field is still empty, so this first refresh brings up the help texts; until it runs the
    // content area is blank.
    updateContent();

    engine::UserDefault::getInstance()->setBoolForKey(keys::DICT_OPENED, true);
    game_->scheduleUserDefaultFlush();
    PCTrackEvent("Dictionary Opened", "");
    scheduleOnce([this](float) { textField_->attachWithIME(); }, kAttachDelay, kAttachKey);
    return true;
}

void DictScene::addHeader() {
    const float height = screenType_ == kTallScreenType ? kTallHeaderHeight : kHeaderHeight;
    auto* header = engine::LayerColor::create(kRed, kScreenWidth, height);
    header->setPosition(0, visibleHeight_ - height);
    addChild(header);
    VLabel* title = VLabel::create(kTitle, kTitleSize, true);
    title->setPosition(kCentreX, kHeaderRowY);
    header->addChild(title);
    for (auto [picture, x, tag] : {std::tuple(kClosePicture, kCloseX, kCloseTag),
                                   std::tuple(kInvitePicture, kInviteX, kInviteTag)}) {
        engine::Sprite* button = frameAt(picture, x, kHeaderRowY, tag);
        header->addChild(button);
        buttons_.pushBack(button);
    }
}

void DictScene::addInput() {
    // With a visible height of 1200 the box's centre is at 980 on an ordinary screen and at 930 on
    // a tall one.
    const float y =
        visibleHeight_ - (screenType_ == kTallScreenType ? kTallInputBelowTop : kInputBelowTop);
    // The search button sits on the input box's right end and wins the taps there.
    engine::Sprite* search = frameAt(kSearchPicture, kInputRight, y, kSearchTag);
    engine::Sprite* input = frameAt(kInputPicture, kInputRight, y, kInputTag);
    // Anchored at its right middle, the box reaches left from x = 650, the point where the search
    // button is placed.
    input->setAnchorPoint(engine::Vec2(1, 0.5f));
    addChild(input);
    addChild(search);
    buttons_.pushBack(search);
    buttons_.pushBack(input);

    textField_ = engine::TextField::create(kPlaceholder, kFieldFont, kFieldSize);
    textField_->setTextColor(kBlackText);
    textField_->setAnchorPoint(engine::Vec2(0, 0.5f));
    textField_->setContentSize(input->getContentSize());
    textField_->setPosition(kFieldX, y);
    // The delegate calls turn typing into refreshes; without them the list would not follow the
    // text.
    textField_->setDelegate(this);
    addChild(textField_);

    content_ = engine::Node::create();
    // The area reaches from the screen's bottom to 100 units below the box's centre, so a centre
    // at 980 gives a height of 880. The clamp keeps a very short screen from producing a negative
    // height.
    content_->setContentSize(engine::Size(kScreenWidth, std::max(0.0f, y - kContentGap)));
    content_->setName(kContentName);
    addChild(content_);

    // Made once and put back into the content area with each no-match panel.
    submit_ = frameAt(kSubmitPicture, kCentreX, 0, kSubmitTag);
    // Listed once here and not in populateNoMatch(), which can run many times and would list it
    // again.
    buttons_.pushBack(submit_);
}

// For example, "He Llo" becomes "hello". Only the ASCII capitals change; other bytes, including
// those of multi-byte characters, pass through, so the length that callers test is in bytes.
std::string DictScene::getCurrentValueStr() const {
    std::string query;
    for (const char c : textField_->getString()) {
        if (c == ' ') continue;
        query += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return query;
}

// Each call queues its own refresh and cancels none, so fast typing runs several in turn, each
// reading the field afresh.
void DictScene::updateContent() {
    textField_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kRefreshDelay), engine::CallFunc::create([this] { refresh(); })));
}

// Emptying the content first also detaches submit_, so no old panel survives whichever branch
// follows. A query that is a word but has no suggestions leaves the area empty.
void DictScene::refresh() {
    suggestions_.clear();
    content_->removeAllChildren();
    const std::string query = getCurrentValueStr();
    // The normalised text is written back, so the player sees exactly what is looked up.
    textField_->setString(query);
    if (query.empty()) {
        showHelp();
        return;
    }
    // The word engine loads a list only for a letter a to z; any other first character has none.
    WordHelper* words = WordHelper::getInstance();
    // The list has to be chosen before the two lookups below; the empty query has already
    // returned, so there is a first character to take.
    words->init(query.substr(0, 1), false, false);
    suggestions_ = words->getAutoSuggessions(query, kSuggestionCount);
    if (!suggestions_.empty()) {
        showSuggestions();
    } else if (!words->isExist(query)) {
        populateNoMatch();
    }
}

void DictScene::showHelp() {
    const float height = content_->getContentSize().height;
    for (auto [text, share] :
         {std::pair(kHelpFirst, kHelpFirstShare), std::pair(kHelpSecond, kHelpSecondShare)}) {
        VLabel* help = VLabel::create(text, kTextSize, true);
        help->setPosition(kCentreX, height * share);
        help->setName(kHelpName);
        content_->addChild(help);
    }
}

// In an area 880 high the words sit at 850, 730, 610 and so on, with their dividers at 800, 680
// and 560.
void DictScene::showSuggestions() {
    const float top = content_->getContentSize().height;
    float y = top - kFirstSuggestionBelowTop;
    for (const std::string& word : suggestions_) {
        VLabel* line = VLabel::create(word, kSuggestionSize, false);
        line->setAnchorPoint(engine::Vec2(0, 0.5f));
        line->setPosition(kSuggestionX, y);
        line->setName(kSuggestionName);
        content_->addChild(line);
        engine::Sprite* divider = engine::Sprite::createWithSpriteFrameName(kDividerPicture);
        divider->setPosition(kCentreX, y - kDividerBelow);
        content_->addChild(divider);
        y -= kSuggestionStep;
    }
}

// Selects the list again for the current first character instead of relying on the last refresh,
// which may still be waiting behind the newest keystroke.
bool DictScene::isWordValid() {
    const std::string query = getCurrentValueStr();
    if (query.size() < kShortestWord) return false;
    WordHelper* words = WordHelper::getInstance();
    words->init(query.substr(0, 1), false, false);
    return words->isExist(query);
}

// The clearing matters even when this panel is already up, as after two searches in a row: it
// detaches submit_, which can then be added again.
void DictScene::populateNoMatch() {
    content_->removeAllChildren();
    const float height = content_->getContentSize().height;
    for (auto [text, share] : {std::pair(kNoMatchFirst, kNoMatchFirstShare),
                               std::pair(kNoMatchSecond, kNoMatchSecondShare)}) {
        VLabel* line = VLabel::create(text, kTextSize, true);
        line->setPosition(kCentreX, height * share);
        line->setName(kNoMatchName);
        content_->addChild(line);
    }
    // Only the height is set; the horizontal centre was fixed when addInput() made the button.
    submit_->setPositionY(height * kSubmitShare);
    content_->addChild(submit_);
}

// Returning true from onTouchBegan claims the touch, which is what makes its end arrive at
// onTouchEnded and close the keyboard.
void DictScene::onEnter() {
    VLayer::onEnter();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { closeKeyboard(); };
    // A listener with a fixed priority is not tied to a node's life, so catchAll_ keeps it for
    // onExit() to remove; left registered, its lambda could use a destroyed layer.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        listener, kCatchAllPriority);
    catchAll_ = listener;
}

void DictScene::onExit() {
    if (catchAll_) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(catchAll_.get());
        catchAll_ = nullptr;
    }
    VLayer::onExit();
}

void DictScene::closeKeyboard() {
    if (textField_->isAttachedWithIME()) textField_->detachWithIME();
}

void DictScene::onClick(engine::Ref* ref) {
    switch (static_cast<engine::Node*>(ref)->getTag()) {
        case kCloseTag:
            onBackButtonPressed();
            break;
        case kInviteTag:
            game_->playSound(kClickSound);
            PCInviteFriends();
            break;
        case kInputTag:
            textField_->attachWithIME();
            break;
        case kSearchTag:
            game_->playSound(kClickSound);
            closeKeyboard();
            // A valid word leaves the content as it is. An empty or one-letter query also counts
            // as invalid and brings up the panel, whose submit button then turns it down.
            if (!isWordValid()) populateNoMatch();
            break;
        case kSubmitTag:
            submit();
            break;
        default:
            break;
    }
}

void DictScene::submit() {
    game_->playSound(kClickSound);
    const std::string query = getCurrentValueStr();
    if (query.size() < kShortestWord) {
        // Nothing was sent, so nothing may be reported as sent.
        engine::Device::showMessageBox(kTooShort, kMessageTitle);
        return;
    }
    // The query is a copy, so emptying the field does not change what is sent; the refresh then
    // finds no text and puts the help back.
    textField_->setString("");
    updateContent();
    PCNotifyWord(query.c_str());
    engine::Device::showMessageBox(kSubmitted, kMessageTitle);
}

// The header's close button takes this path too. The keyboard is detached first, while this screen
// is still the running one.
void DictScene::onBackButtonPressed() {
    closeKeyboard();
    game_->playSound(kClickSound);
    engine::Director::getInstance()->replaceScene(HomeScene::createScene(),
                                                  HomeScene::kFadeSeconds);
}

// The placeholder is blanked while the keyboard is attached; the detach handler puts it back.
bool DictScene::onTextFieldAttachWithIME(engine::TextField* sender) {
    sender->setPlaceHolder("");
    return false;
}

bool DictScene::onTextFieldDetachWithIME(engine::TextField* sender) {
    sender->setPlaceHolder(kPlaceholder);
    return false;
}

// Return works like the search button, but without the click sound and without closing the
// keyboard. The length is tested before the first character is read, and any other input queues a
// refresh.
bool DictScene::onTextFieldInsertText(engine::TextField*, const char* text, std::size_t length) {
    if (length > 0 && text[0] == '\n') {
        if (!isWordValid()) populateNoMatch();
        return false;
    }
    updateContent();
    return false;
}

// Deletions take the same delayed route, so emptying the field brings the help texts back.
bool DictScene::onTextFieldDeleteBackward(engine::TextField*, const char*, std::size_t) {
    updateContent();
    return false;
}

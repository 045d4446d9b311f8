#include "social/AddFriendDialog.h"

#include <algorithm>

#include "bridge/PlatformBridge.h"
#include "core/Avatar.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/JsonReader.h"
#include "engine/input/EditBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/Sprite.h"
#include "multiplayer/MultiPlayerMatchingScene.h"
#include "social/SocialHelper.h"

namespace {

const engine::Size kSize(790, 1230);
const engine::Vec2 kClosePosition(720, 1160);
const engine::Color3B kBlack(0, 0, 0);
const engine::Color3B kWhite(255, 255, 255);
constexpr const char* kTitle = "Invite a Friend";
constexpr float kTitleSize = 76;
const engine::Vec2 kTitlePosition(395, 1080);
constexpr const char* kPrompt = "Enter your Friends ID below";
constexpr float kPromptSize = 44;
const engine::Vec2 kPromptPosition(395, 980);
const engine::Size kBoxSize(153, 90);
constexpr float kBoxX[] = {197.5f, 395, 592.5f};
constexpr float kBoxY = 873.3f;
constexpr std::size_t kBoxDigits = 3;
constexpr std::size_t kNumberDigits = 9;
constexpr float kBoxTextSize = 50;
constexpr float kHyphenX[] = {296.25f, 493.75f};
const engine::Vec2 kPanelPosition(395, 40);
constexpr float kPanelTitleSize = 42;
constexpr float kOwnNumberSize = 66;
constexpr float kPanelTitleRise = 0.78f;
constexpr float kOwnNumberRise = 0.52f;
constexpr float kShareRise = 0.22f;

// The result view.
constexpr const char* kDot = "searching_ellipse.png";
constexpr float kDotShares[] = {0.46f, 0.50f, 0.54f};
constexpr float kDotY = 650;
constexpr float kDotStep = 0.1f;
constexpr float kDotLift = 30;
constexpr float kDotTime = 0.4f;
const engine::Vec2 kFoundAvatar(200, 620);
constexpr float kFoundTextX = 350;
constexpr float kFoundNameSize = 60;
constexpr float kFoundNameY = 690;
constexpr float kFoundNumberSize = 44;
constexpr float kFoundNumberY = 625;
const engine::Color3B kGrey(125, 125, 125);
const engine::Vec2 kChallengePosition(450, 560);
const engine::Vec2 kCancelPosition(590, 560);
constexpr float kFailedCancelScale = 1.5f;
constexpr float kFailedCancelY = 665;
constexpr float kFailedTextSize = 40;
constexpr float kFailedTextY = 585;

constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
constexpr const char* kNoNumber = "000000000";
constexpr float kFadeSeconds = 0.25f;
constexpr std::size_t kMaxRecordBytes = 64 * engine::JsonReader::kKiB;

VLabel* addLabel(engine::Node* parent, const std::string& text, float size, bool bold,
                 const engine::Color3B& colour, const engine::Vec2& position) {
    VLabel* label = VLabel::create(text, size, bold);
    label->setColor(colour);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string text(const rapidjson::Value& object, const char* key) {
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString()
                                                                    : "";
}

}  // namespace

std::string AddFriendDialog::s_UserID;
std::string AddFriendDialog::s_UserData;

AddFriendDialog* AddFriendDialog::createDialog(engine::LayerColor* overlay) {
    auto* dialog = new AddFriendDialog();
    return builtOrNull(dialog, dialog->build(overlay));
}

bool AddFriendDialog::build(engine::LayerColor* overlay) {
    if (!initWithOverlay(overlay)) return false;
    background_->setPreferredSize(kSize);
    const engine::Value& number =
        engine::valueForKey(game_->getUserData(), keys::USER_REFERENCE_NUMBER);
    ownNumber_ =
        VGame::getFormattedReferenceNumber(number.isNull() ? kNoNumber : number.asString());
    addButton(kClosePicture, kClosePosition, kCloseTag);
    addLabel(background_, kTitle, kTitleSize, false, kBlack, kTitlePosition);
    addLabel(background_, kPrompt, kPromptSize, false, kBlack, kPromptPosition);
    for (int i = 0; i < 3; ++i) {
        engine::EditBox* box =
            engine::EditBox::create(kBoxSize, "input_round2.png", "input_round1.png");
        box->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        box->setPosition(kBoxX[i], kBoxY);
        box->setName(std::to_string(i + 1));
        box->setTag(kBoxTag);
        box->setMaxLength(kBoxDigits);
        box->setFont(VLabel::kRegularFont, kBoxTextSize);
        box->setFontColor(engine::Color4B(0, 0, 0, 255));
        box->setDelegate(this);
        background_->addChild(box);
        buttons_.pushBack(box);
        boxes_[i] = box;
    }
    for (float x : kHyphenX) {
        engine::Sprite* hyphen = engine::Sprite::createWithSpriteFrameName("hiphen.png");
        hyphen->setPosition(x, kBoxY);
        background_->addChild(hyphen);
    }
    resultView_ = engine::Layer::create();
    resultView_->setContentSize(kSize);
    background_->addChild(resultView_);

    engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName("settings-dialog-bottom.png");
    panel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    panel->setPosition(kPanelPosition);
    background_->addChild(panel);
    const engine::Size panelSize = panel->getContentSize();
    const float bottom = kPanelPosition.y;
    addLabel(background_, "YOUR USER ID", kPanelTitleSize, true, kWhite,
             engine::Vec2(kPanelPosition.x, bottom + panelSize.height * kPanelTitleRise));
    addLabel(background_, ownNumber_, kOwnNumberSize, true, kWhite,
             engine::Vec2(kPanelPosition.x, bottom + panelSize.height * kOwnNumberRise));
    addButton("send-id.png", engine::Vec2(kPanelPosition.x, bottom + panelSize.height * kShareRise),
              kShareTag);
    return true;
}

void AddFriendDialog::onClick(engine::Node* node) {
    switch (node->getTag()) {
        case kCloseTag:
            hide();
            break;
        case kShareTag:
            game_->playSound(kClickSound);
            PCSendIDToFriend(ownNumber_.c_str());
            PCTrackEvent("User ID Shared", "");
            break;
        case kBoxTag:
            if (!searching_) static_cast<engine::EditBox*>(node)->openKeyboard();
            break;
        case kChallengeTag:
            game_->playSound(kClickSound);
            SocialHelper::getInstance()->addToFriendsList(foundId_, foundName_);
            engine::Director::getInstance()->replaceScene(
                MultiPlayerMatchingScene::createSceneForChallenge(foundId_, foundName_, foundXp_,
                                                                  true),
                kFadeSeconds);
            PCTrackEvent("User ID Challenge", "");
            break;
        case kCancelTag:
            game_->playSound(kClickSound);
            showSearchResult(IDLE);
            break;
        default:
            break;
    }
}

void AddFriendDialog::onExit() {
    for (engine::EditBox* box : boxes_) {
        if (box && box->isEditing()) box->closeKeyboard();
    }
    VDialog::onExit();
}

void AddFriendDialog::editBoxTextChanged(engine::EditBox* editBox, const std::string& text) {
    if (text.size() < kBoxDigits) return;
    for (int i = 0; i < 3; ++i) {
        if (editBox != boxes_[i]) continue;
        if (i < 2) {
            boxes_[i + 1]->openKeyboard();
        } else {
            startSearch();
        }
        return;
    }
}

void AddFriendDialog::startSearch() {
    showSearchResult(SEARCHING);
    scheduleOnce([this](float) { search(); }, kSearchDelay, kSearchKey);
}

void AddFriendDialog::search() {
    const std::string number = boxes_[0]->getText() + boxes_[1]->getText() + boxes_[2]->getText();
    const engine::Value& own =
        engine::valueForKey(game_->getUserData(), keys::USER_REFERENCE_NUMBER);
    const std::string ownNumber = own.isNull() ? "" : own.asString();
    // Only a whole number of digits that is not the player's own goes to the host.
    if (number.size() != kNumberDigits || !allDigits(number) ||
        (ownNumber.size() == kNumberDigits && ownNumber == number)) {
        showSearchResult(IDLE);
        return;
    }
    searchedNumber_ = number;
    searching_ = true;
    PCSearchFriend(number.c_str());
}

void AddFriendDialog::onNewCustomEvent(std::string name) {
    if (!searching_) return;
    if (name == events::EVENT_PLAYER_DATA_UPDATED) {
        // Records of other players arrive too (friends' profiles, a restore): only the one
        // searched for answers the search.
        rapidjson::Document record;
        if (!engine::JsonReader::parse(s_UserData, kMaxRecordBytes, record) || !record.IsObject() ||
            text(record, "referenceNumber") != searchedNumber_) {
            return;
        }
        searching_ = false;
        // Kept now: later records of other players overwrite the last-record members.
        foundId_ = s_UserID;
        foundRecord_ = s_UserData;
        showSearchResult(FOUND);
    } else if (name == events::EVENT_SEARCH_FAILED) {
        searching_ = false;
        showSearchResult(NOT_FOUND);
    }
}

void AddFriendDialog::showSearchResult(int state) {
    state_ = state;
    for (int i = 0; i < 3; ++i) unschedule("anim" + std::to_string(i));
    resultView_->removeAllChildren();
    for (engine::Node* button : resultButtons_) buttons_.erase(button);
    resultButtons_.clear();
    const auto addResultButton = [this](const char* picture, int tag, const engine::Vec2& at) {
        engine::Sprite* button = engine::Sprite::createWithSpriteFrameName(picture);
        button->setPosition(at);
        button->setTag(tag);
        resultView_->addChild(button);
        buttons_.pushBack(button);
        resultButtons_.push_back(button);
        return button;
    };
    switch (state) {
        case SEARCHING:
            for (int i = 0; i < 3; ++i) {
                scheduleOnce(
                    [this, i](float) {
                        engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName(kDot);
                        dot->setPosition(kSize.width * kDotShares[i], kDotY);
                        dot->runAction(engine::RepeatForever::create(engine::Sequence::create(
                            engine::MoveBy::create(kDotTime, engine::Vec2(0, kDotLift)),
                            engine::MoveBy::create(kDotTime, engine::Vec2(0, -kDotLift)))));
                        resultView_->addChild(dot);
                    },
                    kDotStep * static_cast<float>(i), "anim" + std::to_string(i));
            }
            break;
        case FOUND:
            showFound();
            addResultButton("send_invite.png", kChallengeTag, kChallengePosition);
            addResultButton("search_cancel.png", kCancelTag, kCancelPosition);
            break;
        case NOT_FOUND:
            addResultButton("search_cancel.png", kCancelTag,
                            engine::Vec2(kSize.width / 2, kFailedCancelY))
                ->setScale(kFailedCancelScale);
            addLabel(resultView_, kNotFoundText, kFailedTextSize, false, kBlack,
                     engine::Vec2(kSize.width / 2, kFailedTextY));
            break;
        default:
            break;
    }
}

void AddFriendDialog::showFound() {
    rapidjson::Document record;
    int icon = 1;
    std::string number;
    if (engine::JsonReader::parse(foundRecord_, kMaxRecordBytes, record) && record.IsObject()) {
        if (record.HasMember("xp") && record["xp"].IsInt()) foundXp_ = record["xp"].GetInt();
        if (record.HasMember("icon") && record["icon"].IsInt()) icon = record["icon"].GetInt();
        foundName_ = VGame::getFormattedName(text(record, "name"));
        const std::string reference = text(record, "referenceNumber");
        if (!reference.empty()) number = VGame::getFormattedReferenceNumber(reference);
    }
    Avatar* avatar = Avatar::create(foundId_, foundXp_, icon);
    avatar->setDarkBackground();
    avatar->setPosition(kFoundAvatar);
    resultView_->addChild(avatar);
    for (const auto& [line, size, colour, y] :
         {std::tuple(foundName_, kFoundNameSize, kBlack, kFoundNameY),
          std::tuple(number, kFoundNumberSize, kGrey, kFoundNumberY)}) {
        VLabel* label =
            addLabel(resultView_, line, size, true, colour, engine::Vec2(kFoundTextX, y));
        label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    }
}

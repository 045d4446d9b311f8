#include "frontend/ChooseAvatarScene.h"

#include <cstdio>
#include <string>

#include "core/FileNameCheck.h"
#include "core/GameKeys.h"
#include "core/ImageMasker.h"
#include "core/LayerScene.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/base/Value.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture2D.h"
#include "frontend/HomeScene.h"
#include "multiplayer/MultiPlayerStageScene.h"

namespace {

constexpr float kWidth = 800;
const engine::Color4B kBackground(45, 48, 71, 255);
constexpr float kHeaderHeight = 180;
constexpr float kCloseDrop = 70;
constexpr float kCloseX = 730;
constexpr const char* kTitle = "Choose Your Avatar";
constexpr float kTitleSize = 60;
const engine::Color3B kTitleColour(255, 255, 255);
constexpr float kTitleHeight = 0.25f;  // of the header's height

constexpr float kListWidth = 700;
constexpr float kListGap = 30;  // between the list's top and the header
constexpr float kListHeight = 3740;
constexpr float kLeftColumnX = 200;
constexpr float kRightColumnX = 500;
constexpr float kRowTop = 3840;
constexpr float kRowPitch = 280;
constexpr float kPictureScale = 1.1f;

constexpr int kFirstAvatar = 1;
constexpr const char* kPhotoFolder = "avatars/";
constexpr const char* kPhotoExtension = ".jpg";
constexpr const char* kMask = "icons/avatar_mask.png";

std::string iconFile(int avatar) {
    char name[32];
    std::snprintf(name, sizeof name, ChooseAvatarScene::kIconFormat, avatar);
    return name;
}

// The player's own downloaded picture, or "" when there is none to show.
std::string ownPictureFile() {
    const std::string id =
        engine::valueForKey(VGame::getInstance()->getUserData(), keys::USER_ID).asString();
    if (!FileNameCheck::isPlainFileName(id)) return "";
    auto* files = engine::FileUtils::getInstance();
    const std::string file = files->writableFilePath(kPhotoFolder + id + kPhotoExtension);
    return files->isFileExist(file) ? file : "";
}

}  // namespace

engine::Scene* ChooseAvatarScene::createScene() {
    auto* layer = new ChooseAvatarScene();
    return sceneWithLayer(layer, layer->setUp());
}

bool ChooseAvatarScene::setUp() {
    if (!init()) return false;
    const float header = kHeaderHeight * uiScale_;
    addChild(engine::LayerColor::create(kBackground, kWidth, visibleHeight_));
    scroll_ =
        engine::ScrollView::create(engine::Size(kListWidth, visibleHeight_ - header - kListGap));
    scroll_->setPosition((kWidth - kListWidth) / 2, 0);
    scroll_->setBounceEnabled(true);
    scroll_->setInnerContainerSize(engine::Size(kListWidth, kListHeight));
    addChild(scroll_);
    addHeader(header);
    addGrid();
    return true;
}

void ChooseAvatarScene::addHeader(float height) {
    auto* header = engine::LayerColor::create(kBackground, kWidth, height);
    header->setPosition(0, visibleHeight_ - height);
    addChild(header);
    engine::Sprite* close = engine::Sprite::createWithSpriteFrameName(kClosePicture);
    close->setPosition(kCloseX, height - kCloseDrop);
    close->setTag(kCloseTag);
    header->addChild(close);
    buttons_.pushBack(close);
    VLabel* title = VLabel::create(kTitle, kTitleSize * uiScale_, true);
    title->setColor(kTitleColour);
    title->setPosition(kWidth / 2, height * kTitleHeight);
    header->addChild(title);
}

void ChooseAvatarScene::addGrid() {
    int selected = game_->getSelectedAvatar();
    if (selected < kFirstAvatar || selected > kAvatarCount) selected = kFirstAvatar;
    const std::string own = ownPictureFile();
    ownPicture_ = !own.empty();
    engine::Node* list = scroll_->getInnerContainer();
    for (int i = kFirstAvatar; i <= kAvatarCount; ++i) {
        const engine::Vec2 at(i % 2 == 1 ? kLeftColumnX : kRightColumnX,
                              kRowTop - kRowPitch * ((i + 1) / 2));
        engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName(kFramePicture);
        frame->setPosition(at);
        frame->setTag(i);
        frame->setOpacity(i == selected ? kShownFrameOpacity : kHiddenFrameOpacity);
        if (i == selected) selectedFrame_ = frame;
        list->addChild(frame);
        frameTaps_.add(frame);
        frames_[i - 1] = frame;

        engine::Sprite* picture =
            i == kFirstAvatar && ownPicture_
                ? engine::Sprite::createWithTexture(ImageMasker::getMaskedRoundSprite(own, kMask))
                : engine::Sprite::create(iconFile(i));
        picture->setScale(kPictureScale);
        picture->setPosition(at);
        list->addChild(picture);
        pictures_[i - 1] = picture;
    }
}

void ChooseAvatarScene::onEnter() {
    VLayer::onEnter();
    frameTaps_.attach(scroll_, [this](engine::Node* frame) { select(frame); });
}

void ChooseAvatarScene::onExit() {
    VLayer::onExit();
    frameTaps_.detach();
}

void ChooseAvatarScene::onClick(engine::Ref* node) {
    if (static_cast<engine::Node*>(node)->getTag() == kCloseTag) onBackButtonPressed();
}

void ChooseAvatarScene::select(engine::Node* frame) {
    if (selectedFrame_) selectedFrame_->setOpacity(kHiddenFrameOpacity);
    frame->setOpacity(kShownFrameOpacity);
    selectedFrame_ = static_cast<engine::Sprite*>(frame);
    game_->setSelectedAvatar(frame->getTag());
    // The cloud record carries the avatar.
    game_->saveUserData(true);
    game_->playSound(kClickSound);
}

void ChooseAvatarScene::onBackButtonPressed() {
    game_->playSound(kClickSound);
    engine::Director::getInstance()->replaceScene(MultiPlayerStageScene::createScene(false),
                                                  HomeScene::kFadeSeconds);
}

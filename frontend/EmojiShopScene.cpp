#include "frontend/EmojiShopScene.h"

#include <algorithm>

#include "core/Avatar.h"
#include "core/LayerScene.h"
#include "core/SoundPlayer.h"
#include "core/VLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/Sprite.h"
#include "frontend/HomeScene.h"
#include "multiplayer/MultiPlayerStageScene.h"

namespace {

constexpr float kWidth = 800;
const engine::Color4B kBackground(75, 39, 0, 255);
const engine::Color3B kBrown(75, 39, 0);
const engine::Color3B kWhite(255, 255, 255);

// The header's height is this times the UI scale; on the tallest screens its pictures sit a
// little lower.
constexpr float kHeaderHeight = 680;
constexpr float kTallScreenDrop = 30;
const engine::Color4B kHeaderColour(254, 221, 36, 255);
constexpr const char* kClosePicture = "emoji-shop-close.png";
constexpr float kCloseX = 740;
constexpr float kCloseBelowTop = 60;
constexpr const char* kPreviewPicture = "emoji-shop-you.png";
constexpr float kPreviewHeight = 0.71f;
constexpr const char* kTitle = "Emoji Shop";
constexpr float kTitleSize = 90;
constexpr float kTitleHeight = 0.38f;
constexpr const char* kHelp = "Tap an emoji to see it in action!";
constexpr float kHelpSize = 28;
constexpr float kHelpHeight = 0.16f;
constexpr float kPreviewScale = 0.9f;

constexpr float kListOverlap = 10;  // the list reaches under the header
constexpr float kMinListHeight = 1340;
constexpr float kListTopGap = 20;
constexpr const char* kHighlight = "emoji-shop-rounded.png";
const engine::Vec2 kHighlightPosition(-4, 160);
constexpr const char* kTick = "emoji-shop-tick.png";
const engine::Vec2 kTickPosition(700, 250);
constexpr const char* kSelect = "emoji-shop-select.png";
const engine::Vec2 kSelectPosition(680, 250);
constexpr float kRowTitleSize = 60;
const engine::Vec2 kRowTitlePosition(45, 250);
constexpr const char* kDivider = "emoji-shop-divider.png";
const engine::Vec2 kDividerPosition(400, 0);
constexpr const char* kIconFolder = "emojis/";
constexpr const char* kIconName = "/icon";
constexpr const char* kIconExtension = ".png";
// Icons are drawn at half the content scale; the current row's a little smaller and closer.
constexpr float kIconScale = 0.5f;
constexpr float kCurrentIconScale = 0.9f;
constexpr float kIconPitch = 160;
constexpr float kIconOffset = -80;
constexpr float kIconY = 110;
constexpr float kCurrentIconPitch = 144;
constexpr float kCurrentIconOffset = -46;
constexpr float kCurrentIconY = 115;

constexpr int kFirstEmoji = 1;

float contentScale() {
    return engine::Director::getInstance()->getContentScaleFactor();
}

std::string iconFile(int pack, int emoji) {
    return kIconFolder + EmojiShopScene::EMOJIS[pack] + kIconName + std::to_string(emoji) +
           kIconExtension;
}

}  // namespace

const std::array<std::string, VGame::kEmojiPackCount>& EmojiShopScene::EMOJIS = Avatar::EMOJI_PACKS;
const std::array<std::string, VGame::kEmojiPackCount> EmojiShopScene::EMOJIS_TITLE = {
    "Default", "Tabby Mittens", "River Odadar", "Bot"};

engine::Scene* EmojiShopScene::createScene() {
    auto* layer = new EmojiShopScene();
    return sceneWithLayer(layer, layer->setUp());
}

EmojiShopScene::~EmojiShopScene() {
    // The sound may outlive the screen; its end must not reach a screen that is gone.
    if (previewSound_ != VGame::kNoSound)
        SoundPlayer::get()->setFinishCallback(previewSound_, nullptr);
}

bool EmojiShopScene::setUp() {
    if (!init()) return false;
    const float header = kHeaderHeight * uiScale_;
    const float drop = screenType_ == 0 ? kTallScreenDrop : 0;
    addChild(engine::LayerColor::create(kBackground, kWidth, visibleHeight_));
    list_ =
        engine::ScrollView::create(engine::Size(kWidth, visibleHeight_ - header + kListOverlap));
    list_->setBounceEnabled(true);
    addChild(list_);
    populateItems();
    addHeader(header, drop);
    previewEmoji(currentPack(), kFirstEmoji);
    return true;
}

void EmojiShopScene::addHeader(float height, float drop) {
    auto* header = engine::LayerColor::create(kHeaderColour, kWidth, height);
    header->setPosition(0, visibleHeight_ - height);
    addChild(header);

    engine::Sprite* close = engine::Sprite::createWithSpriteFrameName(kClosePicture);
    close->setPosition(kCloseX, height - kCloseBelowTop - drop);
    close->setTag(kCloseTag);
    header->addChild(close);
    buttons_.pushBack(close);

    previewArea_ = engine::Sprite::createWithSpriteFrameName(kPreviewPicture);
    previewArea_->setPosition(kWidth / 2, kPreviewHeight * height - drop);
    previewArea_->setScale(uiScale_);
    header->addChild(previewArea_);

    for (const auto& [text, size, bold, y] : {std::tuple(kTitle, kTitleSize, true, kTitleHeight),
                                              std::tuple(kHelp, kHelpSize, false, kHelpHeight)}) {
        VLabel* label = VLabel::create(text, size * uiScale_, bold);
        label->setColor(kBrown);
        label->setPosition(kWidth / 2, y * height);
        header->addChild(label);
    }
}

int EmojiShopScene::currentPack() const {
    const int pack = game_->getCurrentEmojiPack();
    return pack >= 0 && pack < VGame::kEmojiPackCount ? pack : 0;
}

void EmojiShopScene::populateItems() {
    const float height = std::max(list_->getContentSize().height, kMinListHeight);
    engine::Node* inner = list_->getInnerContainer();
    if (inner->getChildren().empty()) {
        list_->setInnerContainerSize(engine::Size(kWidth, height));
    } else {
        inner->removeAllChildren();
    }
    taps_.clear();
    const int current = currentPack();
    for (int pack = 0; pack < VGame::kEmojiPackCount; ++pack) {
        addRow(pack, current, height - kListTopGap - (pack + 1) * kRowHeight);
    }
}

void EmojiShopScene::addRow(int pack, int current, float y) {
    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(kWidth, kRowHeight));
    row->setPosition(0, y);
    row->setTag(pack);
    list_->getInnerContainer()->addChild(row);

    const bool chosen = pack == current;
    if (chosen) {
        engine::Sprite* highlight = engine::Sprite::createWithSpriteFrameName(kHighlight);
        highlight->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
        highlight->setPosition(kHighlightPosition);
        row->addChild(highlight);
        engine::Sprite* tick = engine::Sprite::createWithSpriteFrameName(kTick);
        tick->setPosition(kTickPosition);
        tick->setName(kTickName);
        row->addChild(tick);
    } else {
        engine::Sprite* select = engine::Sprite::createWithSpriteFrameName(kSelect);
        select->setPosition(kSelectPosition);
        select->setTag(pack);
        select->setName(kSelectName);
        row->addChild(select);
        taps_.add(select);
    }
    VLabel* title = VLabel::create(EMOJIS_TITLE[pack], kRowTitleSize, true);
    title->setColor(chosen ? kBrown : kWhite);
    title->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
    title->setPosition(kRowTitlePosition);
    row->addChild(title);

    const float scale = kIconScale * contentScale() * (chosen ? kCurrentIconScale : 1);
    for (int emoji = kFirstEmoji; emoji <= VGame::kEmojisPerPack; ++emoji) {
        engine::Sprite* icon = engine::Sprite::create(iconFile(pack, emoji));
        icon->setScale(scale);
        icon->setPosition(chosen ? kCurrentIconPitch * emoji + kCurrentIconOffset
                                 : kIconPitch * emoji + kIconOffset,
                          chosen ? kCurrentIconY : kIconY);
        icon->setTag(pack * kCodeBase + emoji);
        row->addChild(icon);
        taps_.add(icon);
    }
    engine::Sprite* divider = engine::Sprite::createWithSpriteFrameName(kDivider);
    divider->setPosition(kDividerPosition);
    row->addChild(divider);
}

engine::Node* EmojiShopScene::getRow(int pack) const {
    return list_->getInnerContainer()->getChildByTag(pack);
}

void EmojiShopScene::onEnter() {
    VLayer::onEnter();
    taps_.attach(list_, [this](engine::Node* target) { onListTap(target); });
}

void EmojiShopScene::onExit() {
    VLayer::onExit();
    taps_.detach();
}

void EmojiShopScene::onListTap(engine::Node* target) {
    game_->playSound(kClickSound);
    const int tag = target->getTag();
    if (target->getName() == kSelectName) {
        game_->setCurrentEmojiPack(tag);
        // The rows are rebuilt, the tapped button with them; it is not touched again.
        populateItems();
    } else {
        previewEmoji(tag / kCodeBase, tag % kCodeBase);
    }
}

void EmojiShopScene::previewEmoji(int pack, int emoji) {
    if (previewSound_ == VGame::kNoSound) {
        const int id = game_->playSound(game_->getEmojiSound(pack, emoji));
        if (id != VGame::kNoSound) {
            previewSound_ = id;
            SoundPlayer::get()->setFinishCallback(id, [this] { previewSound_ = VGame::kNoSound; });
        }
    }
    previewArea_->removeAllChildren();
    engine::SkeletonNode* preview = Avatar::createEmojiAnimation(pack, emoji, kPreviewScale);
    const engine::Size area = previewArea_->getContentSize();
    preview->setPosition(area.width / 2, area.height / 2);
    previewArea_->addChild(preview);
}

engine::SkeletonNode* EmojiShopScene::getPreview() const {
    const auto& shown = previewArea_->getChildren();
    return shown.empty() ? nullptr : dynamic_cast<engine::SkeletonNode*>(shown.front());
}

void EmojiShopScene::onClick(engine::Ref* node) {
    if (static_cast<engine::Node*>(node)->getTag() == kCloseTag) onBackButtonPressed();
}

void EmojiShopScene::onBackButtonPressed() {
    game_->playSound(kClickSound);
    engine::Director::getInstance()->replaceScene(MultiPlayerStageScene::createScene(false),
                                                  HomeScene::kFadeSeconds);
}

// What the results screen shows: the background and its slab, the bottom band with the back
// button, the banner, both players, the positive button, the message line, the tip, the emoji
// row, the video offer and the hearts.
#include <algorithm>
#include <string>
#include <vector>

#include "bridge/PlatformBridge.h"
#include "core/Avatar.h"
#include "core/GameKeys.h"
#include "core/ScreenSetup.h"
#include "core/VGame.h"
#include "core/VLabel.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/SkeletonNode.h"
#include "engine/ui/Sprite.h"
#include "progression/GameCompletedLayout.h"
#include "progression/GameCompletedScene.h"

namespace layout = gamecompletedlayout;

namespace {

constexpr float kScreenWidth = 800;
constexpr std::uint8_t kOpaque = 255;
constexpr int kFullHeart = 100;
// A level of -1 from getLivesPercentage is drawn as a full heart; other levels go to the bar as
// they come, as a percentage.
constexpr int kShownAsFull = -1;
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kBlack(0, 0, 0);
const engine::Color4B kDark(layout::kDarkRed, layout::kDarkGreen, layout::kDarkBlue, kOpaque);
const engine::Color4B kBright(layout::kBrightRed, layout::kBrightGreen, layout::kBrightBlue,
                              kOpaque);

// Turns a layout time into the time an action gets. popIn applies it to its own delay, so callers
// hand popIn plain layout times; scaling those first would apply the factor twice.
float scaled(float seconds) {
    return seconds * layout::kTimeScale;
}

// The button, banner and avatars entries are multiplied by visibleHeight_ to give a y, while
// nameScale multiplies a font size.
const layout::Heights& heights(int screenType) {
    return ScreenSetup::byScreenType(layout::kHeights, screenType);
}

}  // namespace

// Grows a node from nothing to the scale it has at the moment of the call, running a little past
// it before settling. The final scale must therefore be set beforehand: a node set to 0.8 ends at
// 0.8, while a second call made when the scale is still 0 would take 0 as its goal.
void GameCompletedScene::popIn(engine::Node* node, float delay) {
    const float scale = node->getScale();
    node->setScale(0);
    node->runAction(engine::Sequence::create(
        engine::DelayTime::create(scaled(delay)),
        engine::EaseBackOut::create(engine::ScaleTo::create(scaled(layout::kPopTime), scale))));
}

// The lift for what is placed from the bottom edge: the band's height, the back button, the video
// offer, the tip, the emoji row and the hearts all add it. Only screen type 0 has one, so a new
// element down there needs base() too or it will sit too low on that type.
float GameCompletedScene::base() const {
    return screenType_ == 0 ? layout::kBaseOnFirstScreenType : 0;
}

// The full-screen layer and the slab take opposite colours, and playerPanelInFront_ swaps them. It
// also picks the edge the slab is hinged on, left when set and right otherwise.
void GameCompletedScene::addBackground() {
    const float height = visibleHeight_;
    addChild(
        engine::LayerColor::create(playerPanelInFront_ ? kDark : kBright, kScreenWidth, height),
        layout::kBackgroundZ);

    // The slab stands on one corner beyond the screen's edge and swings about it: clockwise after
    // a win, the other way after a loss.
    auto* slab = engine::LayerColor::create(playerPanelInFront_ ? kBright : kDark,
                                            layout::kSlabWidth, height + layout::kSlabExtraHeight);
    slab->setName(kSlabName);
    // Makes setPosition place the anchor point, which is also the point the rotation turns about.
    // The corner chosen below is thus both the slab's position and its hinge.
    slab->setIgnoreAnchorPointForPosition(false);
    const float top = height + layout::kSlabPivotBeyondEdge;
    const float bottom = -layout::kSlabPivotBeyondEdge;
    // The corner and the direction of the swing belong together. A win turns clockwise about the
    // top left or bottom right corner, a loss the other way about the bottom left or top right, so
    // in all four cases the slab's far end swings out past the hinged edge. Changing one without
    // the other would sweep the slab across the screen.
    if (playerPanelInFront_) {
        slab->setAnchorPoint(engine::Vec2(0, won_ ? 1.0f : 0.0f));
        slab->setPosition(0, won_ ? top : bottom);
    } else {
        slab->setAnchorPoint(engine::Vec2(1, won_ ? 0.0f : 1.0f));
        slab->setPosition(kScreenWidth, won_ ? bottom : top);
    }
    const float direction = won_ ? 1.0f : -1.0f;
    const float swing =
        ScreenSetup::byScreenType(layout::kSlabAngle, screenType_) + layout::kSlabOverswing;
    // The first turn goes too far by kSlabOverswing and the second takes that back, so the slab
    // rests at the angle for its screen type. With an angle of 10 and an overswing of 3, say, it
    // turns 13 and then returns 3.
    slab->runAction(engine::Sequence::create(
        engine::RotateBy::create(scaled(layout::kSlabSwingTime), direction * swing),
        engine::RotateBy::create(scaled(layout::kSlabSettleTime),
                                 -direction * layout::kSlabOverswing)));
    addChild(slab, layout::kSlabZ);
}

// Shows one of two offer pictures in turn, using a stored count that goes up by one with each
// offer added. An odd count gives the first picture: a stored 3 shows the first and leaves 4, so
// the next offer shows the second.
void GameCompletedScene::addVideoOffer() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const int count = store->getIntegerForKey(kVideoCountKey, kFirstVideoCount);
    store->setIntegerForKey(kVideoCountKey, count + 1);
    game_->scheduleUserDefaultFlush();

    const bool first = count % 2 != 0;
    engine::Sprite* offer = engine::Sprite::createWithSpriteFrameName(
        first ? layout::kFirstOfferPicture : layout::kSecondOfferPicture);
    offer->setName(first ? kFirstOfferName : kSecondOfferName);
    // Both pictures carry the same tag, so only the name tells which of them was tapped.
    offer->setTag(kVideoTag);
    // Unlike the other sprites here, the offer is placed by its lower left corner, so a picture of
    // another size would grow up and to the right.
    offer->setAnchorPoint(engine::Vec2(0, 0));
    offer->setPosition(layout::kOfferX, base() + layout::kOfferAboveBase);
    offer->setOpacity(0);
    offer->runAction(
        engine::Sequence::create(engine::DelayTime::create(scaled(layout::kOfferDelay)),
                                 engine::FadeTo::create(scaled(layout::kOfferFadeTime), kOpaque)));
    addChild(offer, layout::kContentZ);
    buttons_.pushBack(offer);
}

// The band's height includes base(), so the white reaches the bottom edge on the raised screen
// type as well. It starts its full height below the screen and rises to 0, while the back button
// is a child of the scene and pops in at its own place.
void GameCompletedScene::addBand() {
    const float height = base() + layout::kBandHeight;
    auto* band =
        engine::LayerColor::create(engine::Color4B(255, 255, 255, kOpaque), kScreenWidth, height);
    band->setName(kBandName);
    band->setPosition(0, -height);
    band->runAction(engine::EaseBackOut::create(
        engine::MoveTo::create(scaled(layout::kBandRiseTime), engine::Vec2(0, 0))));
    addChild(band, layout::kBandZ);

    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName(layout::kBackPicture);
    back->setName(kBackName);
    back->setTag(kBackTag);
    back->setPosition(layout::kBackX, base() + layout::kBackAboveBase);
    popIn(back, layout::kBackDelay);
    addChild(back, layout::kContentZ);
    buttons_.pushBack(back);
}

// Centres the tip in the gap between the band and the positive button, so addPositiveButton must
// have run before. With the band's top at 300 and a button 120 high centred at 500, the gap ends
// at 440 and the tip stands at 370.
void GameCompletedScene::addTip() {
    engine::Sprite* tip = engine::Sprite::createWithSpriteFrameName(layout::kTipPicture);
    tip->setName(kTipName);
    const float bandTop = base() + layout::kBandHeight;
    // The content size leaves out the node's scale, so the height is right even though popIn has
    // just set the button's scale to 0.
    const float buttonBottom = positive_->getPositionY() - positive_->getContentSize().height / 2;
    tip->setPosition(layout::kTipX, (bandTop + buttonBottom) / 2);
    tip->setVisible(false);
    tip->runAction(engine::Sequence::create(engine::DelayTime::create(scaled(layout::kTipDelay)),
                                            engine::Show::create()));
    addChild(tip, layout::kContentZ);
}

// Sets positive_, which addTip and addMessage measure, so it has to come before both. The label
// starts empty and exists before setPositive is called with the text and tag: a rematch after any
// online game, otherwise continue after a win and retry after a loss.
void GameCompletedScene::addPositiveButton() {
    positive_ = engine::Sprite::createWithSpriteFrameName(layout::kPositivePicture);
    positive_->setName(kPositiveName);
    positive_->setPosition(layout::kCentreX, visibleHeight_ * heights(screenType_).button);
    positiveLabel_ = VLabel::create(
        "", ScreenSetup::byScreenType(layout::kPositiveLabelSize, screenType_) * uiScale_, true);
    positiveLabel_->setColor(kBlack);
    const engine::Size size = positive_->getContentSize();
    positiveLabel_->setPosition(size.width * layout::kPositiveLabelX,
                                size.height * layout::kPositiveLabelY);
    // As a child of the button the label pops in with it, and its position is a share of the
    // picture's size.
    positive_->addChild(positiveLabel_);
    if (online_) {
        setPositive(kRematchLabel, kRematchTag);
    } else {
        setPositive(won_ ? kContinueLabel : kRetryLabel, won_ ? kContinueTag : kRetryTag);
    }
    popIn(positive_, layout::kPositiveDelay);
    addChild(positive_, layout::kContentZ);
    buttons_.pushBack(positive_);
}

// Besides building the banner this starts the win or lose sound, so the call also decides when the
// result is heard. The banner falls from kBannerDrop above its place and bounces there.
void GameCompletedScene::addBanner() {
    game_->playSound(won_ ? layout::kWinSound : layout::kLoseSound);
    const float y = visibleHeight_ * heights(screenType_).banner;
    engine::Sprite* banner =
        engine::Sprite::createWithSpriteFrameName(won_ ? layout::kWonBanner : layout::kLostBanner);
    banner->setName(kBannerName);
    banner->setPosition(layout::kCentreX, y + layout::kBannerDrop);
    banner->runAction(engine::EaseBounceOut::create(engine::MoveTo::create(
        scaled(layout::kBannerDropTime), engine::Vec2(layout::kCentreX, y))));
    addChild(banner, layout::kContentZ);

    // The win slides in from the right, the loss from the left.
    engine::Sprite* text =
        engine::Sprite::createWithSpriteFrameName(won_ ? layout::kWonText : layout::kLostText);
    text->setName(kBannerTextName);
    const float textY = y - layout::kBannerTextBelow;
    // The text waits off centre until its delay is over. With a centre of 400 and a slide of 700,
    // for example, it starts at 1100 after a win and at -300 after a loss.
    text->setPosition(layout::kCentreX + (won_ ? 1 : -1) * layout::kBannerTextSlide, textY);
    text->runAction(engine::Sequence::create(
        engine::DelayTime::create(scaled(layout::kBannerTextDelay)),
        engine::EaseBackOut::create(engine::MoveTo::create(
            scaled(layout::kBannerTextTime), engine::Vec2(layout::kCentreX, textY)))));
    addChild(text, layout::kContentZ);
}

// Builds the two players and the sign midway between them. Each player takes two places in the
// popping order, so the player has 0 and 1, the opponent 2 and 3; the sign pops together with the
// player's avatar.
void GameCompletedScene::addPlayers() {
    const engine::ValueMap& record = game_->getUserData();
    const float y = visibleHeight_ * heights(screenType_).avatars;
    const float playerX = won_ ? layout::kWonPlayerX : layout::kLostPlayerX;
    const float opponentX = won_ ? layout::kWonOpponentX : layout::kLostOpponentX;

    std::string name =
        VGame::getFormattedName(engine::valueForKey(record, keys::USER_NAME).asString());
    // Tested after formatting, so a name that the formatting leaves empty gets the fallback too.
    if (name.empty()) name = layout::kPlayerFallbackName;
    playerAvatar_ = addPlayer(Avatar::create(engine::valueForKey(record, keys::USER_ID).asString(),
                                             engine::valueForKey(record, keys::USER_XP).asInt(),
                                             game_->getSelectedAvatar()),
                              name, won_, playerX, y, kPlayerAvatarName, kPlayerNameName, 0);
    // addPlayer returns only the avatar, so the label is fetched by the name addPlayer gave it.
    // The cast holds because that child is created there as a VLabel; addMessage needs both
    // labels.
    playerName_ = static_cast<VLabel*>(getChildByName(kPlayerNameName));

    Avatar* opponent = Avatar::create(map_.opponentId(), map_.opponentXp(), map_.opponentIcon());
    if (const std::optional<std::string> picture = map_.opponentAvatar()) {
        opponent->setIconTexture(*picture);
    }
    opponentAvatar_ = addPlayer(opponent, map_.opponentName(), !won_, opponentX, y,
                                kOpponentAvatarName, kOpponentNameName, 2);
    opponentName_ = static_cast<VLabel*>(getChildByName(kOpponentNameName));

    engine::Sprite* versus = engine::Sprite::createWithSpriteFrameName(layout::kVersusPicture);
    versus->setName(kVersusName);
    versus->setPosition((playerX + opponentX) / 2, y);
    popIn(versus, layout::kFirstPopDelay);
    addChild(versus, layout::kContentZ);
}

// Adds an avatar and the name below it, popping at places order and order + 1, and hands the same
// avatar back. The winner's avatar keeps full size and the loser's is scaled down; this has to
// happen before popIn, which reads the scale as its goal.
Avatar* GameCompletedScene::addPlayer(Avatar* avatar, const std::string& name, bool winner, float x,
                                      float y, const char* avatarName, const char* labelName,
                                      int order) {
    avatar->setName(avatarName);
    avatar->setPosition(x, y);
    avatar->setScale(winner ? 1.0f : layout::kLoserScale);
    popIn(avatar, layout::kFirstPopDelay + layout::kPopInterval * static_cast<float>(order));
    addChild(avatar, layout::kContentZ);

    VLabel* label = VLabel::create(name,
                                   (winner ? layout::kWinnerNameSize : layout::kLoserNameSize) *
                                       heights(screenType_).nameScale,
                                   true);
    label->setName(labelName);
    label->setColor(kWhite);
    label->setPosition(x, y - layout::kNameBelowAvatar);
    const float width = label->getContentSize().width;
    // Long names are shrunk to fit and short ones are not enlarged: with a limit of 250, a label
    // 500 wide gets scale 0.5. An empty name has no width and never reaches the division.
    if (width > layout::kNameWidth) label->setScale(layout::kNameWidth / width);
    popIn(label, layout::kFirstPopDelay + layout::kPopInterval * static_cast<float>(order + 1));
    addChild(label, layout::kContentZ);
    return avatar;
}

// Centres the message between the top of the positive button and the names, so addPositiveButton
// and addPlayers must both have run. With the button's top at 560 and the names ending at 700 and
// 690, it stands at 625.
void GameCompletedScene::addMessage() {
    message_ = VLabel::create("", layout::kMessageSize * uiScale_, false);
    message_->setName(kMessageName);
    message_->setColor(kWhite);
    message_->setMaxLineWidth(layout::kMessageWidth);
    message_->setAlignment(engine::TextHAlignment::CENTER);
    const float buttonTop = positive_->getPositionY() + positive_->getContentSize().height / 2;
    // Both labels are centred at the same height but differ in font size, so the minimum picks the
    // taller one, whoever won. A name shrunk to fit still counts with its unscaled height, which
    // leaves the message slightly more room.
    const float namesBottom =
        std::min(playerName_->getPositionY() - playerName_->getContentSize().height / 2,
                 opponentName_->getPositionY() - opponentName_->getContentSize().height / 2);
    message_->setPosition(layout::kCentreX, (buttonTop + namesBottom) / 2);
    message_->setVisible(false);
    message_->runAction(engine::Sequence::create(
        engine::DelayTime::create(scaled(layout::kMessageDelay)), engine::Show::create()));
    addChild(message_, layout::kContentZ);
}

// Lays out one pack as a row of tappable emojis. An index outside the known packs falls back to
// pack 0, which also keeps the EMOJI_PACKS lookup in range.
void GameCompletedScene::addEmojiRow() {
    int pack = game_->getCurrentEmojiPack();
    if (pack < 0 || pack >= VGame::kEmojiPackCount) pack = 0;
    // The bot pack uses a single skeleton and tells its emojis apart by animation; the other packs
    // have a skeleton for each emoji, and all play the same animation.
    const bool bot = pack == Avatar::kBotPack;
    const layout::EmojiRow& row =
        screenType_ == layout::kSquarestScreenType ? layout::kSquarestEmojiRow : layout::kEmojiRow;
    const float y = base() + layout::kBandHeight + row.aboveBand;
    // The shadows are drawn for the usual row's size.
    const float shadowScale = row.scale / layout::kEmojiRow.scale;
    // The first emoji arrives last; the row starts to bob a little after it has.
    const float lastArrival =
        scaled(layout::kEmojiFirstDelay + layout::kEmojiDelayStep * (VGame::kEmojisPerPack - 1) +
               layout::kPopTime);
    for (int n = 1; n <= VGame::kEmojisPerPack; ++n) {
        const float x = row.firstX + row.pitch * static_cast<float>(n - 1);
        engine::Sprite* shadow =
            engine::Sprite::createWithSpriteFrameName(layout::kEmojiShadowPicture);
        shadow->setPosition(x, y - layout::kEmojiShadowBelow * shadowScale);
        shadow->setScale(shadowScale);
        addChild(shadow, layout::kContentZ);

        // The holder arrives and bobs; the emoji inside it jumps when tapped.
        engine::Node* holder = engine::Node::create();
        holder->setPosition(x, y);
        holder->setScale(row.scale);
        const std::string folder = std::string(layout::kEmojiFolder) + Avatar::EMOJI_PACKS[pack] +
                                   "/" + std::to_string(bot ? layout::kBotSkeleton : n) + "/";
        auto* emoji = engine::SkeletonNode::createWithFile(folder + "skeleton.json",
                                                           folder + "skeleton.atlas");
        emoji->setAnimation(0, bot ? layout::kBotAnimations[n - 1] : layout::kEmojiAnimation, true);
        emoji->setTag(kEmojiTag);
        // The tens carry the pack and the units the place in the row, so emoji 2 of pack 3 is
        // named 32. This reads back clearly only while a pack holds at most nine.
        emoji->setName(std::to_string(pack * 10 + n));
        holder->addChild(emoji);
        // The delay shrinks as n grows, so the row fills from right to left if the pitch is
        // positive. In a row of five, n = 1 would wait four steps and n = 5 none.
        popIn(holder,
              layout::kEmojiFirstDelay + layout::kEmojiDelayStep * (VGame::kEmojisPerPack - n));
        const float bob = n % 2 != 0 ? layout::kEmojiBobSlow : layout::kEmojiBobFast;
        // This runs alongside the pop, which is possible because one changes the position and the
        // other the scale. lastArrival is already scaled, while kEmojiBobStart and the bob times
        // are used as they stand.
        holder->runAction(engine::Sequence::create(
            engine::DelayTime::create(lastArrival + layout::kEmojiBobStart),
            engine::CallFunc::create([holder, bob] {
                // An endless action cannot be a step of a Sequence, so it is started from a
                // callback once the wait is over. The moves up and down cancel out, so the holder
                // does not drift.
                holder->runAction(engine::RepeatForever::create(engine::Sequence::create(
                    engine::EaseSineInOut::create(
                        engine::MoveBy::create(bob, engine::Vec2(0, layout::kEmojiBobHeight))),
                    engine::EaseSineInOut::create(
                        engine::MoveBy::create(bob, engine::Vec2(0, -layout::kEmojiBobHeight))))));
            })));
        addChild(holder, layout::kContentZ);
        // The emoji is registered rather than its holder, since the tag and the name are on the
        // emoji.
        buttons_.pushBack(emoji);
    }
}

// Redraws every heart from the current levels, and pops them in only on the first draw. A list of
// the wrong length is ignored before heartsDrawn_ is set, so the first usable one still gets the
// animation and the tap area.
void GameCompletedScene::updateHearts(float) {
    const std::vector<int> levels = game_->getLivesPercentage();
    if (levels.size() != static_cast<std::size_t>(VGame::kLifeSlots)) return;
    const bool first = !heartsDrawn_;
    heartsDrawn_ = true;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string name = kHeartPrefix + std::to_string(i);
        // The old heart goes first, taking its fill along as a child; otherwise each update would
        // stack another heart on the same spot.
        if (engine::Node* old = getChildByName(name)) old->removeFromParent();
        engine::Sprite* heart = engine::Sprite::createWithSpriteFrameName(layout::kHeartPicture);
        heart->setName(name);
        heart->setPosition(layout::kHeartsX + layout::kHeartsSpacing * static_cast<float>(i),
                           base() + layout::kHeartsAboveBase);
        auto* fill = engine::ProgressBar::create(
            engine::Sprite::createWithSpriteFrameName(layout::kHeartFillPicture));
        fill->setType(engine::ProgressBar::Type::BAR);
        // Pinned at the left edge and changing only in width, the bar fills from left to right: a
        // level of 40 shows the left 40 percent at full height.
        fill->setMidpoint(engine::Vec2(0, 0.5f));
        fill->setBarChangeRate(engine::Vec2(1, 0));
        fill->setPercentage(levels[i] == kShownAsFull ? kFullHeart : static_cast<float>(levels[i]));
        const engine::Size size = heart->getContentSize();
        fill->setPosition(size.width / 2, size.height / 2);
        heart->addChild(fill);
        if (first) {
            popIn(heart, layout::kHeartsDelay + layout::kHeartsDelayStep * static_cast<float>(i));
        }
        addChild(heart, layout::kContentZ);
    }
    if (first) addHeartsArea();
}

// One unseen node takes the taps for the whole row. The hearts are replaced at each update, so
// registering them would leave removed sprites in buttons_, while this area is added once and
// stays.
void GameCompletedScene::addHeartsArea() {
    engine::Node* area = engine::Node::create();
    area->setName(kHeartsAreaName);
    area->setTag(kHeartsTag);
    area->setContentSize(engine::Size(layout::kHeartsAreaWidth, layout::kHeartsAreaHeight));
    area->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The middle of the row: with five hearts, two spacings to the right of the first.
    area->setPosition(layout::kHeartsX + layout::kHeartsSpacing * (VGame::kLifeSlots - 1) / 2.0f,
                      base() + layout::kHeartsAboveBase);
    addChild(area, layout::kContentZ);
    buttons_.pushBack(area);
}

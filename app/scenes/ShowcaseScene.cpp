/*
 * Builds a single scene that shows the engine's drawing features side by side: sprites, a
 * nine-slice panel, labels, colour layers, clipping, progress bars and a render texture. Small
 * helpers make the shapes that are used more than once, and create places everything at fixed
 * positions. After that the scene changes only through its touch listener, which adds a marker for
 * each touch.
 */
#include "app/scenes/ShowcaseScene.h"

#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Label.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Sprite.h"

namespace scenes {

using namespace engine;

namespace {

const char* const kRegularFont = "fonts/MuseoSansRounded-900.ttf";
const char* const kBoldFont = "fonts/MuseoSansRounded-1000.ttf";
constexpr float kLabelSize = 56;
constexpr float kTurn = 90;
constexpr float kQuarter = 25;
constexpr float kHalf = 50;

// Layers normally take their position as the bottom-left corner; turning that off makes it the
// centre. A square of side 100 placed at (200, 300) then covers x 150 to 250 and y 250 to 350.
LayerColor* centredSquare(const Color4B& color, float side) {
    LayerColor* layer = LayerColor::create(color, side, side);
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return layer;
}

// Stencil and content both sit centred on the clip's origin. The plain form shows the content
// inside the stencil square, the inverted form only what reaches beyond it.
Node* clipped(const Vec2& centre, const Color4B& color, bool inverted) {
    ClippingNode* clip = ClippingNode::create(centredSquare(Color4B::WHITE, Showcase::kStencil));
    clip->setInverted(inverted);
    clip->setPosition(centre);
    clip->addChild(centredSquare(color, Showcase::kClipContent));
    return clip;
}

Sprite* quadrants(const Vec2& at) {
    Sprite* sprite = Sprite::create(Showcase::kQuadrants);
    sprite->setScale(Showcase::kSpriteScale);
    sprite->setPosition(at);
    return sprite;
}

void addTouchMarker(Scene* scene) {
    auto* listener = EventListenerTouchOneByOne::create();
    // The scene is captured as a raw pointer and is also the node the listener is registered with,
    // so it must be alive whenever this runs. Markers are not removed, so they pile up touch by
    // touch.
    listener->onTouchBegan = [scene](Touch* touch, Event*) {
        const Vec2 at = touch->getLocation();
        log("showcase: touch began at (%.0f, %.0f)", at.x, at.y);
        LayerColor* marker = centredSquare(Showcase::kMarkerColor, Showcase::kMarker);
        marker->setPosition(at);
        scene->addChild(marker, 1);
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          scene);
}

}  // namespace

Scene* Showcase::create() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground, kDesignSize.width, kDesignSize.height));

    scene->addChild(quadrants(kSprite));
    Sprite* flipped = quadrants(kFlippedSprite);
    flipped->setFlippedX(true);
    scene->addChild(flipped);
    Sprite* turned = quadrants(kTurnedSprite);
    turned->setRotation(kTurn);
    scene->addChild(turned);

    Sprite* placeholder = Sprite::create("1f62c.png");
    placeholder->setPosition(kPlaceholder);
    placeholder->setScale(0.5f);
    scene->addChild(placeholder);
    Sprite* unknown = Sprite::create("showcase-unknown.png");
    unknown->setPosition(kUnknown);
    scene->addChild(unknown);
    // The preferred size stretches the middle of the picture and leaves its corners unscaled,
    // which setScale would not.
    NineSliceSprite* panel = NineSliceSprite::create("dialog.png");
    panel->setPreferredSize(kNineSliceSize);
    panel->setColor(kNineSliceTint);
    panel->setPosition(kNineSlice);
    scene->addChild(panel);

    Label* regular = Label::createWithTTF("Regular", kRegularFont, kLabelSize);
    regular->setPosition(kRegularLabel);
    scene->addChild(regular);
    Label* bold = Label::createWithTTF("Bold", kBoldFont, kLabelSize);
    bold->setTextColor(Color4B(254, 221, 36, 255));
    bold->setPosition(kBoldLabel);
    scene->addChild(bold);

    // Placed by its bottom-left corner, unlike the centred squares, so the rectangle's origin can
    // be used as it is.
    LayerColor* half =
        LayerColor::create(kHalfLayerColor, kHalfLayer.size.width, kHalfLayer.size.height);
    half->setPosition(kHalfLayer.origin);
    scene->addChild(half);

    scene->addChild(clipped(kClipCentre, Color4B(0, 255, 0, 255), false));
    scene->addChild(clipped(kInvertedCentre, Color4B(0, 0, 255, 255), true));

    ProgressBar* radial = ProgressBar::create(Sprite::create(kQuadrants));
    radial->setPercentage(kQuarter);
    radial->setScale(kSpriteScale);
    radial->setPosition(kRadialBar);
    scene->addChild(radial);
    // The midpoint pins the left edge and the change rate lets only the width grow, so 50 percent
    // shows the left half at full height.
    ProgressBar* bar = ProgressBar::create(Sprite::create(kQuadrants));
    bar->setType(ProgressBar::Type::BAR);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(kHalf);
    bar->setScale(kSpriteScale);
    bar->setPosition(kHorizontalBar);
    scene->addChild(bar);

    RenderTexture* canvas = RenderTexture::create(static_cast<int>(kRenderTextureSize.width),
                                                  static_cast<int>(kRenderTextureSize.height));
    // Has to come before renderNode, or it would wipe the stamp.
    canvas->clear(kRenderTextureClear);
    // The picture's bottom-left quadrant (blue) lands in the canvas's bottom-left corner.
    Sprite* stamp = Sprite::create(kQuadrants);
    // The stamp stays at (0, 0), so with a centred anchor only its top-right quadrant would fall
    // inside the canvas.
    stamp->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    stamp->setScale(2);
    canvas->renderNode(stamp);
    canvas->setPosition(kRenderTexture);
    scene->addChild(canvas);

    addTouchMarker(scene);
    return scene;
}

}  // namespace scenes

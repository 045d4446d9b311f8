/*
 * Draws a picture as a grid of three by three patches cut at four insets. The factories load the
 * picture first and then look for its slice in the media catalogue, while setInsets may replace
 * the insets later. Nothing is cached between frames: draw() works out the insets, the grid edges
 * and the triangles afresh, so a change of size, frame or insets shows at the next draw.
 */
#include "engine/ui/NineSliceSprite.h"

#include <algorithm>

#include "engine/scene/Backend.h"
#include "engine/ui/MediaCatalog.h"

namespace engine {

namespace {

constexpr float kDefaultInsetFraction = 1.0f / 3;
enum { LEFT, TOP, RIGHT, BOTTOM };

}  // namespace

NineSliceSprite* NineSliceSprite::create(const std::string& filename) {
    auto* sprite = initAndAutorelease(new NineSliceSprite());
    sprite->setTexture(filename);
    sprite->takeInsetsFrom(filename);
    return sprite;
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& frameName) {
    auto* sprite = initAndAutorelease(new NineSliceSprite());
    sprite->setSpriteFrame(frameName);
    sprite->takeInsetsFrom(frameName);
    return sprite;
}

void NineSliceSprite::takeInsetsFrom(const std::string& name) {
    MediaCatalog& catalog = MediaCatalog::getInstance();
    // A name the catalogue does not know leaves insetsSet_ false, and draw() falls back to a third
    // of each side.
    if (!catalog.hasPicture(name) && !catalog.hasFrame(name)) return;
    const MediaEntry& entry = catalog.picture(name);
    // One positive side is enough to take all four. A slice of zeros counts as none given, unlike
    // setInsets(0, 0, 0, 0), which does set the flag and stretches the whole picture.
    if (std::any_of(std::begin(entry.slice), std::end(entry.slice), [](float s) { return s > 0; }))
        setInsets(entry.slice[LEFT], entry.slice[TOP], entry.slice[RIGHT], entry.slice[BOTTOM]);
}

void NineSliceSprite::setInsets(float left, float top, float right, float bottom) {
    insets_[LEFT] = std::max(left, 0.0f);
    insets_[TOP] = std::max(top, 0.0f);
    insets_[RIGHT] = std::max(right, 0.0f);
    insets_[BOTTOM] = std::max(bottom, 0.0f);
    insetsSet_ = true;
}

void NineSliceSprite::draw(render::Backend& backend, const AffineTransform& toWorld) {
    SpriteFrame* frame = getSpriteFrame();
    if (!frame) return;
    const Size source = frame->getContentRect().size;
    float in[4];
    for (int i = 0; i < 4; ++i) {
        const float side = (i == LEFT || i == RIGHT) ? source.width : source.height;
        in[i] = insetsSet_ ? insets_[i] : side * kDefaultInsetFraction;
    }
    // Insets wider than the picture would run the stretched parts backwards.
    const float fitW =
        in[LEFT] + in[RIGHT] > source.width ? source.width / (in[LEFT] + in[RIGHT]) : 1;
    const float fitH =
        in[TOP] + in[BOTTOM] > source.height ? source.height / (in[TOP] + in[BOTTOM]) : 1;
    in[LEFT] *= fitW, in[RIGHT] *= fitW, in[TOP] *= fitH, in[BOTTOM] *= fitH;

    // The second fit is against the drawn size and changes only the node-space edges. A picture 30
    // wide with default insets has 10 on each side; drawn 15 wide, shrinkX is 15 / 20 = 0.75 and
    // the columns end at 7.5, 7.5 and 15.
    const Size size = getContentSize();
    const float shrinkX =
        in[LEFT] + in[RIGHT] > size.width ? size.width / (in[LEFT] + in[RIGHT]) : 1;
    const float shrinkY =
        in[TOP] + in[BOTTOM] > size.height ? size.height / (in[TOP] + in[BOTTOM]) : 1;
    // Column and row edges in node space (x rightwards, y upwards) and on the frame (u, v with v
    // downwards).
    const float xs[4] = {0, in[LEFT] * shrinkX, size.width - in[RIGHT] * shrinkX, size.width};
    const float ys[4] = {0, in[BOTTOM] * shrinkY, size.height - in[TOP] * shrinkY, size.height};
    // Texture edges use the insets before shrinking, so a shrunken corner shows its whole picture,
    // scaled down, instead of a cropped part.
    const float us[4] = {0, in[LEFT] / source.width, 1 - in[RIGHT] / source.width, 1};
    // Runs from 1 to 0 because row 0 is the bottom one. With a height of 40, bottom 10 and top 4
    // this gives 1, 0.75, 0.1, 0.
    const float vs[4] = {1, 1 - in[BOTTOM] / source.height, in[TOP] / source.height, 0};
    const Color4B color = displayedColor4B();
    render::Vertex triangles[9 * 6];
    std::size_t n = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Empty patches are left out, such as the middle column in a shrunken sprite or an
            // edge with a zero inset, so n may be less than the array's 54.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            auto vertex = [&](int c, int r) {
                return render::Vertex{toWorld.apply(Vec2(xs[c], ys[r])), color,
                                      frame->texCoordAt(us[c], vs[r])};
            };
            const render::Vertex bl = vertex(col, row), br = vertex(col + 1, row),
                                 tr = vertex(col + 1, row + 1), tl = vertex(col, row + 1);
            for (const auto& v : {bl, br, tr, bl, tr, tl}) triangles[n++] = v;
        }
    }
    backend.drawTriangles(frame->getTexture(), triangles, n, getBlendFunc());
}

}  // namespace engine

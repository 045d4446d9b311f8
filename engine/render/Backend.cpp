/*
 * Walks the scene and then the overlay depth first, building each visible node's node-to-world
 * transform on the way down. visit() hands control to the node together with this backend, and
 * drawNodeAndChildren() comes back into visit() for each child. One arrival counter runs through
 * both trees and restarts with each frame. The quad helpers end in drawTriangles(), which the
 * concrete backend supplies.
 */
#include "engine/scene/Backend.h"

#include "engine/scene/Node.h"

namespace engine::render {

void Backend::drawFrame(Node* scene, Node* overlay) {
    nextOrder_ = 0;
    beginFrame();
    if (scene) visit(scene, AffineTransform::IDENTITY);
    if (overlay) visit(overlay, AffineTransform::IDENTITY);
    endFrame();
}

void Backend::visit(Node* node, const AffineTransform& parentToWorld) {
    if (!node || !node->isVisible()) return;
    node->visit(*this, parentToWorld.concat(node->getNodeToParentTransform()));
}

void Backend::drawNodeAndChildren(Node* node, const AffineTransform& toWorld) {
    // Must be sorted by z-order: the first loop stops at the first child that is not negative, and
    // the second goes on from there.
    const std::vector<Node*> children = node->sortedChildren();
    auto it = children.begin();
    for (; it != children.end() && (*it)->getLocalZOrder() < 0; ++it) visit(*it, toWorld);
    // Numbered after the negative children and before the rest, so the numbers rise in drawing
    // order.
    node->setOrderOfArrival(nextOrder_++);
    node->draw(*this, toWorld);
    for (; it != children.end(); ++it) visit(*it, toWorld);
}

void Backend::drawQuad(const Texture2D* texture, const AffineTransform& toWorld, const Rect& rect,
                       const Rect& texRect, const Color4B& color, const BlendFunc& blend) {
    const Vec2 corners[4] = {
        toWorld.apply(Vec2(rect.getMinX(), rect.getMinY())),
        toWorld.apply(Vec2(rect.getMaxX(), rect.getMinY())),
        toWorld.apply(Vec2(rect.getMaxX(), rect.getMaxY())),
        toWorld.apply(Vec2(rect.getMinX(), rect.getMaxY())),
    };
    // Texture rows run downwards while node space runs upwards.
    const Vec2 uv[4] = {
        Vec2(texRect.getMinX(), texRect.getMaxY()),
        Vec2(texRect.getMaxX(), texRect.getMaxY()),
        Vec2(texRect.getMaxX(), texRect.getMinY()),
        Vec2(texRect.getMinX(), texRect.getMinY()),
    };
    // Both triangles share the diagonal from corner 0 to corner 2. SdlBackend::splitTurnedQuads()
    // relies on this order.
    const Vertex v[6] = {
        {corners[0], color, uv[0]}, {corners[1], color, uv[1]}, {corners[2], color, uv[2]},
        {corners[0], color, uv[0]}, {corners[2], color, uv[2]}, {corners[3], color, uv[3]},
    };
    drawTriangles(texture, v, 6, blend);
}

void Backend::fillRect(const AffineTransform& toWorld, const Rect& rect, const Color4B& color) {
    drawQuad(nullptr, toWorld, rect, Rect(0, 0, 1, 1), color, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace engine::render

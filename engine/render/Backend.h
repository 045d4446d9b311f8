// render::Backend: draws a scene graph. The director hands it the scene after each tick; the
// backend walks the tree in drawing order (children with a negative z-order, the node, the other
// children), asks each visible node to draw itself with its node-to-world transform, and offers
// the nodes a few primitives in world space (design points, y up): triangles, optionally
// textured, with per-vertex colours; a rectangular clip; and a stencil clip, where what is drawn
// between beginStencil and beginClippedContent masks what is drawn until endClip.
//
// Promises: invisible nodes and their subtrees are skipped; every visited node gets its order of
// arrival, the same numbering touch dispatch uses. Begin/end pairs nest.
//
// Thread rules: main thread only.
#pragma once

#include <cstddef>

#include "engine/base/Types.h"
#include "engine/scene/BlendFunc.h"

namespace engine {

class Node;
class Texture2D;

namespace render {

struct Vertex {
    Vec2 position;  // world space
    Color4B color;
    Vec2 texCoord;  // 0..1 across the texture, from its top-left corner
};

class Backend {
public:
    virtual ~Backend() = default;

    // One frame: clears, draws the scene and then the overlay over it, and shows the result.
    void drawFrame(Node* scene, Node* overlay);
    // Draws node and its subtree below a parent whose node-to-world transform is given.
    void visit(Node* node, const AffineTransform& parentToWorld);
    // The default visit of a node whose transform is known: negative children, the node, the rest.
    void drawNodeAndChildren(Node* node, const AffineTransform& toWorld);

    // Triangle list; texture may be null for plain colour.
    virtual void drawTriangles(const Texture2D* texture, const Vertex* vertices, std::size_t count,
                               const BlendFunc& blend) = 0;
    // A textured rectangle of node space; texRect in 0..1 texture coordinates.
    void drawQuad(const Texture2D* texture, const AffineTransform& toWorld, const Rect& rect,
                  const Rect& texRect, const Color4B& color, const BlendFunc& blend);
    void fillRect(const AffineTransform& toWorld, const Rect& rect, const Color4B& color);

    // Later drawing is limited to the rectangle (world space, axis-aligned) within the current
    // clip.
    virtual void pushClipRect(const Rect& worldRect) = 0;
    virtual void popClipRect() = 0;
    virtual void beginStencil() = 0;
    virtual void beginClippedContent() = 0;
    // inverted: the content shows where the stencil is not. A stencil pixel counts when its alpha
    // is above alphaThreshold (0..1); a threshold of 1 or more counts every pixel the stencil drew.
    virtual void endClip(bool inverted, float alphaThreshold) = 0;

protected:
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;

private:
    unsigned nextOrder_ = 0;
};

}  // namespace render
}  // namespace engine

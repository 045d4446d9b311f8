// ClippingNode: shows its children only where its stencil node draws (or, inverted, only where
// it does not). The stencil is drawn in the clipping node's space but is not one of its
// children; it runs (actions, timers) while the clipping node runs. A stencil pixel counts when
// its alpha exceeds the alpha threshold; at the default threshold of 1 every pixel the stencil
// draws counts. Without a stencil the children are drawn unclipped.
//
// Thread rules: main thread only.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create(Node* stencil = nullptr);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(render::Backend& backend, const AffineTransform& toWorld) override;

private:
    ClippingNode() = default;

    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace engine

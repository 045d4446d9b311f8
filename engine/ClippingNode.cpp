/*
 * Draws its children through a stencil node that it keeps outside the child list. Because the base
 * class does not know the stencil, the enter, exit and cleanup calls are passed on to it here. The
 * isRunning() checks keep it from entering or leaving twice.
 */
#include "engine/ui/ClippingNode.h"

#include "engine/scene/Backend.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = initAndAutorelease(new ClippingNode());
    node->setStencil(stencil);
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    // The old stencil is taken out of the running state before the assignment lets go of it.
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning() && !stencil_->isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(render::Backend& backend, const AffineTransform& toWorld) {
    if (!stencil_) {
        backend.drawNodeAndChildren(this, toWorld);
        return;
    }
    // The order matters: the stencil's drawing comes between beginStencil and beginClippedContent,
    // the children's between that and endClip.
    backend.beginStencil();
    backend.visit(stencil_.get(), toWorld);
    backend.beginClippedContent();
    backend.drawNodeAndChildren(this, toWorld);
    backend.endClip(inverted_, alphaThreshold_);
}

}  // namespace engine

// A started game on the home screen for tests of the account dialogs: the front end's fixture, a
// recording device (for the pages opened outside and the message boxes), and the helpers that
// show a dialog on the home screen's overlay and tap its buttons. A test fixture names its player
// in preparePlayer, before the home screen opens.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/VDialog.h"
#include "engine/platform/Device.h"
#include "engine/platform/RecordingDeviceServices.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/Settings.h"
#include "engine/ui/NineSliceSprite.h"
#include "frontend/HomeScene.h"
#include "tests/frontend/FrontendFixture.h"

namespace socialtest {

inline constexpr float kSettles = 1.0f;
inline constexpr float kMargin = 0.05f;

class DialogFixture : public fronttest::FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        auto device = std::make_unique<engine::RecordingDeviceServices>();
        device_ = device.get();
        engine::Device::setServices(std::move(device));
        game_ = startGame();
        game_->setCurrentLevelIndex(2);
        preparePlayer();
        run(HomeScene::createScene());
        harness_->advance(kSettles);
    }
    void TearDown() override {
        engine::Settings::getInstance().clear();
        FrontendFixture::TearDown();
    }
    virtual void preparePlayer() = 0;

    engine::LayerColor* overlay() const { return running<VLayer>()->getOverlay(); }
    template <class T>
    T* shown(T* dialog) {
        EXPECT_NE(dialog, nullptr);
        dialog->show();
        harness_->advance(kSettles);
        return dialog;
    }
    void tapTag(VDialog* dialog, int tag) {
        engine::Node* button = dialog->getBackground()->getChildByTag(tag);
        ASSERT_NE(button, nullptr) << tag;
        harness_->tap(button);
    }

    VGame* game_ = nullptr;
    engine::RecordingDeviceServices* device_ = nullptr;
};

}  // namespace socialtest

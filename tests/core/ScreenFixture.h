// A running screen for tests of screens and dialogs: the harness (real dispatcher, fake clock,
// frame time only through advance), the game-wide state, a recording sound player, and one
// TestScreen in the running scene whose buttons, clicks, back key and events go to a shared log.
// Links the core calls out through are installed per test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameLinks.h"
#include "core/VDialog.h"
#include "core/VGame.h"
#include "core/VLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/NineSliceSprite.h"
#include "tests/core/GameFixture.h"
#include "tests/harness/Harness.h"

namespace screentest {

using Log = std::vector<std::string>;

// A plain node with a box, as a button; the anchor is its bottom-left corner.
inline engine::Node* box(float x, float y, float w, float h, int tag) {
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(w, h));
    node->setPosition(x, y);
    node->setTag(tag);
    return node;
}

class TestScreen : public VLayer {
public:
    static TestScreen* create(Log* log) { return initAndAutorelease(new TestScreen(log)); }

    // Adds the node to parent (the screen when none) and to the screen's buttons.
    engine::Node* addButton(engine::Node* button, engine::Node* parent = nullptr) {
        (parent ? parent : this)->addChild(button);
        buttons_.pushBack(button);
        return button;
    }
    void addToButtonsOnly(engine::Node* button) { buttons_.pushBack(button); }
    void onClick(engine::Ref* node) override {
        log_->push_back("screen click " +
                        std::to_string(static_cast<engine::Node*>(node)->getTag()));
    }
    void onBackButtonPressed() override { log_->push_back("screen back"); }
    void onNewCustomEvent(std::string name) override { log_->push_back("screen " + name); }

private:
    explicit TestScreen(Log* log) : log_(log) {}
    Log* log_;
};

class TestDialog : public VDialog {
public:
    static TestDialog* create(engine::LayerColor* overlay, std::string who, Log* log) {
        auto* dialog = new TestDialog(std::move(who), log);
        return builtOrNull(dialog, dialog->initWithOverlay(overlay));
    }

    // Adds the node to the background and to the dialog's buttons.
    engine::Node* addButton(engine::Node* button) {
        background_->addChild(button);
        buttons_.pushBack(button);
        return button;
    }
    void onClick(engine::Node* node) override {
        log_->push_back(who_ + " click " + std::to_string(node->getTag()));
    }
    void onDialogDidHide() override { log_->push_back(who_ + " hidden"); }
    void dismiss() override {
        log_->push_back(who_ + " dismiss");
        hide();
    }

private:
    TestDialog(std::string who, Log* log) : who_(std::move(who)), log_(log) {}
    std::string who_;
    Log* log_;
};

class ScreenFixture : public ::testing::Test {
protected:
    static engine::testing::Harness::Options options() {
        engine::testing::Harness::Options o;
        o.assetPaths = {std::string(WG_TEST_FIXTURE_DIR), std::string(WG_ASSET_SOURCE_DIR)};
        return o;
    }

    void SetUp() override {
        game_ = VGame::getInstance();
        game_->init(0, 1, 1.0f, true);
        scene_ = engine::Scene::create();
        screen_ = TestScreen::create(&log_);
        scene_->addChild(screen_);
        engine::Director::getInstance()->runWithScene(scene_);
        harness_.frame();
    }

    void TearDown() override {
        VGame::destroyInstance();
        GameLinks::install({});
    }

    engine::LayerColor* overlay() const { return screen_->getOverlay(); }
    // Builds a test dialog on the screen's overlay and shows it to the end of its pop-in.
    TestDialog* showDialog(const std::string& who) {
        TestDialog* dialog = TestDialog::create(overlay(), who, &log_);
        dialog->show();
        harness_.advance(0.3f);
        return dialog;
    }
    void post(const std::string& name) { game_->sendCustomEvent(name); }

    engine::testing::Harness harness_{options()};
    gametest::RecordingSoundPlayer sounds_;
    VGame* game_ = nullptr;
    engine::Scene* scene_ = nullptr;
    TestScreen* screen_ = nullptr;
    Log log_;
};

}  // namespace screentest

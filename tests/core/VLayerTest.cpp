#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/VMessagePopup.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "tests/core/ScreenFixture.h"

namespace {

using screentest::box;
using screentest::Log;
using screentest::ScreenFixture;
using screentest::TestDialog;

class Screens : public ScreenFixture {};

class ScreenTouches : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Two overlapping buttons: 1 from x 100 to 300, 2 from x 200 to 400.
        screen_->addButton(box(100, 100, 200, 100, 1));
        screen_->addButton(box(200, 100, 200, 100, 2));
        // Stands for what lies below the screens (a scroll view): hears every touch they refuse.
        below_ = engine::EventListenerTouchOneByOne::create();
        below_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            log_.push_back("below " + std::to_string(int(touch->getLocation().x)));
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
            below_.get(), 10);
    }

    // Keeps a reference to the listener for as long as the fixture lives.
    engine::RefPtr<engine::EventListenerTouchOneByOne> below_;
};

TEST_F(ScreenTouches, TapsGoToTheFirstButtonHitAndOtherTouchesPassBelow) {
    struct Case {
        const char* what;
        std::vector<engine::Vec2> path;  // down, moves, up
        Log expected;
    };
    const std::vector<Case> cases = {
        {"only the first", {{150, 150}, {150, 150}}, {"screen click 1"}},
        {"overlap: listed first wins", {{250, 150}, {250, 150}}, {"screen click 1"}},
        {"only the second", {{350, 150}, {350, 150}}, {"screen click 2"}},
        {"outside every button", {{500, 500}, {500, 500}}, {"below 500"}},
        {"leaves and comes back", {{150, 150}, {600, 600}, {150, 150}}, {"screen click 1"}},
        {"ends off the button", {{150, 150}, {600, 600}}, {}},
        // The touch began on 1, so ending on 2 alone clicks nothing.
        {"ends on another button", {{150, 150}, {350, 150}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one screen and one log, so what an earlier case left has to go.
        log_.clear();
        harness_.touchDown(c.path.front());
        // The points between the first and the last are moves. A path of two points has none; the
        // path that leaves and comes back has one, to (600, 600). Writing i + 1 < size avoids
        // subtracting from an unsigned size.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) harness_.touchMove(c.path[i]);
        harness_.touchUp(c.path.back());
        EXPECT_EQ(log_, c.expected);
    }
}

TEST_F(ScreenTouches, TouchEnabledOffRefusesEveryTouchUntilSetBack) {
    // The touch lies on button 1, yet it must reach the listener below: a disabled screen refuses
    // touches rather than swallowing them.
    screen_->setTouchEnabled(false);
    harness_.tap({150, 150});
    EXPECT_EQ(log_, (Log{"below 150"}));

    log_.clear();
    screen_->setTouchEnabled(true);
    harness_.tap({150, 150});
    EXPECT_EQ(log_, (Log{"screen click 1"}));
}

TEST_F(ScreenTouches, ButtonInsideAMovedContainerIsHitWhereItIsDrawn) {
    engine::Node* container = engine::Node::create();
    container->setPosition(400, 600);
    screen_->addChild(container);
    // This box covers both taps and is listed before button 7, so it would win both if boxes
    // without a parent counted.
    screen_->addToButtonsOnly(box(0, 0, 800, 1200, 8));  // in no tree: never hit
    screen_->addButton(box(0, 0, 50, 50, 7), container);

    // Button 7 is drawn from (400, 600) to (450, 650). The second tap would hit it only if the
    // container's position were ignored.
    harness_.tap({420, 620});
    harness_.tap({20, 20});
    EXPECT_EQ(log_, (Log{"screen click 7", "below 20"}));
}

TEST_F(Screens, BackKeyGoesToTheTopDialogsDismissElseToTheScreen) {
    harness_.pressBack();
    EXPECT_EQ(log_, (Log{"screen back"}));

    log_.clear();
    showDialog("dialog");
    harness_.pressBack();
    EXPECT_EQ(log_, (Log{"dialog dismiss"}));
    // Dismissing is logged at once, but the hidden hook comes only after the closing animation.
    harness_.advance(0.3f);
    EXPECT_EQ(log_, (Log{"dialog dismiss", "dialog hidden"}));

    // A dialog whose dismiss does nothing keeps the back key from the screen.
    log_.clear();
    VMessagePopup::createMessagePopup(overlay())->show();
    harness_.pressBack();
    EXPECT_TRUE(log_.empty());
}

TEST_F(Screens, LeavingTheSceneTakesTheListenersAndTheLivesCheckAlong) {
    screen_->addButton(box(100, 100, 100, 100, 1));
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    EXPECT_TRUE(screen_->isScheduled(VLayer::kLivesCheckKey));

    // Holds the screen while it has no parent; without this reference the removal could destroy
    // it.
    engine::RefPtr<screentest::TestScreen> kept = screen_;
    screen_->removeFromParentAndCleanup(false);
    harness_.frame();
    EXPECT_FALSE(screen_->isScheduled(VLayer::kLivesCheckKey));
    harness_.tap({150, 150});
    harness_.pressBack();
    post(events::EVENT_NEW_WORD);
    EXPECT_TRUE(log_.empty());
    // Counted while the screen is away, as the base for the check after its return.
    const std::size_t listenersAway = dispatcher->listenerCount();

    // Back in the scene, everything works again, once.
    scene_->addChild(kept.get());
    EXPECT_TRUE(screen_->isScheduled(VLayer::kLivesCheckKey));
    harness_.tap({150, 150});
    harness_.pressBack();
    post(events::EVENT_NEW_WORD);
    EXPECT_EQ(log_, (Log{"screen click 1", "screen back", "screen EVENT_NEW_WORD"}));
    // Exactly three listeners come back; registering any of them twice would raise the count.
    EXPECT_EQ(dispatcher->listenerCount(), listenersAway + 3);
}

TEST_F(Screens, ARunningScreenFreesADueLifeAtItsNextCheck) {
    VGame* game = VGame::getInstance();
    game->lostALive();
    // One life is lost, so one slot holds a time instead of kLifeAvailable. That time is in
    // seconds, hence the factor of 1000 for the clock below.
    std::int64_t due = 0;
    for (int slot = 1; slot <= VGame::kLifeSlots; ++slot)
        if (game->getLiveStatus(slot) != VGame::kLifeAvailable) due = game->getLiveStatus(slot);
    ASSERT_EQ(game->getNoOfLivesAvailable(), VGame::kLifeSlots - 1);

    harness_.setClockMs(due * 1000);
    // Moving the clock does not free the life by itself; the screen's scheduled check has to run
    // once.
    harness_.advance(VLayer::kLivesCheckInterval);
    EXPECT_EQ(game->getNoOfLivesAvailable(), VGame::kLifeSlots);
}

TEST_F(Screens, NewHintEarnedOpensTheHintsDialogOverTheOneShown) {
    showDialog("first");
    // Filled in by the factory below, so null afterwards means that the event did not ask for the
    // dialog.
    TestDialog* hints = nullptr;
    GameLinks links;
    links.createHintsEarnedDialog = [&](engine::LayerColor* overlay) -> VDialog* {
        hints = TestDialog::create(overlay, "hints", &log_);
        return hints;
    };
    GameLinks::install(std::move(links));

    post(events::EVENT_NEW_HINT_EARNED);
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->isShown());
    // The new dialog is the overlay's sole child: it replaces the first one and is not stacked on
    // it.
    EXPECT_EQ(overlay()->getChildren(), (std::vector<engine::Node*>{hints}));
    harness_.advance(1);
    // The first dialog went without its hook, and the screen never heard the name.
    EXPECT_TRUE(log_.empty());
}

// What checkPendingMPInvitations saw and opened.
struct Invitation {
    std::string roomId, opponentId, opponentName;
    // The defaults of -1 differ from the 0 that stands for a missing xp or icon, so a value that
    // was not passed on shows up.
    int xp = -1, icon = -1;
    bool operator==(const Invitation&) const = default;
};

class PendingInvitations : public ScreenFixture {
protected:
    // Installs links that answer with the given text and record what the screen does with it. The
    // text is captured by value, since the link outlives this call.
    void install(const std::string& hostText) {
        GameLinks links;
        links.getPendingMPInvitation = [hostText] { return hostText; };
        links.addToFriendsList = [this](const std::string& id, const std::string& name) {
            friends_.push_back(id + "/" + name);
        };
        links.createMPInvitationDialog =
            [this](engine::LayerColor* overlay, const std::string& room, const std::string& id,
                   const std::string& name, int xp, int icon) -> VDialog* {
            opened_ = Invitation{room, id, name, xp, icon};
            return TestDialog::create(overlay, "invitation", &log_);
        };
        GameLinks::install(std::move(links));
    }

    // Empty means that no dialog was asked for, which differs from one opened with empty values.
    std::optional<Invitation> opened_;
    Log friends_;
};

// Room, opponent id and name are given in each case that opens a dialog, while xp and icon may be
// absent or of the wrong type and then count as 0: an xp of "9" in quotes gives 0, and the icon
// beside it stays 5.
TEST_F(PendingInvitations, OnlyAReadableInvitationOpensItsDialog) {
    struct Case {
        const char* what;
        std::string hostText;
        std::optional<Invitation> opened;
        Log friends;
    };
    const Invitation full{"room7", "fb42", "Ann", 1234, 5};
    const std::vector<Case> cases = {
        {"none", "", std::nullopt, {}},
        {"unparsable", "{\"roomId\":", std::nullopt, {}},
        {"not an object", "[\"room7\"]", std::nullopt, {}},
        {"no room", R"({"opponentId":"fb42","opponentName":"Ann"})", std::nullopt, {}},
        {"room not a text",
         R"({"roomId":7,"opponentId":"fb42","opponentName":"Ann"})",
         std::nullopt,
         {}},
        {"every member",
         R"({"roomId":"room7","opponentId":"fb42","opponentName":"Ann","xp":1234,"icon":5})",
         full,
         {}},
        {"no xp or icon",
         R"({"roomId":"room7","opponentId":"fb42","opponentName":"Ann"})",
         Invitation{"room7", "fb42", "Ann", 0, 0},
         {}},
        {"xp not a number",
         R"({"roomId":"room7","opponentId":"fb42","opponentName":"Ann","xp":"9","icon":5})",
         Invitation{"room7", "fb42", "Ann", 0, 5},
         {}},
        {"added by reference number, whatever the value",
         R"({"roomId":"room7","opponentId":"fb42","opponentName":"Ann","xp":1234,"icon":5,)"
         R"("addByReferenceNumber":false})",
         full,
         {"fb42/Ann"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opened_.reset();
        friends_.clear();
        install(c.hostText);
        // The return value has to agree with whether a dialog was opened.
        EXPECT_EQ(screen_->checkPendingMPInvitations(), c.opened.has_value());
        EXPECT_EQ(opened_, c.opened);
        EXPECT_EQ(friends_, c.friends);
    }
}

TEST_F(PendingInvitations, NewChallengeEventShowsTheInvitation) {
    install(R"({"roomId":"room7","opponentId":"fb42","opponentName":"Ann"})");
    post(events::EVENT_MP_NEW_CHALLENGE);
    ASSERT_TRUE(opened_.has_value());
    // The newest dialog is the overlay's last child.
    auto* dialog = dynamic_cast<VDialog*>(overlay()->getChildren().back());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_TRUE(log_.empty());
}

}  // namespace

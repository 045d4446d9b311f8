#include <gtest/gtest.h>

#include "app/start/GameStart.h"
#include "core/AppDelegate.h"
#include "engine/base/Application.h"
#include "tests/harness/Harness.h"

namespace {

// The platform reports the lifecycle to engine::Application only, so a delegate the start entry
// does not register there would never hear that the game went to the background.
TEST(GameStart, EachNewDelegateIsTheOneTheApplicationReportsTo) {
    engine::testing::Harness harness;
    auto& application = engine::Application::getInstance();

    AppDelegate* first = GameStart::startEntry();
    EXPECT_EQ(application.getDelegate(), first);
    AppDelegate* second = GameStart::startEntry();
    EXPECT_EQ(application.getDelegate(), second);
    EXPECT_EQ(GameStart::getDelegate(), second);

    GameStart::shutdown();
    EXPECT_EQ(application.getDelegate(), nullptr);
    application.reset();
}

}  // namespace

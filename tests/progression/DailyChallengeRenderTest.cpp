// The daily challenges' dialogs drawn offscreen on the home screen, saved in the test's build
// folder for a look: the challenges dialog mid-spin and at rest, the reset confirmation and a
// legendary reward.
#include <filesystem>
#include <memory>

#include "engine/render/SdlBackend.h"
#include "progression/ChallengeCompletedDialog.h"
#include "progression/ChallengeResetDialog.h"
#include "tests/progression/DailyDialogFixture.h"

namespace dailytest {
namespace {

// Halfway through the draw: the first card has landed, the others' blurred pictures still run.
constexpr float kMidSpin = 2.6f;

class DailyRender : public DailyDialogFixture {
protected:
    void SetUp() override {
        DailyDialogFixture::SetUp();
        const engine::Size design = engine::Director::getInstance()->getVisibleSize();
        backend_ = engine::render::SdlBackend::createOffscreen(
            static_cast<int>(design.width / 2), static_cast<int>(design.height / 2), design);
        ASSERT_NE(backend_, nullptr);
        backend_->attach(engine::Director::getInstance());
    }
    void TearDown() override {
        backend_.reset();
        DailyDialogFixture::TearDown();
    }

    void save(const std::string& name) {
        harness_->frame();
        const std::string file = std::string(WG_TEST_BINARY_DIR) + "/" + name + ".png";
        ASSERT_TRUE(backend_->saveFrame(file));
        EXPECT_GT(std::filesystem::file_size(file), 0u);
    }

    std::unique_ptr<engine::render::SdlBackend> backend_;
};

TEST_F(DailyRender, TheDrawMidSpinAndAtRest) {
    openFromHome();
    harness_->advance(kMidSpin);
    save("daily_challenges_spin");
    harness_->advance(kEverythingSettles);
    save("daily_challenges_rest");
}

TEST_F(DailyRender, EveryRarityAndCompletionAtRest) {
    storeSet({0, 24, 30});
    DailyChallenge::updateProgress(30, 4);
    complete(0);
    openAndSettle();
    save("daily_challenges_looks");
    tapButton(top<DailyChallenge>(), DailyChallenge::kResetTag);
    harness_->advance(kDialogSettles);
    save("daily_challenges_reset");
}

TEST_F(DailyRender, ALegendaryReward) {
    DailyChallenge::setChallengeCompleted(22, true);
    ChallengeCompletedDialog::createDialog(overlay(),
                                           DailyChallenge::popPendingCompletedChallenge())
        ->show();
    harness_->advance(1.0f);
    save("daily_challenge_completed");
}

}  // namespace
}  // namespace dailytest

// ChooseAvatarScene: the avatar chooser the multiplayer lobby opens: the 26 avatar pictures in a
// scrolling grid of two columns, the chosen one framed. A logged-in player's downloaded picture
// takes the place of avatar 1.
//
// Promises: a tap on an avatar stores it as the selected avatar at once and saves the player's
// record with its cloud copy (there is no confirm step); only the chosen avatar's frame shows. A
// stored avatar outside 1 to 26 shows avatar 1 as chosen and is left as it is until the player
// picks one. The player id names the picture file only when it is a plain file name. Back (the
// key or the close picture) leads to the lobby.
//
// Thread rules: main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "core/VLayer.h"
#include "progression/ListRowTaps.h"

namespace engine {
class Scene;
class ScrollView;
class Sprite;
}  // namespace engine

class ChooseAvatarScene : public VLayer {
public:
    static constexpr int kAvatarCount = 26;
    static constexpr int kCloseTag = 100;
    static constexpr const char* kFramePicture = "avatar_selected.png";
    static constexpr const char* kClosePicture = "avatar_close.png";
    static constexpr const char* kIconFormat = "avatars/icon%d.png";
    static constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
    // How the frames of the avatars not chosen show: practically invisible, still tappable.
    static constexpr std::uint8_t kHiddenFrameOpacity = 1;
    static constexpr std::uint8_t kShownFrameOpacity = 255;

    static engine::Scene* createScene();

    void onEnter() override;
    void onExit() override;
    void onClick(engine::Ref* node) override;
    void onBackButtonPressed() override;

    engine::ScrollView* getScrollView() const { return scroll_; }
    // The frame of avatar 1 to kAvatarCount.
    engine::Sprite* getFrame(int avatar) const { return frames_[avatar - 1]; }
    engine::Sprite* getSelectedFrame() const { return selectedFrame_; }
    // The picture shown for avatar 1 to kAvatarCount.
    engine::Sprite* getPicture(int avatar) const { return pictures_[avatar - 1]; }
    bool showsOwnPicture() const { return ownPicture_; }

private:
    ChooseAvatarScene() = default;
    bool setUp();
    void addHeader(float height);
    void addGrid();
    void select(engine::Node* frame);

    engine::ScrollView* scroll_ = nullptr;
    engine::Sprite* selectedFrame_ = nullptr;
    std::array<engine::Sprite*, kAvatarCount> frames_{};
    std::array<engine::Sprite*, kAvatarCount> pictures_{};
    bool ownPicture_ = false;
    ListRowTaps frameTaps_;
};

// EmojiShopScene: where the player picks the emoji pack used for reactions in online matches (the
// keyboard's taunt panel, the results screen's emojis, the avatars that play them). It lists the
// four packs with their five emojis each; the current pack is marked with a tick, every other has
// a select button. Tapping an emoji previews it at the top: its animation loops and its sound
// plays. Every pack is open to every player. Reached from the multiplayer lobby; back returns
// there.
//
// Promises:
// - Selecting a pack stores it and moves the tick and the highlight to its row at once; the
//   preview stays as it is.
// - One preview sound at a time: while one plays, further previews change the animation silently.
//   With sound off no sound plays and every tap previews.
// - A preview sound that ends after the screen is gone reaches nothing of it.
//
// Thread rules: main thread only.
#pragma once

#include <array>
#include <string>

#include "core/VGame.h"
#include "core/VLayer.h"
#include "progression/ListRowTaps.h"

namespace engine {
class Scene;
class ScrollView;
class SkeletonNode;
class Sprite;
}  // namespace engine

class EmojiShopScene : public VLayer {
public:
    // The packs' folders under "emojis/" and their titles, by pack number ("current_emoji_pack").
    static const std::array<std::string, VGame::kEmojiPackCount>& EMOJIS;
    static const std::array<std::string, VGame::kEmojiPackCount> EMOJIS_TITLE;

    static constexpr int kCloseTag = 100;
    // An emoji's tag is pack × kCodeBase + emoji, its emoji code; a select button's is its pack.
    static constexpr int kCodeBase = 10;
    static constexpr float kRowHeight = 320;
    static constexpr const char* kSelectName = "select";
    static constexpr const char* kTickName = "tick";
    static constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";

    static engine::Scene* createScene();
    ~EmojiShopScene() override;

    void onEnter() override;
    void onExit() override;
    void onClick(engine::Ref* node) override;
    void onBackButtonPressed() override;

    // Builds, or rebuilds, the pack rows.
    void populateItems();
    // Shows emoji 1 to 5 of pack 0 to 3 in the preview area, with its sound unless one plays.
    void previewEmoji(int pack, int emoji);

    // The id of the preview sound still playing; VGame::kNoSound when none.
    int getPreviewSound() const { return previewSound_; }
    engine::Sprite* getPreviewArea() const { return previewArea_; }
    // What the preview area shows; nullptr before the first preview.
    engine::SkeletonNode* getPreview() const;
    engine::ScrollView* getList() const { return list_; }
    // The row of pack 0 to 3.
    engine::Node* getRow(int pack) const;

private:
    EmojiShopScene() = default;
    bool setUp();
    void addHeader(float height, float drop);
    void addRow(int pack, int current, float y);
    void onListTap(engine::Node* target);
    int currentPack() const;

    int previewSound_ = VGame::kNoSound;
    engine::Sprite* previewArea_ = nullptr;
    engine::ScrollView* list_ = nullptr;
    ListRowTaps taps_;
};

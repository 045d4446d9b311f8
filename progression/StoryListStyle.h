// StoryListStyle: what the story list and the stage list share of their look, so that the two
// lists, which a player moves between all the time, read as one: the colours, the header's close
// and invite buttons, the first row's place, the sounds and the fade between them.
//
// Thread rules: constants only.
#pragma once

#include "engine/base/Types.h"

namespace storylist {

inline constexpr const char* kClickSound = "sounds/GSpar_Click.mp3";
inline constexpr float kFadeTime = 0.25f;
inline const engine::Color4B kBackground(45, 48, 71, 255);
inline const engine::Color4B kHeaderColour(232, 72, 85, 255);
inline constexpr float kListWidth = 800;
inline constexpr float kCloseX = 56;
inline constexpr float kInviteX = 735;
inline constexpr const char* kClosePicture = "header_close.png";
inline constexpr const char* kInvitePicture = "invite_small.png";
inline constexpr const char* kInviteReport = "Invite A Friend - Story Mode";
inline constexpr float kFirstRowTop = 309;
inline constexpr const char* kIconFolder = "icons/";

}  // namespace storylist

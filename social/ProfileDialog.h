// ProfileDialog: another player's profile, opened from the statistics screen's friend markers.
// Until it is built it stands in with its name and the id of the player it was opened for, and
// closes.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/StandInDialog.h"

class ProfileDialog : public StandInDialog {
public:
    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static ProfileDialog* createDialog(engine::LayerColor* overlay, const std::string& uID);

    const std::string& getPlayerId() const { return uID_; }

private:
    ProfileDialog() = default;

    std::string uID_;
};

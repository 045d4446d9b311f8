// PrivacyScene: the terms page and the advertising-consent page, shown when the host asks for the
// consent prompt. Until it is built it stands in with its name: leaving it counts as the answer
// (the prompt no longer waits, so later starts do not open it again) and leads to the home screen.
// No consent is reported to the host.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInScreen.h"

namespace engine {
class Scene;
}

class PrivacyScene : public StandInScreen {
public:
    // adConsentOnly: the advertising-consent page alone, without the terms page first.
    static engine::Scene* createScene(bool adConsentOnly);

private:
    PrivacyScene() = default;
    void leave() override;
};

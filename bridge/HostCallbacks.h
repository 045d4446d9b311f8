// HostCallbacks: connects the host's native entries (JNIHelper) to the game's reactions: the
// bridge's handle… functions, and the six callbacks of the online services, which go straight to
// SocialHelper. The start entry installs it once; tests install it to drive the game as the host
// would.
//
// Promises: every native entry has its reaction; each runs on the main thread with the texts the
// entry copied, in the order the callbacks arrived.
// Thread rules: install() on the main thread.
#pragma once

class HostCallbacks {
public:
    HostCallbacks() = delete;

    static void install();
};

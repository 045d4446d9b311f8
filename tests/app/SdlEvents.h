// SDL events as SDL delivers them, and recorders of what the engine makes of them, for the tests
// of the window's input.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/ApplicationDelegate.h"
#include "engine/input/ImeDelegate.h"
#include "engine/input/SoftKeyboard.h"

namespace apptest {

using Log = std::vector<std::string>;

// Builds SDL events by hand and records the engine's resulting calls as lines of text, so that a
// test can feed events in and compare a log. The recorders hold the log by reference, so it must
// outlive them. When both share one log, its lines keep the order of the calls across the two.
inline SDL_Event keyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    return event;
}

inline SDL_Event keyUp(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    event.key.keysym.sym = key;
    return event;
}

inline SDL_Event typed(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // A longer text is cut to the event's fixed buffer, terminator included, and the "%s" keeps
    // percent signs in the text literal.
    std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
    return event;
}

inline SDL_Event window(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(what);
    return event;
}

inline SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    // SDL_Event is a union read according to its type, so a motion returns before the button
    // fields, which share its memory, are written.
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return event;
}

class RecordingInput : public engine::ImeDelegate {
public:
    explicit RecordingInput(Log& log) : log_(log) {}
    // The keyboard is a singleton that can outlive this recorder, so the recorder takes itself out
    // before its pointer goes stale.
    ~RecordingInput() override { engine::SoftKeyboard::getInstance().forget(this); }
    void insertText(const std::string& text) override { log_.push_back("typed " + text); }
    void deleteBackward() override { log_.push_back("delete"); }

private:
    Log& log_;
};

class RecordingLifecycle : public engine::ApplicationDelegate {
public:
    explicit RecordingLifecycle(Log& log) : log_(log) {}
    // Reports success without logging, so a log holds only the moves to the background and back.
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { log_.push_back("background"); }
    void applicationWillEnterForeground() override { log_.push_back("foreground"); }

private:
    Log& log_;
};

}  // namespace apptest

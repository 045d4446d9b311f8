// SoftKeyboard: the on-screen keyboard of the platform. An input attaches to it to receive what
// is typed; the desktop window turns typed text, Backspace and Return into its input, and tests
// type through it directly.
//
// Promises: at most one input is attached; attaching another detaches the first (if it lets go).
// An input being destroyed must detach (TextField and EditBox do), so the keyboard never holds a
// dangling input. Typing with no input attached does nothing.
//
// Thread rules: main thread only.
#pragma once

#include <functional>
#include <string>

namespace engine {

class ImeDelegate;

class SoftKeyboard {
public:
    static SoftKeyboard& getInstance();

    // False when the input refuses, or the attached one refuses to let go.
    bool attach(ImeDelegate* input);
    // False when input is not attached or refuses to let go.
    bool detach(ImeDelegate* input);
    // Detaches without asking (the input is going away).
    void forget(ImeDelegate* input);
    ImeDelegate* getAttached() const { return attached_; }
    bool isShown() const { return attached_ != nullptr; }

    void insertText(const std::string& text);
    void deleteBackward();
    // Told whether the keyboard is shown, after each change (the window starts and stops text
    // input with it).
    void setVisibilityObserver(std::function<void(bool)> observer) {
        observer_ = std::move(observer);
    }

private:
    SoftKeyboard() = default;

    ImeDelegate* attached_ = nullptr;
    std::function<void(bool)> observer_;
};

}  // namespace engine

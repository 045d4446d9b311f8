/*
 * Passes launch and background changes to the delegate, using two flags to drop repeated or
 * out-of-order calls.
 */
#include "engine/base/Application.h"

#include "engine/base/ApplicationDelegate.h"

namespace engine {

Application& Application::getInstance() {
    static Application application;
    return application;
}

bool Application::launch() {
    if (launched_ || !delegate_) return false;
    // Set before the delegate runs, so a nested launch() is refused; it stays set when the
    // delegate returns false, until reset().
    launched_ = true;
    return delegate_->applicationDidFinishLaunching();
}

void Application::enterBackground() {
    if (!launched_ || background_) return;
    background_ = true;
    if (delegate_) delegate_->applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (delegate_) delegate_->applicationWillEnterForeground();
}

// Clears the flags without calling the delegate's background or foreground hooks.
void Application::reset() {
    delegate_ = nullptr;
    launched_ = false;
    background_ = false;
}

}  // namespace engine

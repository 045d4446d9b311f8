// Application: the application's lifecycle as the platform reports it (launched, to the
// background, back to the foreground), passed to the registered delegate.
//
// Promises: the delegate hears each change once: launched at most once, background only while
// in the foreground after launching, foreground only after a background. Without a delegate
// the state still changes.
//
// Thread rules: main thread only.
#pragma once

namespace engine {

class ApplicationDelegate;

class Application {
public:
    static Application& getInstance();

    // The delegate is not owned; pass nullptr before destroying it.
    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }
    ApplicationDelegate* getDelegate() const { return delegate_; }

    // The delegate's answer, or false when it has launched already or there is no delegate.
    bool launch();
    void enterBackground();
    void enterForeground();
    bool isLaunched() const { return launched_; }
    bool isInBackground() const { return background_; }
    // Back to the state before launching (tests).
    void reset();

private:
    Application() = default;

    ApplicationDelegate* delegate_ = nullptr;
    bool launched_ = false;
    bool background_ = false;
};

}  // namespace engine

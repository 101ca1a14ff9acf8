#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class View;
class ViewController;

// Appearance calls (viewWillAppear ... viewDidDisappear) follow views into and out of the
// window: when a subtree enters the window, the controllers whose views it holds begin to
// appear (will-appear, parents first) and end (did-appear) once the move is done; leaving
// the window is the same with disappear. A transition (a push, a pop, a modal presentation)
// keeps the batches that its view moves begin open until its animation has ended.
//
// Internal to the toolkit; containers use it.
class AppearanceBatch {
public:
    // Begins appearing (or disappearing) for the controllers in `root`'s subtree that are in
    // the opposite state; others (already in a transition of that direction) are left alone.
    static AppearanceBatch begin(View& root, bool appearing, bool animated);
    // Ends the transitions this batch began that are still under way.
    void end();
    bool empty() const { return controllers_.empty(); }

private:
    std::vector<std::shared_ptr<ViewController>> controllers_;
    bool appearing_ = true;
};

// The open transition while its synchronous part runs: views moved then hand their batches
// to it instead of ending them.
class AppearanceTransition {
public:
    explicit AppearanceTransition(bool animated) : animated_(animated) {}
    bool animated() const { return animated_; }
    void add(AppearanceBatch batch) { batches_.push_back(std::move(batch)); }
    // Ends every batch (did-appear, did-disappear).
    void finish();

    // The transition that view moves report to right now (the innermost open one), or null.
    static AppearanceTransition* current();
    // Makes `transition` current for the lifetime of the guard.
    class Open {
    public:
        explicit Open(AppearanceTransition& transition);
        ~Open();
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;

    private:
        AppearanceTransition* previous_;
    };

private:
    bool animated_;
    std::vector<AppearanceBatch> batches_;
};

// Appearance callbacks may run inside others (a screen presenting from viewWillAppear while
// the window first shows it). Work that must not interleave with them waits until they are
// done, and then runs at once, on the same turn.
class AppearanceGuard {
public:
    AppearanceGuard();
    ~AppearanceGuard();
    AppearanceGuard(const AppearanceGuard&) = delete;
    AppearanceGuard& operator=(const AppearanceGuard&) = delete;

    static bool busy();
    // Runs `action` now when no appearance work is under way, else when it is done.
    static void whenSettled(std::function<void()> action);
};

}  // namespace ui

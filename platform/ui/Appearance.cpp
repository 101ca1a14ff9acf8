/*
 * Runs appearance transitions in batches. A batch's begin collects the controllers in a subtree
 * and starts their will-appear or will-disappear calls, its end completes the ones still under
 * way, and a transition holds batches until finish ends them all. Each of these opens an
 * AppearanceGuard, whose shared depth counter holds whenSettled work until the outermost guard
 * closes. The current transition is a file-level pointer that each Open sets and restores, so
 * nested Opens behave as a stack.
 */
#include "ui/Appearance.h"

#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {

namespace {

int depth = 0;
std::vector<std::function<void()>>& deferred() {
    static std::vector<std::function<void()>> actions;
    return actions;
}
AppearanceTransition* openTransition = nullptr;

void collect(View& view, std::vector<std::shared_ptr<ViewController>>& out) {
    if (ViewController* vc = view.viewController()) {
        if (auto held = vc->sharedController()) out.push_back(std::move(held));
    }
    // Preorder walk, so parents come before their children. It iterates a copy of the subview
    // list.
    for (auto& child : std::vector<std::shared_ptr<View>>(view.subviews())) collect(*child, out);
}

}  // namespace

AppearanceBatch AppearanceBatch::begin(View& root, bool appearing, bool animated) {
    AppearanceGuard guard;
    AppearanceBatch batch;
    batch.appearing_ = appearing;
    std::vector<std::shared_ptr<ViewController>> all;
    collect(root, all);
    using S = ViewController::AppearanceState;
    for (auto& vc : all) {
        const S state = vc->appearanceState();
        const bool eligible = appearing ? (state == S::Disappeared || state == S::Disappearing)
                                        : (state == S::Appeared || state == S::Appearing);
        if (eligible) batch.controllers_.push_back(vc);
    }
    // The eligible list is fixed before any begin call runs, so views that a callback moves do not
    // change what this batch covers.
    for (auto& vc : batch.controllers_) vc->beginAppearanceTransition(appearing, animated);
    return batch;
}

void AppearanceBatch::end() {
    AppearanceGuard guard;
    using S = ViewController::AppearanceState;
    // Moving the list out makes a repeated or reentrant end do nothing. Controllers that a
    // callback has already ended or turned around no longer match the expected state and are
    // skipped.
    auto controllers = std::move(controllers_);
    controllers_.clear();
    for (auto& vc : controllers) {
        if (vc->appearanceState() == (appearing_ ? S::Appearing : S::Disappearing)) vc->endAppearanceTransition();
    }
}

void AppearanceTransition::finish() {
    AppearanceGuard guard;
    auto batches = std::move(batches_);
    batches_.clear();
    for (auto& batch : batches) batch.end();
}

AppearanceTransition* AppearanceTransition::current() { return openTransition; }

AppearanceTransition::Open::Open(AppearanceTransition& transition) : previous_(openTransition) {
    openTransition = &transition;
}

AppearanceTransition::Open::~Open() { openTransition = previous_; }

AppearanceGuard::AppearanceGuard() { ++depth; }

AppearanceGuard::~AppearanceGuard() {
    if (--depth > 0) return;
    // Run what waited; it may wait again behind work of its own.
    while (depth == 0 && !deferred().empty()) {
        // Each action leaves the queue before it runs, so work it defers is appended behind the
        // rest and the queue drains first in, first out.
        auto action = std::move(deferred().front());
        deferred().erase(deferred().begin());
        action();
    }
}

bool AppearanceGuard::busy() { return depth > 0; }

void AppearanceGuard::whenSettled(std::function<void()> action) {
    // With no guard open the action runs at once, on the caller's stack.
    if (depth == 0) {
        action();
        return;
    }
    deferred().push_back(std::move(action));
}

}  // namespace ui

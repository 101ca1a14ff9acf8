/*
 * Builds a dock along the bottom of the controller's own view. As the dock's delegate, it shows
 * the selected child controller's view in the space above the dock.
 */
#include "shell/DockController.h"

#include "shell/Dock.h"
#include "ui/View.h"

void DockController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    addDock();
}

void DockController::addDock() {
    const gfx::Rect own = view()->frame();
    _dock = std::make_shared<Dock>(gfx::Rect{0, own.height() - Dock::kHeight, own.width(), Dock::kHeight});
    _dock->setDelegate(sharedAs<ui::Object>());
    view()->addSubview(_dock);
}

void DockController::dockItemSelectedFromTo(Dock* /*dock*/, int from, int to) {
    const auto& children = childViewControllers();
    // A target outside the children changes nothing, and a source outside them is simply not
    // removed.
    if (to < 0 || to >= static_cast<int>(children.size())) return;
    if (from >= 0 && from < static_cast<int>(children.size())) children[from]->view()->removeFromSuperview();
    const auto& shown = children[to];
    const gfx::Rect own = view()->frame();
    // The child fills the height above the dock, so a 480-high view gives it 430.
    shown->view()->setFrame({0, 0, own.width(), own.height() - Dock::kHeight});
    view()->addSubview(shown->view());
    _selectedController = shown;
}

#pragma once

#include <memory>

#include "shell/DockDelegate.h"
#include "ui/ViewController.h"

class Dock;

// A controller with a dock along its bottom edge that swaps the view of the child
// controller whose item is selected.
class DockController : public ui::ViewController, public DockItemSelectedDelegate {
public:
    void viewDidLoad() override;
    void addDock();
    void dockItemSelectedFromTo(Dock* dock, int from, int to) override;

    std::shared_ptr<ui::ViewController> selectedController() const { return _selectedController; }
    std::shared_ptr<Dock> dock() const { return _dock; }

protected:
    std::shared_ptr<Dock> _dock;
    std::shared_ptr<ui::ViewController> _selectedController;
};

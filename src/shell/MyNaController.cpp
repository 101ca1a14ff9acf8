/*
 * A navigation controller whose first construction styles the shared navigation bar and bar button
 * appearance. On 7.0 and later it sets a white tint and a 64-point bar image; before 7.0 it sets a
 * translucent black status bar and a 44-point image. In both cases titles are white and item text
 * is white 14-point. A file-level flag makes this run once, until the testing reset clears it.
 */
#include "shell/MyNaController.h"

#include "core/MyTool.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Device.h"
#include "ui/NavigationBar.h"
#include "ui/Screen.h"

namespace {
// Shared by all instances; it is set before styling, so later constructions return at once.
bool styled = false;
}

MyNaController::MyNaController(std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root)) {
    initialize();
}

void MyNaController::initialize() {
    if (styled) return;
    styled = true;
    const double version = ui::Device::current().systemVersionNumber();
    const double width = ui::Screen::mainScreen().bounds().width();
    double barHeight = 44;
    auto& bar = ui::NavigationBar::appearance();
    if (version >= 7.0) {
        bar.tintColor = gfx::Color::whiteColor();
        barHeight = 64;
    } else {
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::BlackTranslucent);
    }
    bar.backgroundImage =
        MyTool::imageWithColor(gfx::Color::rgba(0.988, 0.435, 0.0275, 1), {width, barHeight});
    bar.titleTextAttributes.textColor = gfx::Color::whiteColor();

    ui::TextAttributes item;
    item.textColor = gfx::Color::whiteColor();
    item.font = gfx::Font::systemFont(14);
    ui::BarButtonItem::appearance().setTitleTextAttributes(item, ui::ControlState::Normal);
}

void MyNaController::resetAppearanceForTesting() {
    styled = false;
    // Both appearances return to their defaults, so the next construction styles them afresh.
    ui::NavigationBar::appearance() = {};
    ui::BarButtonItem::appearance() = {};
}

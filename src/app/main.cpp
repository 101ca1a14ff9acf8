#include <memory>

#include "DesktopHost.h"
#include "app/ApplicationClasses.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    // The desktop host shows the application in a window (or runs it headless).
    ui::setApplicationHost(std::make_unique<desktop::DesktopHost>());
    registerApplicationClasses();
    return ui::ApplicationMain(argc, argv, "AppDelegate");
}

#include "app/ApplicationClasses.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    registerApplicationClasses();
    return ui::ApplicationMain(argc, argv, "AppDelegate");
}

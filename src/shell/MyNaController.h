#pragma once

#include "ui/NavigationController.h"

// The navigation controller of every tab and of the sign-in screen. The first one made
// styles every navigation bar and bar button item of the application.
class MyNaController : public ui::NavigationController {
public:
    explicit MyNaController(std::shared_ptr<ui::ViewController> root);

    // The bar look, applied once per process (again after resetAppearanceForTesting).
    static void initialize();
    static void resetAppearanceForTesting();
};

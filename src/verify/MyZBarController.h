#pragma once

#include "shell/ScreenController.h"

// The QR scan screen of the verification tab.
class MyZBarController : public ScreenController {
public:
    void viewDidLoad() override;
};

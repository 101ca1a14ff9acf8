#pragma once

#include "shell/ScreenController.h"

// The code-verification tab.
class VerifysController : public ScreenController {
public:
    void viewDidLoad() override;
};

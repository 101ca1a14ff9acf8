#pragma once

#include "shell/ScreenController.h"

// The events of the shop.
class EventController : public ScreenController {
public:
    void viewDidLoad() override;
};

#pragma once

#include "shell/ScreenController.h"

// The root of its dock tab. Its screens are not part of this build yet: it shows its
// title under the standard bar.
class MangeController : public ScreenController {
public:
    void viewDidLoad() override;
};

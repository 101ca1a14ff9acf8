#include "verify/VerifysController.h"

void VerifysController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("团购劵验证");
}

#include "verify/MyZBarController.h"

void MyZBarController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("扫描二维码");
}

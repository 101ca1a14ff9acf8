#include "reviews/CommentController.h"

#include "gfx/Color.h"
#include "ui/View.h"

void CommentController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    view()->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));
}

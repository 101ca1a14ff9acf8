#include "app/ApplicationClasses.h"

#include "app/AppDelegate.h"
#include "manage/ManageClasses.h"
#include "reviews/CommentController.h"
#include "reviews/CommentDetailCell.h"
#include "reviews/CommentDetailController.h"
#include "reviews/CommentListCell.h"
#include "reviews/DockView.h"
#include "reviews/HeadView.h"
#include "reviews/RatingView.h"
#include "shell/LoginController.h"
#include "shell/MoreSettingController.h"
#include "ui/ClassRegistry.h"
#include "verify/StoresCell.h"
#include "verify/VerifysController.h"
#include "withdraw/AddBankController.h"
#include "withdraw/MineCell.h"
#include "withdraw/MinesController.h"
#include "withdraw/WthdrawalController.h"

// Registers the delegate, screens, cells and views with the class registry, manage classes
// included through their own function, and only on the first call.
void registerApplicationClasses() {
    // Repeated calls return at once, so no class is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    ui::ClassRegistrar<AppDelegate>();
    LoginController::registerClass();
    MoreSettingController::registerClass();
    VerifysController::registerClass();
    StoresCell::registerClass();
    // The manage screens register through one function of their own rather than one class at a
    // time.
    registerManageClasses();
    WthdrawalController::registerClass();
    AddBankController::registerClass();
    RatingView::registerClass();
    HeadView::registerClass();
    DockView::registerClass();
    CommentDetailCell::registerClass();
    MinesController::registerClass();
    MineCell::registerClass();
    CommentListCell::registerClass();
    CommentController::registerClass();
    CommentDetailController::registerClass();
}

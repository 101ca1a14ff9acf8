/*
 * Shows one event sign-up and passes the two possible decisions to its delegate. awakeFromNib adds
 * a tick image placed by tickFrame. setCellContent fills the name and time, keeps the sign-up's id
 * and shows the controls for its state. The two actions send that id to the delegate's though and
 * refuse.
 */
#include "manage/EnventDetailCell.h"

#include "core/MyTool.h"
#include "gfx/Image.h"
#include "manage/EnventDetail.h"
#include "manage/cellDelegate.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void EnventDetailCell::registerClass() {
    ui::ClassRegistrar<EnventDetailCell>("TableViewCell")
        .outlet("user_name", &EnventDetailCell::user_name)
        .outlet("f_create_time", &EnventDetailCell::f_create_time)
        .outlet("status", &EnventDetailCell::status)
        .outlet("through", &EnventDetailCell::through)
        .outlet("refuse", &EnventDetailCell::refuse)
        .action("throughAction", &EnventDetailCell::throughAction)
        .action("refuseAction", &EnventDetailCell::refuseAction);
}

gfx::Rect EnventDetailCell::tickFrame(double screenWidth) {
    // Centres a 19 by 20 tick in the right third of the width, 27 from the top. Example: a width
    // of 375 gives x = 250 + 53 = 303.
    return {2 * screenWidth / 3 + (screenWidth / 3 - 19) * 0.5, 27, 19, 20};
}

void EnventDetailCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    tickImage = std::make_shared<ui::ImageView>(tickFrame(ui::Screen::mainScreen().bounds().width()));
    tickImage->setImage(gfx::Image::named("iconfont_zhengque.png"));
    addSubview(tickImage);
}

namespace {

// A view that is gone is skipped.
void setShown(const std::shared_ptr<ui::View>& view, bool shown) {
    if (view) view->setHidden(!shown);
}

}  // namespace

void EnventDetailCell::setCellContent(const EnventDetail& signUp) {
    MyTool::showText(user_name, signUp.user_name);
    MyTool::showText(f_create_time, signUp.f_create_time);
    id = signUp.id;
    // Undecided shows the two buttons, approved shows the tick, and refused shows the 已拒绝 status.
    // Any other is_verify value hides all four.
    const bool undecided = signUp.is_verify == EnventDetail::kUndecided;
    const bool refused = signUp.is_verify == EnventDetail::kRefused;
    setShown(through.lock(), undecided);
    setShown(refuse.lock(), undecided);
    setShown(tickImage, signUp.is_verify == EnventDetail::kApproved);
    setShown(status.lock(), refused);
    MyTool::showText(status, refused ? "已拒绝" : "");
}

void EnventDetailCell::throughAction(ui::Object*) {
    if (auto d = delegate.lock()) d->though(id);
}

void EnventDetailCell::refuseAction(ui::Object*) {
    if (auto d = delegate.lock()) d->refuse(id);
}

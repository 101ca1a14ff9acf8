/*
 * Binds the store row's two label outlets from the layout file and shows one store's name and its
 * use count in them.
 */
#include "manage/CouponDetailCell.h"

#include "core/MyTool.h"
#include "manage/CouponDetail.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"

void CouponDetailCell::registerClass() {
    ui::ClassRegistrar<CouponDetailCell>("TableViewCell")
        .outlet("name", &CouponDetailCell::name)
        .outlet("use_count", &CouponDetailCell::use_count);
}

void CouponDetailCell::setCellContent(const CouponDetail& store) {
    MyTool::showText(name, store.name);
    MyTool::showText(use_count, store.use_count);
}

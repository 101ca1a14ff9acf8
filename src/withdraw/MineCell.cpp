/*
 * Binds the three labels of the history row and fills them from one Mine.
 */
#include "withdraw/MineCell.h"

#include "core/MyTool.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "withdraw/Mine.h"

void MineCell::registerClass() {
    ui::ClassRegistrar<MineCell>("TableViewCell")
        .outlet("f_create_time", &MineCell::f_create_time)
        .outlet("money", &MineCell::money)
        .outlet("status", &MineCell::status);
}

void MineCell::setCellContent(const Mine& mine) {
    // Each label is set only if its outlet is alive; every value goes through MyTool::shownText.
    if (auto label = f_create_time.lock()) label->setText(MyTool::shownText(mine.f_create_time));
    if (auto label = money.lock()) label->setText(MyTool::shownText(mine.money));
    if (auto label = status.lock()) label->setText(MyTool::shownText(mine.status));
}

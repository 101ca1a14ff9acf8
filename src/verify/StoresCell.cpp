#include "verify/StoresCell.h"

#include "core/MyTool.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/LayoutLoader.h"
#include "verify/Stores.h"

void StoresCell::registerClass() {
    ui::ClassRegistrar<StoresCell>("TableViewCell").outlet("storesLable", &StoresCell::storesLable);
}

std::shared_ptr<StoresCell> StoresCell::fromLayout() {
    auto cell = ui::LayoutLoader::loadNibNamed("StoresCell", nullptr).last<StoresCell>();
    if (!cell) {
        cell = std::make_shared<StoresCell>();
        cell->setReuseIdentifier(kReuseIdentifier);
    }
    return cell;
}

void StoresCell::setCellContent(const Stores& store) {
    if (auto label = storesLable.lock()) label->setText(MyTool::shownText(store.name));
}

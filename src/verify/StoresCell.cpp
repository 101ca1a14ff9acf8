#include "verify/StoresCell.h"

#include "core/MyTool.h"
#include "shell/CellLoader.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "verify/Stores.h"

void StoresCell::registerClass() {
    ui::ClassRegistrar<StoresCell>("TableViewCell").outlet("storesLable", &StoresCell::storesLable);
}

std::shared_ptr<StoresCell> StoresCell::fromLayout() {
    return cellFromLayout<StoresCell>(kReuseIdentifier);
}

void StoresCell::setCellContent(const Stores& store) {
    if (auto label = storesLable.lock()) label->setText(MyTool::shownText(store.name));
}

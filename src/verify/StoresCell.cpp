/*
 * Binds the layout file's storesLable outlet and fills it with a store's name.
 */
#include "verify/StoresCell.h"

#include "core/MyTool.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "verify/Stores.h"

void StoresCell::registerClass() {
    ui::ClassRegistrar<StoresCell>("TableViewCell").outlet("storesLable", &StoresCell::storesLable);
}

void StoresCell::setCellContent(const Stores& store) {
    // A cell whose label has gone shows nothing and does not fail.
    if (auto label = storesLable.lock()) label->setText(MyTool::shownText(store.name));
}

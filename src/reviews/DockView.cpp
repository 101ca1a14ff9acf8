/*
 * Builds the all-or-bad switch and handles its buttons. Choosing a button deselects the previous
 * one, slides the marker under the new one over 300 ms, records 0 for the all button and 1 for any
 * other, and tells the delegate. Loading from the layout chooses the all button at once.
 */
#include "reviews/DockView.h"

#include "shell/DockDelegate.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/LayoutLoader.h"

void DockView::registerClass() {
    ui::ClassRegistrar<DockView>("View")
        .outlet("allCommentBtn", &DockView::allCommentBtn)
        .outlet("badCommentBtn", &DockView::badCommentBtn)
        .outlet("hint", &DockView::hint)
        .action("btnClick", &DockView::btnClick);
}

std::shared_ptr<DockView> DockView::header() {
    auto view = ui::LayoutLoader::loadNibNamed("DockView", nullptr).first<DockView>();
    if (!view) {
        // The code-made switch has no buttons, so nothing is chosen and its type stays 0.
        view = std::make_shared<DockView>();
        view->setFrame({0, 0, 320, 60});
    }
    return view;
}

void DockView::awakeFromNib() {
    ui::View::awakeFromNib();
    // The delegate hears this first choice only if it is already set when the layout loads.
    if (auto all = allCommentBtn.lock()) btnClick(all.get());
}

void DockView::btnClick(ui::Button* button) {
    if (!button) return;
    if (_selectedBtn) _selectedBtn->setSelected(false);
    if (auto marker = hint.lock()) {
        const double x = button->center().x - kHintOffset;
        ui::View::animateWithDuration(base::Millis(300), [marker, x] {
            marker->setCenter({x, marker->center().y});
        });
    }
    // A strong reference keeps the chosen button so the next choice can deselect it.
    _selectedBtn = std::static_pointer_cast<ui::Button>(button->sharedView());
    _selectedBtn->setSelected(true);
    auto all = allCommentBtn.lock();
    // Only the all button gives 0; any other button passed in counts as bad reviews.
    _currentBtnType = (all && button == all.get()) ? 0 : 1;
    if (auto target = delegate.lock()) target->btnClick(_currentBtnType);
}

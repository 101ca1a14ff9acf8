/*
 * Shows a wheel picker with one column per component. It caches row counts from a weakly held data
 * source in rows_ and keeps one selected index per component in selected_. A touch picks a column
 * in touchesBegan. touchesMoved turns the vertical drag into row steps once it passes 5 points,
 * and touchesEnded either treats the touch as a tap on a nearby row or commits the dragged row,
 * telling the delegate through chooseRow(). draw() lays each column out around its selected row,
 * using the delegate's titles and row heights.
 */
#include "ui/PickerView.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/PickerViewDelegate.h"
#include "ui/TextAlignment.h"

namespace ui {

PickerView::PickerView() : PickerView(gfx::Rect{0, 0, 320, 216}) {}

PickerView::PickerView(const gfx::Rect& frame) : View(frame) {
    setBackgroundColor(gfx::Color::whiteColor());
    // Clipping stops rows that are drawn above or below the visible band from painting outside the
    // picker.
    setClipsToBounds(true);
}

void PickerView::setDataSource(const std::shared_ptr<Object>& dataSource) {
    dataSource_ = dataSource;
    reloadAllComponents();
}

void PickerView::refreshCounts() {
    auto source = dataSource_.lock();
    auto* d = dynamic_cast<PickerViewDataSource*>(source.get());
    // With no data source the picker has no components; negative counts become zero.
    const int components = d ? std::max(0, d->numberOfComponentsInPickerView(this)) : 0;
    rows_.assign(static_cast<std::size_t>(components), 0);
    // resize, unlike assign, keeps the selections of components that still exist, and new
    // components start at row 0.
    selected_.resize(static_cast<std::size_t>(components), 0);
    for (int c = 0; c < components; ++c) {
        rows_[static_cast<std::size_t>(c)] = std::max(0, d->pickerViewNumberOfRowsInComponent(this, c));
    }
}

void PickerView::reloadAllComponents() {
    refreshCounts();
    for (std::size_t c = 0; c < rows_.size(); ++c) {
        // Worked: a selection of 7 in a component now holding 5 rows becomes 4; a component with
        // no rows gets 0.
        selected_[c] = rows_[c] == 0 ? 0 : std::clamp(selected_[c], 0, rows_[c] - 1);
    }
}

// Every component is reloaded, whatever component is given.
void PickerView::reloadComponent(int /*component*/) { reloadAllComponents(); }

int PickerView::numberOfComponents() const { return static_cast<int>(rows_.size()); }

int PickerView::numberOfRowsInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return 0;
    return rows_[static_cast<std::size_t>(component)];
}

int PickerView::selectedRowInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return -1;
    if (rows_[static_cast<std::size_t>(component)] == 0) return -1;
    return selected_[static_cast<std::size_t>(component)];
}

void PickerView::selectRow(int row, int component, bool /*animated*/) {
    if (component < 0 || component >= numberOfComponents()) return;
    const int n = rows_[static_cast<std::size_t>(component)];
    // Worked: row 9 in a 5-row component selects 4; row −2 selects 0.
    selected_[static_cast<std::size_t>(component)] = n == 0 ? 0 : std::clamp(row, 0, n - 1);
}

std::string PickerView::titleForRow(int row, int component) const {
    auto delegate = delegate_.lock();
    if (auto* d = dynamic_cast<PickerViewTitleForRow*>(delegate.get())) {
        return d->pickerViewTitleForRowForComponent(const_cast<PickerView*>(this), row, component);
    }
    // "?" is shown when no delegate supplies titles.
    return "?";
}

double PickerView::rowHeight(int component) const {
    auto delegate = delegate_.lock();
    if (auto* d = dynamic_cast<PickerViewRowHeight*>(delegate.get())) {
        // The height is at least 1, so the divisions in the touch handlers and in draw() never
        // divide by zero.
        return std::max(1.0, d->pickerViewRowHeightForComponent(const_cast<PickerView*>(this), component));
    }
    return 32;
}

void PickerView::chooseRow(int row, int component) {
    if (numberOfRowsInComponent(component) == 0) return;
    selectRow(row, component, true);
    auto delegate = delegate_.lock();
    if (auto* d = dynamic_cast<PickerViewDidSelectRow*>(delegate.get())) {
        // The delegate receives the clamped row, not the row that was requested.
        d->pickerViewDidSelectRowInComponent(this, selectedRowInComponent(component), component);
    }
}

int PickerView::componentAt(double x) const {
    const int n = numberOfComponents();
    if (n == 0 || bounds().width() <= 0) return -1;
    // The columns are equally wide. Worked: width 320 with 3 components makes each 106.67 wide,
    // and x = 250 gives component 2; an x beyond the edges is clamped.
    return std::clamp(static_cast<int>(x / (bounds().width() / n)), 0, n - 1);
}

void PickerView::touchesBegan(const TouchSet& touches) {
    if (touches.empty()) return;
    touchStart_ = touches.front()->locationInView(this);
    dragComponent_ = componentAt(touchStart_.x);
    // This is −1 when the touch missed every component or the column is empty, which stops
    // touchesMoved.
    dragStartRow_ = selectedRowInComponent(dragComponent_);
    dragged_ = false;
}

void PickerView::touchesMoved(const TouchSet& touches) {
    if (touches.empty() || dragComponent_ < 0 || dragStartRow_ < 0) return;
    const gfx::Point p = touches.front()->locationInView(this);
    const double dy = p.y - touchStart_.y;
    // Movements of up to 5 points still count as a tap; once past that, the touch stays a drag.
    if (std::fabs(dy) > 5) dragged_ = true;
    if (!dragged_) return;
    // The wheel follows the finger: a row's height up is one row down the list.
    const int steps = static_cast<int>(std::lround(-dy / rowHeight(dragComponent_)));
    // Worked: with 32-point rows, a finger 70 points above its start gives lround(2.19) = 2, so
    // the selection moves two rows down the list from where the drag began.
    selectRow(dragStartRow_ + steps, dragComponent_, false);
}

void PickerView::touchesEnded(const TouchSet& touches) {
    if (touches.empty() || dragComponent_ < 0) return;
    if (!dragged_) {
        // A tap on a row above or below the band chooses that row.
        const gfx::Point p = touches.front()->locationInView(this);
        // Worked: with midY 108 and 32-point rows, a tap at y 150 gives 1.31, which rounds to 1,
        // choosing the next row.
        const double offset = (p.y - bounds().midY()) / rowHeight(dragComponent_);
        const int steps = static_cast<int>(std::lround(offset));
        chooseRow(selectedRowInComponent(dragComponent_) + steps, dragComponent_);
    } else {
        chooseRow(selectedRowInComponent(dragComponent_), dragComponent_);
    }
    // Resetting the component makes later moves of this touch do nothing.
    dragComponent_ = -1;
}

void PickerView::draw(gfx::Canvas& canvas) {
    const gfx::Rect b = bounds();
    const int n = numberOfComponents();
    if (n == 0) return;
    const double columnWidth = b.width() / n;
    for (int c = 0; c < n; ++c) {
        const double h = rowHeight(c);
        const int selected = selectedRowInComponent(c);
        const int rows = numberOfRowsInComponent(c);
        // Enough rows are drawn to fill half the height, plus one. Worked: a height of 216 with
        // 32-point rows gives ceil(3.375) + 1 = 5 rows on each side.
        const int around = static_cast<int>(std::ceil(b.height() / h / 2)) + 1;
        // An empty component has 0 rows, so nothing is drawn for it.
        for (int r = std::max(0, selected - around); r < std::min(rows, selected + around + 1); ++r) {
            const double centerY = b.midY() + (r - selected) * h;
            gfx::TextStyle style;
            style.font = gfx::Font::systemFont(r == selected ? 21 : 19);
            style.color = r == selected ? gfx::Color::black() : gfx::Color::white(0.6);
            style.alignment = TextAlignment::Center;
            style.maxLines = 1;
            style.lineBreak = LineBreakMode::TruncateTail;
            const gfx::TextLayout layout(titleForRow(r, c), style, columnWidth - 8);
            layout.draw(canvas, {b.x() + c * columnWidth + 4, centerY - layout.size().height / 2});
        }
    }
    if (showsIndicator_) {
        // Both band lines use component 0's row height for every column.
        const double h = rowHeight(0);
        canvas.fillRect({b.x(), b.midY() - h / 2, b.width(), 0.5}, gfx::Color::white(0.75));
        canvas.fillRect({b.x(), b.midY() + h / 2, b.width(), 0.5}, gfx::Color::white(0.75));
    }
}

}  // namespace ui

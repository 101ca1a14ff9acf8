#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

// A picker of one row in each of several components (columns), drawn as a wheel with the
// chosen row in the middle band. A finger tapping a row above or below the band, or
// dragging the wheel, chooses a row and tells the delegate.
class PickerView : public View {
public:
    PickerView();
    explicit PickerView(const gfx::Rect& frame);

    // Kept weakly; they answer the PickerView* interfaces they implement.
    std::shared_ptr<Object> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<Object>& dataSource);
    std::shared_ptr<Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<Object>& delegate) { delegate_ = delegate; }

    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    // -1 when the component has no rows.
    int selectedRowInComponent(int component) const;
    // Out-of-range rows are clamped; nothing is told to the delegate.
    void selectRow(int row, int component, bool animated);
    // Asks the data source again; each selection stays, clamped into the new rows.
    void reloadAllComponents();
    void reloadComponent(int component);
    std::string titleForRow(int row, int component) const;
    bool showsSelectionIndicator() const { return showsIndicator_; }
    void setShowsSelectionIndicator(bool on) { showsIndicator_ = on; }
    double rowHeight(int component) const;

    // What a finger's choice of a row does (selects it and tells the delegate).
    void chooseRow(int row, int component);

    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void draw(gfx::Canvas& canvas) override;

private:
    int componentAt(double x) const;
    void refreshCounts();

    std::weak_ptr<Object> dataSource_, delegate_;
    std::vector<int> rows_;
    std::vector<int> selected_;
    bool showsIndicator_ = true;
    gfx::Point touchStart_;
    int dragComponent_ = -1;
    int dragStartRow_ = 0;
    bool dragged_ = false;
};

}  // namespace ui

#pragma once

#include <string>

namespace ui {

class PickerView;

// What a picker's data source answers (required) and its delegate may answer (one small
// interface per optional call).

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView* pickerView) = 0;
    virtual int pickerViewNumberOfRowsInComponent(PickerView* pickerView, int component) = 0;
};

class PickerViewTitleForRow {
public:
    virtual ~PickerViewTitleForRow() = default;
    virtual std::string pickerViewTitleForRowForComponent(PickerView* pickerView, int row, int component) = 0;
};

class PickerViewDidSelectRow {
public:
    virtual ~PickerViewDidSelectRow() = default;
    virtual void pickerViewDidSelectRowInComponent(PickerView* pickerView, int row, int component) = 0;
};

class PickerViewRowHeight {
public:
    virtual ~PickerViewRowHeight() = default;
    virtual double pickerViewRowHeightForComponent(PickerView* pickerView, int component) = 0;
};

}  // namespace ui

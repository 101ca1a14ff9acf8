#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class Button;
class Label;
class ScrollView;
class TextField;

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// A phone alert: title, message, buttons (the cancel button first, at index 0, then the
// others in order) and, by style, text fields. show() puts it in the application's queue:
// alerts appear one at a time, in the order shown, above everything in the key window, and
// the next one appears when the visible one is dismissed. A tap on a button tells the
// delegate once and then dismisses the alert.
class AlertView : public View {
public:
    AlertView();
    // Kept weakly: `delegate` answers the AlertView*Delegate interfaces it implements.
    AlertView(const std::string& title, const std::string& message, const std::shared_ptr<Object>& delegate,
              const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::string& message() const { return message_; }
    void setMessage(const std::string& message);
    std::shared_ptr<Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<Object>& delegate) { delegate_ = delegate; }

    // Adds a button and returns its index.
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    // The empty text for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    // -1 when there is none.
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    int firstOtherButtonIndex() const;

    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    // The text fields of the input styles (index 0, and 1 for login and password); null else.
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;

    void show();
    // Closes the alert as if the button had been tapped, without telling the delegate of a
    // click (will/did dismiss are told). Harmless on an alert that is not shown or already closing.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // What a finger's tap on the button does (the window's buttons call this).
    void tapButtonAtIndex(int buttonIndex);
    // In the queue and on top of it.
    bool isVisible() const;
    // The button views (for hit-testing hosts), in index order.
    std::vector<std::shared_ptr<Button>> buttons() const { return buttonViews_; }

    // Offered a height (size.height > 0), the alert never grows beyond it, so its buttons
    // stay on screen: a message too long for the room left scrolls within the alert.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

    static constexpr double kWidth = 270;

protected:
    void drawOverSubviews(gfx::Canvas& canvas) override;

private:
    void setUp();
    void rebuildButtons();
    void rebuildFields();
    double contentHeight(double* titleH, double* messageH) const;
    double buttonsHeight() const;
    // The height of the message's scrolling area within the alert's present bounds.
    double visibleMessageHeight(double messageH) const;
    bool sideBySide() const { return buttonTitles_.size() == 2; }

    std::string title_, message_;
    std::weak_ptr<Object> delegate_;
    std::vector<std::string> buttonTitles_;
    int cancelIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::shared_ptr<Label> titleLabel_, messageLabel_;
    std::shared_ptr<ScrollView> messageScroll_;
    std::vector<std::shared_ptr<TextField>> fields_;
    std::vector<std::shared_ptr<Button>> buttonViews_;
    bool dismissing_ = false;
    bool dismissed_ = false;
};

}  // namespace ui

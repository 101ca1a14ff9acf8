/*
 * Lays out, draws and closes a queued alert. The constructors and setters fill the title, message,
 * buttons and fields. layoutSubviews and drawOverSubviews both derive their positions from
 * contentHeight and visibleMessageHeight, so the separators line up with the buttons. show hands
 * the alert to the Application queue. A button tap tells the click delegate, then dismisses the
 * alert: will-dismiss runs, the application drops the alert, and did-dismiss runs.
 */
#include "ui/AlertView.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/AlertViewDelegate.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace ui {

namespace {

constexpr double kPadding = 16;
constexpr double kButtonHeight = 44;
constexpr double kFieldHeight = 29;
const gfx::Color kSeparator = gfx::Color::white(0.8);

}  // namespace

AlertView::AlertView() { setUp(); }

AlertView::AlertView(const std::string& title, const std::string& message, const std::shared_ptr<Object>& delegate,
                     const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : title_(title), message_(message), delegate_(delegate) {
    setUp();
    // The cancel button is added before any other, so when given it takes index 0.
    if (!cancelButtonTitle.empty()) cancelIndex_ = addButtonWithTitle(cancelButtonTitle);
    for (const auto& t : otherButtonTitles) addButtonWithTitle(t);
}

// Both constructors run this. The labels take title_ and message_, which the full constructor has
// already set through its initialiser list.
void AlertView::setUp() {
    setBackgroundColor(gfx::Color::white(0.97));
    layer().setCornerRadius(7);
    setClipsToBounds(true);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(gfx::Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setText(title_);
    addSubview(titleLabel_);
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setFont(gfx::Font::systemFont(13));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setText(message_);
    messageScroll_ = std::make_shared<ScrollView>();
    messageScroll_->setBounces(false);
    messageScroll_->addSubview(messageLabel_);
    addSubview(messageScroll_);
}

void AlertView::setTitle(const std::string& title) {
    title_ = title;
    titleLabel_->setText(title);
    setNeedsLayout();
}

void AlertView::setMessage(const std::string& message) {
    message_ = message;
    messageLabel_->setText(message);
    setNeedsLayout();
}

int AlertView::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    rebuildButtons();
    return static_cast<int>(buttonTitles_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttonTitles_[static_cast<std::size_t>(index)];
}

int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelIndex_) return i;
    }
    return -1;
}

// Every view is rebuilt on each call, so fonts reflect cancelIndex_ as it stands at that moment.
// Each action captures its own i, so a button always reports the index of its title.
void AlertView::rebuildButtons() {
    for (auto& b : buttonViews_) b->removeFromSuperview();
    buttonViews_.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_shared<Button>();
        button->setTitle(buttonTitles_[static_cast<std::size_t>(i)], ControlState::Normal);
        button->setTitleColor(gfx::Color::rgb255(0, 122, 255), ControlState::Normal);
        button->titleLabel()->setFont(i == cancelIndex_ ? gfx::Font::boldSystemFont(17) : gfx::Font::systemFont(17));
        AlertView* self = this;
        button->addAction([self, i](Control&) { self->tapButtonAtIndex(i); }, ControlEvent::TouchUpInside);
        addSubview(button);
        buttonViews_.push_back(button);
    }
    setNeedsLayout();
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
    style_ = style;
    rebuildFields();
}

void AlertView::rebuildFields() {
    for (auto& f : fields_) f->removeFromSuperview();
    fields_.clear();
    // Each field is added as a subview and appended to fields_. Index 0 is the login or only
    // field, and index 1 is the password.
    auto make = [this](bool secure, const std::string& placeholder) {
        auto field = std::make_shared<TextField>();
        field->setBorderStyle(TextBorderStyle::Line);
        field->setFont(gfx::Font::systemFont(13));
        field->setSecureTextEntry(secure);
        field->setPlaceholder(placeholder);
        field->layer().setBorderColor(gfx::Color::white(0.8));
        addSubview(field);
        fields_.push_back(field);
    };
    switch (style_) {
        case AlertViewStyle::Default: break;
        case AlertViewStyle::PlainTextInput: make(false, ""); break;
        case AlertViewStyle::SecureTextInput: make(true, ""); break;
        case AlertViewStyle::LoginAndPasswordInput:
            make(false, "Login");
            make(true, "Password");
            break;
    }
    setNeedsLayout();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(fields_.size())) return nullptr;
    return fields_[static_cast<std::size_t>(index)];
}

// sharedAs yields nothing for an alert that is not owned by a shared_ptr, and the queue needs
// shared ownership. The flags are reset so that an alert that was closed can be shown again.
void AlertView::show() {
    auto self = sharedAs<AlertView>();
    if (!self) {
        base::logError("ui: an alert must be held by a shared_ptr to be shown");
        return;
    }
    dismissing_ = false;
    dismissed_ = false;
    Application::shared().enqueueAlert(self);
}

bool AlertView::isVisible() const { return Application::shared().visibleAlert().get() == this; }

void AlertView::tapButtonAtIndex(int buttonIndex) {
    // Taps are ignored while the alert is closing, after it has closed, or while another alert is
    // on top of the queue.
    if (dismissing_ || dismissed_ || !isVisible()) return;
    // keep holds the alert alive through the delegate call and the dismissal, since the
    // application may drop its own reference. If the delegate dismisses the alert itself, the call
    // below returns early on dismissed_.
    std::shared_ptr<View> keep = sharedView();
    std::shared_ptr<Object> delegate = delegate_.lock();
    if (auto* d = dynamic_cast<AlertViewDelegate*>(delegate.get())) d->alertViewClickedButtonAtIndex(this, buttonIndex);
    dismissWithClickedButtonIndex(buttonIndex, true);
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool /*animated*/) {
    if (dismissing_ || dismissed_) return;
    const auto& queue = Application::shared().alertQueue();
    // Any queued alert can be closed, even one still waiting behind the visible one; an alert not
    // in the queue is left alone.
    if (std::none_of(queue.begin(), queue.end(), [this](const auto& a) { return a.get() == this; })) return;
    std::shared_ptr<View> keep = sharedView();
    // dismissing_ blocks a second dismissal started from inside the will-dismiss delegate. The
    // flags flip only after the application has taken the alert off.
    dismissing_ = true;
    std::shared_ptr<Object> delegate = delegate_.lock();
    if (auto* d = dynamic_cast<AlertViewWillDismissDelegate*>(delegate.get())) {
        d->alertViewWillDismissWithButtonIndex(this, buttonIndex);
    }
    if (auto field = textFieldAtIndex(0)) field->resignFirstResponder();
    Application::shared().alertDidDismiss(*this);
    dismissing_ = false;
    dismissed_ = true;
    if (auto* d = dynamic_cast<AlertViewDidDismissDelegate*>(delegate.get())) {
        d->alertViewDidDismissWithButtonIndex(this, buttonIndex);
    }
}

double AlertView::contentHeight(double* titleH, double* messageH) const {
    // Title and message are measured at the text width, 238 points. Example: a title of 21 and a
    // message of 32 with one field give 16+4+21 + 4+32 + 37 + 16 = 130.
    const double textWidth = kWidth - 2 * kPadding;
    *titleH = title_.empty() ? 0 : titleLabel_->sizeThatFits({textWidth, 0}).height;
    *messageH = message_.empty() ? 0 : messageLabel_->sizeThatFits({textWidth, 0}).height;
    double h = kPadding + 4 + *titleH;
    if (*messageH > 0) h += (*titleH > 0 ? 4 : 0) + *messageH;
    h += static_cast<double>(fields_.size()) * (kFieldHeight + 8);
    h += kPadding;
    return std::ceil(h);
}

double AlertView::buttonsHeight() const {
    const int n = numberOfButtons();
    // Two buttons share one 44-point row; any other count stacks them, so three buttons take 132.
    if (n == 0) return 0;
    return sideBySide() ? kButtonHeight : kButtonHeight * n;
}

gfx::Size AlertView::sizeThatFits(gfx::Size size) const {
    double titleH = 0, messageH = 0;
    double h = contentHeight(&titleH, &messageH) + buttonsHeight();
    // Offered a height, the alert keeps within it: a long message scrolls instead.
    if (size.height > 0 && h > size.height) h = std::max(h - messageH, std::floor(size.height));
    return {kWidth, h};
}

double AlertView::visibleMessageHeight(double messageH) const {
    double titleH = 0, naturalMessageH = 0;
    const double natural = contentHeight(&titleH, &naturalMessageH) + buttonsHeight();
    const double overflow = natural - bounds().height();
    // Before the first layout the bounds height is 0, so the full message is reported.
    if (bounds().height() <= 0 || overflow <= 0) return messageH;
    return std::max(0.0, messageH - overflow);
}

void AlertView::layoutSubviews() {
    double titleH = 0, messageH = 0;
    double content = contentHeight(&titleH, &messageH);
    const double shownMessageH = visibleMessageHeight(messageH);
    // The hidden part of the message is subtracted, so the fields and buttons move up to sit below
    // the shortened scroll area.
    content -= messageH - shownMessageH;
    const double textWidth = kWidth - 2 * kPadding;
    double y = kPadding + 4;
    titleLabel_->setFrame({kPadding, y, textWidth, titleH});
    y += titleH;
    if (messageH > 0) {
        if (titleH > 0) y += 4;
        messageScroll_->setFrame({kPadding, y, textWidth, shownMessageH});
        // The scroll area keeps the message's full height as its content size, so the cut-off part
        // can be scrolled into view.
        messageScroll_->setContentSize({textWidth, messageH});
        messageLabel_->setFrame({0, 0, textWidth, messageH});
        y += shownMessageH;
    } else {
        messageScroll_->setFrame({kPadding, y, textWidth, 0});
        messageLabel_->setFrame({0, 0, textWidth, 0});
    }
    for (auto& field : fields_) {
        y += 8;
        field->setFrame({kPadding, y, textWidth, kFieldHeight});
        y += kFieldHeight;
    }
    const int n = numberOfButtons();
    if (sideBySide()) {
        // Two buttons share a row: the cancel button (index 0) on the left.
        for (int i = 0; i < 2; ++i) {
            buttonViews_[static_cast<std::size_t>(i)]->setFrame({i * kWidth / 2, content, kWidth / 2, kButtonHeight});
        }
    } else {
        for (int i = 0; i < n; ++i) {
            // The cancel button goes last in a column of several.
            int row = i;
            // Example with three buttons and cancel at 0: button 0 goes to row 2, button 1 to row
            // 0 and button 2 to row 1. With two buttons the side-by-side branch above is used
            // instead.
            if (n > 2 && cancelIndex_ >= 0) row = i == cancelIndex_ ? n - 1 : (i > cancelIndex_ ? i - 1 : i);
            buttonViews_[static_cast<std::size_t>(i)]->setFrame({0, content + row * kButtonHeight, kWidth, kButtonHeight});
        }
    }
}

void AlertView::drawOverSubviews(gfx::Canvas& canvas) {
    double titleH = 0, messageH = 0;
    // This repeats the layout's arithmetic, so the half-point lines fall exactly on the button
    // edges.
    const double content = contentHeight(&titleH, &messageH) - (messageH - visibleMessageHeight(messageH));
    const int n = numberOfButtons();
    if (n == 0) return;
    canvas.fillRect({0, content, kWidth, 0.5}, kSeparator);
    if (sideBySide()) {
        canvas.fillRect({kWidth / 2, content, 0.5, kButtonHeight}, kSeparator);
    } else {
        // A separator goes between each pair of stacked rows; the top line above the first row is
        // drawn once, above.
        for (int row = 1; row < n; ++row) canvas.fillRect({0, content + row * kButtonHeight, kWidth, 0.5}, kSeparator);
    }
}

}  // namespace ui

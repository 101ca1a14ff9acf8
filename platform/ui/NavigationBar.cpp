/*
 * Lays out and draws the navigation bar. Each style getter takes the bar's own setting, else the
 * shared appearance(), else a platform default. showItem drops the previous item's views and
 * installs the new title view and left/right views, or builds a back button. refresh then updates
 * the title label and lays out at once. layoutSubviews pins the side views to the margins and
 * centres the title in the widest span that is symmetric about the middle and clears both sides.
 */
#include "ui/NavigationBar.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

namespace ui {

namespace {
constexpr double kMargin = 8;
}

NavigationBar::NavigationBar() {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(titleLabel_);
    setAutoresizingMask(Autoresizing::FlexibleWidth);
}

// A single static shared by all bars. The getters read it on every call, so a change reaches each
// bar without its own value at its next refresh or draw.
NavigationBar::Appearance& NavigationBar::appearance() {
    static Appearance appearance;
    return appearance;
}

std::shared_ptr<const gfx::Image> NavigationBar::backgroundImage() const {
    return backgroundImage_ ? backgroundImage_ : appearance().backgroundImage;
}

std::optional<gfx::Color> NavigationBar::barTintColor() const {
    return barTintColor_ ? barTintColor_ : appearance().barTintColor;
}

std::optional<gfx::Color> NavigationBar::barButtonTintColor() const {
    return tint_ ? tint_ : appearance().tintColor;
}

TextAttributes NavigationBar::titleTextAttributes() const {
    return titleAttributes_ ? *titleAttributes_ : appearance().titleTextAttributes;
}

bool NavigationBar::isTranslucent() const {
    if (translucent_) return *translucent_;
    if (appearance().translucent) return *appearance().translucent;
    // With neither a bar value nor an appearance value, the platform profile decides.
    return Device::current().isIOS7OrLater();
}

void NavigationBar::showItem(const std::shared_ptr<NavigationItem>& item, const std::string& fallbackTitle,
                             bool canGoBack, const std::string& backTitle) {
    item_ = item;
    fallbackTitle_ = fallbackTitle;
    // Only views still attached to this bar are removed from it; the reference is dropped either
    // way.
    auto detach = [this](std::shared_ptr<View>& v) {
        if (v && v->superview() == this) v->removeFromSuperview();
        v.reset();
    };
    detach(titleView_);
    detach(leftView_);
    detach(rightView_);
    if (backButton_) {
        backButton_->removeFromSuperview();
        backButton_.reset();
    }
    if (item) {
        if (item->titleView()) {
            titleView_ = item->titleView();
            addSubview(titleView_);
        }
        // A left item wins over the back button. The back button shows only when the bar can go
        // back and the item does not hide it.
        if (item->leftBarButtonItem()) {
            leftView_ = item->leftBarButtonItem()->barView();
        } else if (canGoBack && !item->hidesBackButton()) {
            backButton_ = std::make_shared<Button>();
            // An empty backTitle becomes "Back", prefixed with a single left-pointing angle quote.
            const std::string text = "\u2039 " + (backTitle.empty() ? std::string("Back") : backTitle);
            backButton_->setTitle(text, ControlState::Normal);
            // With no tint anywhere, a fixed blue is used; the highlighted title is the same
            // colour at 0.3 alpha.
            const gfx::Color tint = barButtonTintColor().value_or(gfx::Color::rgb255(0, 122, 255));
            backButton_->setTitleColor(tint, ControlState::Normal);
            backButton_->setTitleColor(tint.withAlpha(0.3), ControlState::Highlighted);
            backButton_->titleLabel()->setFont(gfx::Font::systemFont(17));
            backButton_->sizeToFit();
            // backAction_ is read at tap time, so setBackAction may be called before or after
            // showItem.
            NavigationBar* self = this;
            backButton_->addAction(
                [self](Control&) {
                    if (self->backAction_) self->backAction_();
                },
                ControlEvent::TouchUpInside);
            leftView_ = backButton_;
        }
        if (item->rightBarButtonItem()) rightView_ = item->rightBarButtonItem()->barView();
        if (leftView_) addSubview(leftView_);
        if (rightView_) addSubview(rightView_);
    }
    refresh();
}

std::string NavigationBar::shownTitle() const {
    if (item_ && !item_->title().empty()) return item_->title();
    return fallbackTitle_;
}

void NavigationBar::refresh() {
    const TextAttributes a = titleTextAttributes();
    const bool modern = Device::current().isIOS7OrLater();
    // A title view replaces the label, which is emptied and hidden.
    titleLabel_->setText(titleView_ ? std::string() : shownTitle());
    titleLabel_->setHidden(titleView_ != nullptr);
    // Without attributes, the title is black 17-point bold on iOS 7 profiles and white 20-point
    // bold before.
    titleLabel_->setTextColor(a.textColor ? *a.textColor : (modern ? gfx::Color::black() : gfx::Color::whiteColor()));
    titleLabel_->setFont(a.font ? *a.font : gfx::Font::boldSystemFont(modern ? 17 : 20));
    titleLabel_->setShadowColor(a.shadowColor);
    // Layout runs now rather than on a later pass, so frames are current when showItem returns.
    setNeedsLayout();
    layoutSubviews();
}

void NavigationBar::layoutSubviews() {
    const gfx::Rect b = bounds();
    double leftEdge = kMargin, rightEdge = b.width() - kMargin;
    if (leftView_) {
        const gfx::Size s = leftView_->frame().size;
        // Side views keep their own size, are centred vertically and reserve a 4-point gap toward
        // the title.
        leftView_->setFrame({kMargin, std::round((b.height() - s.height) / 2), s.width, s.height});
        leftEdge = kMargin + s.width + 4;
    }
    if (rightView_) {
        const gfx::Size s = rightView_->frame().size;
        rightView_->setFrame({b.width() - kMargin - s.width, std::round((b.height() - s.height) / 2), s.width, s.height});
        rightEdge = b.width() - kMargin - s.width - 4;
    }
    // The title is centred on the bar and kept clear of the items on both sides.
    const double half = std::max(0.0, std::min(b.width() / 2 - leftEdge, rightEdge - b.width() / 2));
    if (titleView_) {
        const gfx::Size s = titleView_->frame().size;
        // A title view keeps its height but is narrowed to the clear span.
        const double w = std::min(s.width, half * 2);
        titleView_->setFrame({std::round(b.width() / 2 - w / 2), std::round((b.height() - s.height) / 2), w, s.height});
    }
    // Example: on a 320-wide bar with a 60-wide left view and no right view, leftEdge is 72 and
    // rightEdge is 312. half is then min(88, 152) = 88, so the label runs from x 72 with width
    // 176.
    titleLabel_->setFrame({b.width() / 2 - half, 0, half * 2, b.height()});
}

void NavigationBar::draw(gfx::Canvas& canvas) {
    const gfx::Rect b = bounds();
    // On iOS 7 profiles the background also covers the status bar above the bar.
    const double top = Device::current().isIOS7OrLater() ? -Screen::kStatusBarHeight : 0;
    // top is negative on those profiles, so the area starts a status-bar height above the bar and
    // is taller by the same amount.
    const gfx::Rect area{b.x(), b.y() + top, b.width(), b.height() - top};
    // An image covers the whole area and skips both the fills and the bottom line.
    if (auto image = backgroundImage()) {
        canvas.drawImage(*image, area);
        return;
    }
    if (auto tint = barTintColor()) {
        // A translucent bar caps the tint's alpha at 0.92, so even an opaque tint is drawn
        // slightly see-through.
        canvas.fillRect(area, isTranslucent() ? tint->withAlpha(std::min(tint->alpha, 0.92)) : *tint);
    } else if (Device::current().isIOS7OrLater()) {
        canvas.fillRect(area, gfx::Color::white(0.97, isTranslucent() ? 0.92 : 1.0));
    } else {
        canvas.fillRect(area, gfx::Color::rgb255(109, 132, 162));
    }
    // A half-point dark line inside the bounds marks the bar's bottom edge.
    canvas.fillRect({b.x(), b.maxY() - 0.5, b.width(), 0.5}, gfx::Color::rgba(0, 0, 0, 0.3));
}

}  // namespace ui

/*
 * Keeps a title, title colour, shadow colour, image and background image per control state, each
 * in a map keyed by the state's bits, and reads them back through lookup, which falls back to the
 * normal state (key 0). Every setter except setBackgroundImage calls updateContent, which pushes
 * the current state's values into the title label and image view and lays them out at once. Layout
 * goes through the virtual rectangle functions: contentRectForBounds, then imageRectForContentRect
 * and titleRectForContentRect. The image and title are placed side by side as one group. draw
 * paints only the background image; the title and image are subviews.
 */
#include "ui/Button.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

Button::Button() { setUp(); }

Button::Button(const gfx::Rect& frame) : Control(frame) { setUp(); }

// Only non-Custom types get default title colours: one colour for normal and a second for
// highlighted. updateContent is called so the label shows them at once.
std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    auto button = std::make_shared<Button>();
    button->type_ = type;
    if (type != ButtonType::Custom) {
        button->titleColors_[0] = gfx::Color::rgb255(0, 122, 255);
        button->titleColors_[static_cast<unsigned>(ControlState::Highlighted)] =
            gfx::Color::rgb255(0, 122, 255, 0.2);
        button->updateContent();
    }
    return button;
}

// Both subviews start hidden and show only once updateContent finds a title or an image. White is
// the normal title colour until a setter replaces it.
void Button::setUp() {
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::ScaleToFill);
    imageView_->setHidden(true);
    addSubview(imageView_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(gfx::Font::systemFont(15));
    titleLabel_->setTextAlignment(TextAlignment::Left);
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    titleLabel_->setHidden(true);
    addSubview(titleLabel_);
    titleColors_[0] = gfx::Color::whiteColor();
}

// The exact state's entry wins, then the normal state's (key 0), else null. For example,
// highlighted-and-disabled with only a normal value set returns the normal value.
template <class T>
const T* Button::lookup(const std::map<unsigned, T>& values, ControlState state) {
    if (auto it = values.find(static_cast<unsigned>(state)); it != values.end()) return &it->second;
    if (auto it = values.find(0); it != values.end()) return &it->second;
    return nullptr;
}

void Button::setTitle(const std::string& title, ControlState state) {
    titles_[static_cast<unsigned>(state)] = title;
    updateContent();
}

std::string Button::titleForState(ControlState state) const {
    const std::string* t = lookup(titles_, state);
    return t ? *t : std::string();
}

void Button::setTitleColor(const gfx::Color& color, ControlState state) {
    titleColors_[static_cast<unsigned>(state)] = color;
    updateContent();
}

gfx::Color Button::titleColorForState(ControlState state) const {
    const gfx::Color* c = lookup(titleColors_, state);
    return c ? *c : gfx::Color::whiteColor();
}

void Button::setTitleShadowColor(const gfx::Color& color, ControlState state) {
    shadowColors_[static_cast<unsigned>(state)] = color;
    updateContent();
}

std::optional<gfx::Color> Button::titleShadowColorForState(ControlState state) const {
    const gfx::Color* c = lookup(shadowColors_, state);
    return c ? std::optional<gfx::Color>(*c) : std::nullopt;
}

// Erasing rather than storing null matters because lookup would return a stored null and never
// reach the normal state's image.
void Button::setImage(std::shared_ptr<const gfx::Image> image, ControlState state) {
    // No image for a state lets it fall back to the normal state's.
    if (image) {
        images_[static_cast<unsigned>(state)] = std::move(image);
    } else {
        images_.erase(static_cast<unsigned>(state));
    }
    updateContent();
}

std::shared_ptr<const gfx::Image> Button::imageForState(ControlState state) const {
    const auto* i = lookup(images_, state);
    return i ? *i : nullptr;
}

// The background is read only by draw and sizeThatFits, so no content update follows here.
void Button::setBackgroundImage(std::shared_ptr<const gfx::Image> image, ControlState state) {
    if (image) {
        backgrounds_[static_cast<unsigned>(state)] = std::move(image);
    } else {
        backgrounds_.erase(static_cast<unsigned>(state));
    }
}

std::shared_ptr<const gfx::Image> Button::backgroundImageForState(ControlState state) const {
    const auto* i = lookup(backgrounds_, state);
    return i ? *i : nullptr;
}

void Button::stateDidChange() { updateContent(); }

// An empty title hides the label and a null image hides the image view. Both are decided from the
// current state, so a state change can show or hide them.
void Button::updateContent() {
    const std::string title = currentTitle();
    titleLabel_->setText(title);
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setShadowColor(titleShadowColorForState(state()));
    titleLabel_->setHidden(title.empty());
    const auto image = currentImage();
    imageView_->setImage(image);
    imageView_->setHidden(!image);
    setNeedsLayout();
    // Frames follow the content at once, so what is read right after a change is current.
    layoutSubviews();
}

// An empty title measures as zero, which titleRectForContentRect turns into a zero-size rectangle.
gfx::Size Button::titleSize() const {
    const std::string title = currentTitle();
    if (title.empty()) return {};
    return gfx::measureText(title, titleLabel_->font());
}

gfx::Rect Button::backgroundRectForBounds(const gfx::Rect& bounds) const { return bounds; }

gfx::Rect Button::contentRectForBounds(const gfx::Rect& bounds) const { return bounds.inset(contentInsets_); }

namespace {

// Places a box of `size` inside `area` by the control's alignments.
double alignX(ContentHorizontalAlignment a, const gfx::Rect& area, double width) {
    switch (a) {
        case ContentHorizontalAlignment::Left:
        case ContentHorizontalAlignment::Fill: return area.x();
        case ContentHorizontalAlignment::Right: return area.maxX() - width;
        case ContentHorizontalAlignment::Center: break;
    }
    return area.x() + (area.width() - width) / 2;
}

double alignY(ContentVerticalAlignment a, const gfx::Rect& area, double height) {
    switch (a) {
        case ContentVerticalAlignment::Top:
        case ContentVerticalAlignment::Fill: return area.y();
        case ContentVerticalAlignment::Bottom: return area.maxY() - height;
        case ContentVerticalAlignment::Center: break;
    }
    return area.y() + (area.height() - height) / 2;
}

}  // namespace

// With no image, the rectangle has zero size at the content centre. The image is shrunk to fit the
// area inset by imageInsets_, never grown.
gfx::Rect Button::imageRectForContentRect(const gfx::Rect& contentRect) const {
    const auto image = currentImage();
    if (!image) return {contentRect.midX(), contentRect.midY(), 0, 0};
    const gfx::Rect area = contentRect.inset(imageInsets_);
    gfx::Size s = image->size();
    s.width = std::min(s.width, std::max(0.0, area.width()));
    s.height = std::min(s.height, std::max(0.0, area.height()));
    // Image and title form one group, image first.
    const double group = s.width + titleSize().width;
    // The group is aligned as a whole and the image takes its left end. For example, with area x 0
    // and width 100, an image 20 wide, a title 40 wide and Center, the group is 60 wide, so the
    // image sits at x 20.
    const double groupWidth = std::min(group, area.width());
    const double x = alignX(contentHorizontalAlignment(), area, groupWidth);
    return {x, alignY(contentVerticalAlignment(), area, s.height), s.width, s.height};
}

// The title takes the room beside the image and starts right after it. With the numbers above,
// room is 80, the group aligns at 20 and the title starts at 20 + 20 = 40. Here the image width is
// clamped to contentRect, not to the image's inset area.
gfx::Rect Button::titleRectForContentRect(const gfx::Rect& contentRect) const {
    gfx::Size t = titleSize();
    if (t.width <= 0) return {contentRect.midX(), contentRect.midY(), 0, 0};
    const auto image = currentImage();
    const double iw = image ? std::min(image->size().width, contentRect.width()) : 0;
    const gfx::Rect area = contentRect.inset(titleInsets_);
    const double room = std::max(0.0, area.width() - iw);
    t.width = std::min(t.width, room);
    t.height = std::min(t.height, std::max(0.0, area.height()));
    const double x = alignX(contentHorizontalAlignment(), area, iw + t.width) + iw;
    return {x, alignY(contentVerticalAlignment(), area, t.height), t.width, t.height};
}

// The proposed size is ignored. Title and image widths add up, and the height is the taller of the
// two, plus content insets only; title and image insets are not counted. A background image can
// only enlarge the result, which is rounded up to whole points.
gfx::Size Button::sizeThatFits(gfx::Size /*size*/) const {
    const auto image = currentImage();
    const auto background = currentBackgroundImage();
    const gfx::Size t = titleSize();
    const gfx::Size i = image ? image->size() : gfx::Size{};
    double w = t.width + i.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(t.height, i.height) + contentInsets_.top + contentInsets_.bottom;
    if (background) {
        w = std::max(w, background->size().width);
        h = std::max(h, background->size().height);
    }
    return {std::ceil(w), std::ceil(h)};
}

void Button::layoutSubviews() {
    const gfx::Rect content = contentRectForBounds(bounds());
    imageView_->setFrame(imageRectForContentRect(content));
    titleLabel_->setFrame(titleRectForContentRect(content));
}

// Only the background is painted here; the label and image view draw themselves as subviews.
void Button::draw(gfx::Canvas& canvas) {
    if (const auto background = currentBackgroundImage()) {
        canvas.drawImage(*background, backgroundRectForBounds(bounds()));
    }
}

}  // namespace ui

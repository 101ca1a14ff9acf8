#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "ui/Control.h"

namespace ui {

class ImageView;
class Label;

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A button with a title, an image and a background image per state. A state without its own
// value shows the normal state's (so highlighted-and-selected, state 5, needs its own
// value to differ from normal). Subclasses may move the image and title by overriding the
// rectangle functions, and may switch the highlight off by overriding setHighlighted.
class Button : public Control {
public:
    Button();
    explicit Button(const gfx::Rect& frame);
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    ButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, ControlState state);
    std::string titleForState(ControlState state) const;
    void setTitleColor(const gfx::Color& color, ControlState state);
    gfx::Color titleColorForState(ControlState state) const;
    void setTitleShadowColor(const gfx::Color& color, ControlState state);
    std::optional<gfx::Color> titleShadowColorForState(ControlState state) const;
    // A null image removes the state's own image (the normal state's shows).
    void setImage(std::shared_ptr<const gfx::Image> image, ControlState state);
    std::shared_ptr<const gfx::Image> imageForState(ControlState state) const;
    void setBackgroundImage(std::shared_ptr<const gfx::Image> image, ControlState state);
    std::shared_ptr<const gfx::Image> backgroundImageForState(ControlState state) const;

    std::string currentTitle() const { return titleForState(state()); }
    gfx::Color currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<const gfx::Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<const gfx::Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The title's label (set its font, alignment and line breaks here) and the image's view.
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }

    gfx::EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const gfx::EdgeInsets& insets) { contentInsets_ = insets; setNeedsLayout(); }
    gfx::EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const gfx::EdgeInsets& insets) { titleInsets_ = insets; setNeedsLayout(); }
    gfx::EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const gfx::EdgeInsets& insets) { imageInsets_ = insets; setNeedsLayout(); }

    virtual gfx::Rect backgroundRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect contentRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect titleRectForContentRect(const gfx::Rect& contentRect) const;
    virtual gfx::Rect imageRectForContentRect(const gfx::Rect& contentRect) const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas) override;

protected:
    void stateDidChange() override;

private:
    void setUp();
    // Shows the current state's title, colours and image at once (frames follow in layout).
    void updateContent();
    gfx::Size titleSize() const;
    template <class T>
    static const T* lookup(const std::map<unsigned, T>& values, ControlState state);

    ButtonType type_ = ButtonType::Custom;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, gfx::Color> titleColors_;
    std::map<unsigned, gfx::Color> shadowColors_;
    std::map<unsigned, std::shared_ptr<const gfx::Image>> images_;
    std::map<unsigned, std::shared_ptr<const gfx::Image>> backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    gfx::EdgeInsets contentInsets_, titleInsets_, imageInsets_;
};

}  // namespace ui

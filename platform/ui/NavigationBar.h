#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "ui/TextAttributes.h"
#include "ui/View.h"

namespace ui {

class Button;
class Label;
class NavigationItem;

enum class BarStyle { Default, Black };

// The bar at the top of a navigation controller's view: background (image, or bar tint
// colour, or the platform's light grey), the top screen's title in the title text
// attributes (or its title view), its left and right items (a back button when it has no
// left item and can go back). Settings not made on a bar come from appearance().
class NavigationBar : public View {
public:
    NavigationBar();

    std::shared_ptr<const gfx::Image> backgroundImage() const;
    void setBackgroundImage(std::shared_ptr<const gfx::Image> image) { backgroundImage_ = std::move(image); }
    std::optional<gfx::Color> barTintColor() const;
    void setBarTintColor(std::optional<gfx::Color> color) { barTintColor_ = color; }
    // The colour of bar buttons drawn by the bar (the back button).
    std::optional<gfx::Color> barButtonTintColor() const;
    void setBarButtonTintColor(std::optional<gfx::Color> color) { tint_ = color; }
    TextAttributes titleTextAttributes() const;
    void setTitleTextAttributes(const TextAttributes& attributes) { titleAttributes_ = attributes; }
    // Default true on iOS 7 profiles (content may lie under it), false before.
    bool isTranslucent() const;
    void setTranslucent(bool on) { translucent_ = on; }
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; }

    // What the bar shows: `item` (with `fallbackTitle` when it has none), and a back button
    // titled `backTitle` when `canGoBack`.
    void showItem(const std::shared_ptr<NavigationItem>& item, const std::string& fallbackTitle, bool canGoBack,
                  const std::string& backTitle);
    const std::shared_ptr<NavigationItem>& topItem() const { return item_; }
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
    // The title shown now, and the back button when one shows.
    std::string shownTitle() const;
    std::shared_ptr<Button> backButton() const { return backButton_; }

    // Settings every navigation bar takes unless it has its own.
    struct Appearance {
        std::shared_ptr<const gfx::Image> backgroundImage;
        std::optional<gfx::Color> barTintColor;
        std::optional<gfx::Color> tintColor;
        TextAttributes titleTextAttributes;
        std::optional<bool> translucent;
    };
    static Appearance& appearance();

    static constexpr double kHeight = 44;

    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas) override;

private:
    void refresh();

    std::shared_ptr<const gfx::Image> backgroundImage_;
    std::optional<gfx::Color> barTintColor_;
    std::optional<gfx::Color> tint_;
    std::optional<TextAttributes> titleAttributes_;
    std::optional<bool> translucent_;
    BarStyle barStyle_ = BarStyle::Default;

    std::shared_ptr<NavigationItem> item_;
    std::string fallbackTitle_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_, leftView_, rightView_;
    std::shared_ptr<Button> backButton_;
    std::function<void()> backAction_;
};

}  // namespace ui

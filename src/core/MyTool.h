#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace gfx {
class Image;
struct AttributedText;
}  // namespace gfx
namespace ui {
class ImageView;
class Label;
class ViewController;
}  // namespace ui

// Stateless drawing and view utilities shared by the screens.
class MyTool {
public:
    MyTool() = delete;

    // "ff7800", "#FF7800", "0xff7800" (white space around allowed): the opaque colour;
    // any other text: the clear colour.
    static gfx::Color colorWithHexString(const std::string& text);
    // An image of `size` points filled with `color`, at scale 1.
    static std::shared_ptr<const gfx::Image> imageWithColor(const gfx::Color& color, gfx::Size size);
    // A 35-point banner with the message ("暂无数据" when none) that slides out from under
    // the controller's navigation bar and back again; gone 1.1 seconds after the call.
    static void showNoData(ui::ViewController& controller, const std::optional<std::string>& message);
    // The banner of a reply that grants the account no access to the screen ("没有操作验证权限").
    static void showNoPermission(ui::ViewController& controller);
    // Sets the image view's image from the URL asynchronously (cached), showing the
    // placeholder until then.
    static void downloadImage(const std::string& url, std::shared_ptr<const gfx::Image> place,
                              const std::shared_ptr<ui::ImageView>& imageView);
    // Repairs a text whose UTF-8 bytes were read as Shift-JIS: the text's Shift-JIS bytes
    // read as UTF-8; none when they are not UTF-8; the text itself when it has no
    // Shift-JIS form (plain ASCII comes back unchanged).
    static std::optional<std::string> returnUF8String(const std::string& text);

    // A text from a server reply as a screen lays it out (an alert's message, a pop-up's
    // or a label's text): at most kShownTextLength UTF-16 units, a longer one cut after
    // whole characters and ended with "…". Every text of a reply that is shown goes
    // through here first, so no reply, however long its texts, holds up the screen.
    static std::string shownText(const std::string& text);
    // Sets the label's text to shownText(text) while the label lives.
    static void showText(const std::weak_ptr<ui::Label>& label, const std::string& text);

    // A coloured range of a text, in UTF-16 code units (as the phone platform counts).
    struct ColouredRange {
        std::size_t start = 0;
        std::size_t length = 0;
        gfx::Color color;
    };
    // The text with its ranges coloured; each range is cut to the text's UTF-16 length, and
    // one that starts beyond the text is dropped.
    static gfx::AttributedText colouredText(const std::string& text,
                                            const std::vector<ColouredRange>& ranges);

    static constexpr double kBannerHeight = 35;
    static constexpr std::size_t kShownTextLength = 2000;
};

/*
 * Static helpers that turn hex text into colours, fill solid images, and slide a message banner
 * out from under a navigation bar. They also load remote images into image views, re-read
 * mis-decoded text, and cap or colour text for display. shownText is the shared cut that showText
 * and the alert code apply to server texts, and colouredText counts its ranges in UTF-16 units
 * just as shownText counts its limit.
 */
#include "core/MyTool.h"

#include <algorithm>

#include "base/Text.h"
#include "core/ImageWend.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "kit/ImageLoader.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace {

// Reads the two characters at `at` as one byte, so "FF" gives 15*16+15 = 255. Only digits and
// capital A–F count because the caller has already upper-cased the text; any other character gives
// -1.
int hexPair(const std::string& text, std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        const char c = text[i];
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

gfx::Color MyTool::colorWithHexString(const std::string& text) {
    std::string s = base::toUpperAscii(base::trim(text));
    // This length test runs before stripping, so "0XFF7800" (8) and "#FF7800" (7) get through. The
    // exact test after stripping then needs six digits, so "FF78" or "FF780011" give the clear
    // colour.
    if (s.size() < 6) return gfx::Color::clear();
    if (base::startsWith(s, "0X")) s = s.substr(2);
    if (base::startsWith(s, "#")) s = s.substr(1);
    if (s.size() != 6) return gfx::Color::clear();
    const int r = hexPair(s, 0), g = hexPair(s, 2), b = hexPair(s, 4);
    // Callers pass hex digits only; other characters give the clear colour rather than a guess.
    if (r < 0 || g < 0 || b < 0) return gfx::Color::clear();
    // Each byte is scaled to 0..1, so "FF7800" gives red 1.0, green 120/255 ≈ 0.47, blue 0, with
    // full alpha.
    return gfx::Color::rgba(r / 255.0, g / 255.0, b / 255.0, 1.0);
}

std::shared_ptr<const gfx::Image> MyTool::imageWithColor(const gfx::Color& color, gfx::Size size) {
    if (size.isEmpty()) return nullptr;
    gfx::BitmapContext context(size, 1.0, false);
    context.canvas().fillRect({0, 0, size.width, size.height}, color);
    return context.image();
}

void MyTool::showNoData(ui::ViewController& controller, const std::optional<std::string>& message) {
    auto nav = controller.navigationController();
    if (!nav) return;
    auto banner = std::make_shared<ui::Button>();
    banner->setBackgroundImage(ImageWend::resizedImage("timeline_new_status_background.png"),
                               ui::ControlState::Normal);
    // The banner starts at y 29, spans the controller's view width, and sits below the bar, so it
    // stays hidden until it is moved.
    banner->setFrame({0, 29, controller.view()->frame().width(), kBannerHeight});
    banner->setTitle(message.value_or("暂无数据"), ui::ControlState::Normal);
    banner->titleLabel()->setFont(gfx::Font::systemFont(14));
    banner->setTitleColor(gfx::Color::whiteColor(), ui::ControlState::Normal);
    nav->view()->insertSubviewBelow(banner, nav->navigationBar().get());

    std::weak_ptr<ui::Button> weak = banner;
    // The first animation slides the banner down by its own height over 300 ms. Its completion
    // waits 500 ms, slides it back over 300 ms and removes it, 1.1 s in all. The completions hold
    // the banner weakly and do nothing once it is gone.
    ui::View::animateWithDuration(
        base::Millis(300),
        [banner] { banner->setTransform(gfx::AffineTransform::translation(0, kBannerHeight)); },
        [weak](bool) {
            auto b = weak.lock();
            if (!b) return;
            ui::View::animateWithDuration(
                base::Millis(300), base::Millis(500), ui::AnimationCurve::Linear,
                [b] { b->setTransform(gfx::AffineTransform::identity()); },
                [weak](bool) {
                    if (auto done = weak.lock()) done->removeFromSuperview();
                });
        });
}

void MyTool::showNoPermission(ui::ViewController& controller) {
    showNoData(controller, std::string("没有操作验证权限"));
}

void MyTool::downloadImage(const std::string& url, std::shared_ptr<const gfx::Image> place,
                           const std::shared_ptr<ui::ImageView>& imageView) {
    // A null image view starts no load. Failed URLs are retried, and loads run at low priority.
    if (!imageView) return;
    kit::ImageLoader::shared().setImage(
        imageView, url, std::move(place),
        kit::ImageLoadOption::RetryFailed | kit::ImageLoadOption::LowPriority);
}

std::optional<std::string> MyTool::returnUF8String(const std::string& text) {
    // Converting the text to Shift-JIS bytes undoes a Shift-JIS reading of UTF-8. A text with no
    // Shift-JIS form comes back as it is.
    auto shiftJis = base::convertEncoding(text, "UTF-8", "SHIFT_JIS");
    if (!shiftJis) return text;
    if (!base::isValidUtf8(*shiftJis)) return std::nullopt;
    return *shiftJis;
}

std::string MyTool::shownText(const std::string& text) {
    return base::truncateUtf16(text, kShownTextLength);
}

void MyTool::showText(const std::weak_ptr<ui::Label>& label, const std::string& text) {
    if (auto l = label.lock()) l->setText(shownText(text));
}

gfx::AttributedText MyTool::colouredText(const std::string& text, const std::vector<ColouredRange>& ranges) {
    gfx::AttributedText out{text, {}};
    const std::size_t length = base::utf16Length(text);
    for (const auto& r : ranges) {
        // A range that is empty or starts at or past the UTF-16 length is skipped. Otherwise its
        // length is clipped, so with length 10 a range 8+5 becomes 8+2. Overlapping ranges are all
        // kept, in order.
        if (r.start >= length || r.length == 0) continue;
        gfx::TextRun run;
        run.start = r.start;
        run.length = std::min(r.length, length - r.start);
        run.color = r.color;
        out.runs.push_back(run);
    }
    return out;
}

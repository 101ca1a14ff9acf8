/*
 * Checks what the UI toolkit draws by building views, rendering them through the test driver and
 * sampling pixels of the resulting image. The fixture gives each test a 60x100 point screen and a
 * fresh key window, and expectPixel turns point coordinates into pixels by the image's scale. The
 * tests cover a saved PNG and a frame caught mid-animation, drawing into host memory whose rows
 * are wider than the frame, how often a label lays its text out again, and navigation bars and
 * alerts drawn over other content.
 */
#include "UiTest.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include <unistd.h>

#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

namespace {

class RenderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Runs after the base SetUp so the window it creates replaces whatever that set up.
        useScreen({60, 100});
    }
    // The device screen size is set before the window is made, so the new window takes that size;
    // a test needing another size, as AlertsAndBarsDrawOnTop does, calls this before adding any
    // view.
    void useScreen(gfx::Size size) {
        ui::Device::current().setScreenSize(size);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    // x and y are in points: at scale 2 the point (5, 5) samples pixel (10, 10). Each colour
    // channel may differ by 0.02 and alpha is not compared; a failure prints the point.
    static void expectPixel(const gfx::Image& image, double x, double y, const gfx::Color& c) {
        const double s = image.scale();
        const gfx::Color p = image.pixel(static_cast<int>(x * s), static_cast<int>(y * s));
        EXPECT_NEAR(p.red, c.red, 0.02) << x << "," << y;
        EXPECT_NEAR(p.green, c.green, 0.02) << x << "," << y;
        EXPECT_NEAR(p.blue, c.blue, 0.02) << x << "," << y;
    }
};

TEST_F(RenderTest, WindowRendersItsViewsInTheirPresentationState) {
    auto red = add<ui::View>({0, 0, 30, 50});
    red->setBackgroundColor(gfx::Color::rgba(1, 0, 0));
    auto card = add<ui::View>({30, 50, 30, 50});
    card->setBackgroundColor(gfx::Color::whiteColor());
    // half is a subview of card, so its frame is in card's coordinates and covers window points 30
    // to 40 across and 50 to 60 down.
    auto half = add<ui::View>({0, 0, 10, 10}, card.get());
    half->setBackgroundColor(gfx::Color::rgba(0, 0, 1));
    // Half-transparent blue over card's white blends to (0.5, 0.5, 1), which is what the point
    // (35, 55) expects.
    half->setAlpha(0.5);
    auto label = add<ui::Label>({0, 60, 30, 20});
    label->setText("验证");

    // The process id in the file name keeps test processes running at once from writing the same
    // file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("ui-render-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(driver.savePng(path));
    // The PNG is read back at scale 2, so the 60-point width gives the 120 pixels checked below.
    auto image = gfx::Image::fromPngFile(path, 2);
    // The file is removed before the result is asserted, so a failed load leaves nothing behind in
    // the temporary directory.
    std::filesystem::remove(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 120) << "rendered at the screen scale";
    expectPixel(*image, 5, 5, gfx::Color::rgba(1, 0, 0));
    // No view covers (45, 20), so the window's own black shows there.
    expectPixel(*image, 45, 20, gfx::Color::black());
    expectPixel(*image, 35, 55, gfx::Color::rgba(0.5, 0.5, 1));
    // (50, 90) lies in card but outside half, so it stays plain white.
    expectPixel(*image, 50, 90, gfx::Color::whiteColor());

    // Half-way through a slide the view is drawn half-way.
    ui::View::animateWithDuration(base::Millis{200}, base::Millis{0}, ui::AnimationCurve::Linear,
                                  [&] { red->setFrame({30, 0, 30, 50}); });
    // Linear over 200 ms, so after 100 ms red's x is halfway from 0 to 30, at 15; it then spans 15
    // to 45, leaving point 10 black and point 20 red.
    driver.advance(base::Millis{100});
    auto moving = driver.render();
    expectPixel(*moving, 10, 5, gfx::Color::black());
    expectPixel(*moving, 20, 5, gfx::Color::rgba(1, 0, 0));
}

TEST_F(RenderTest, AHostsFrameMemoryGetsTheWindowAsTheRenderedImageShowsIt) {
    auto red = add<ui::View>({0, 0, 30, 50});
    red->setBackgroundColor(gfx::Color::rgba(1, 0, 0));
    auto label = add<ui::Label>({0, 60, 60, 20});
    label->setText("验证 ok");
    label->setBackgroundColor(gfx::Color::whiteColor());
    auto image = driver.render();
    ASSERT_TRUE(image);
    // framePixels gives the pixel count for a length in points; the rendered image must match it
    // in both directions before it can serve as the reference.
    const int w = ui::Window::framePixels(60), h = ui::Window::framePixels(100);
    ASSERT_EQ(w, image->pixelWidth());
    ASSERT_EQ(h, image->pixelHeight());
    // Memory of a host whose rows are longer than the frame's, holding an earlier frame.
    const int stride = w * 4 + 64;
    std::vector<std::uint32_t> memory(static_cast<std::size_t>(stride / 4) * h, 0x12345678u);
    {
        // The context draws at scale 2 into rows of stride bytes; the inner scope ends it before
        // the memory is read.
        gfx::BitmapContext context(reinterpret_cast<unsigned char*>(memory.data()), w, h, stride, 2);
        window->drawFrame(context.canvas());
    }
    int differing = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows are stride / 4 words apart, so the pixel at (x, y) is word y * (stride / 4) +
            // x.
            const std::uint32_t p = memory[static_cast<std::size_t>(y) * (stride / 4) + x];
            const gfx::Color c = image->pixel(x, y);
            // Turns a 0..1 channel into 0..255 with rounding and allows one step of difference:
            // 1.0 must read 254 or 255.
            const auto near = [](unsigned v, double f) { return std::abs(int(v) - int(f * 255 + 0.5)) <= 1; };
            // Each word is read as alpha in the top byte, then red, green and blue; any pixel that
            // is not fully opaque or whose colour is off counts as differing.
            if ((p >> 24) != 255 || !near((p >> 16) & 255, c.red) || !near((p >> 8) & 255, c.green) ||
                !near(p & 255, c.blue)) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0) << "nothing of the earlier frame shows, the rest is as rendered";
    // memory[w] is the first padding word of row 0, just after its w pixels.
    EXPECT_EQ(memory[w], 0x12345678u) << "nothing beyond a row's pixels is written";
}

TEST_F(RenderTest, ALabelLaysItsTextOutAgainOnlyWhenWhatItShowsChanges) {
    auto label = add<ui::Label>({0, 0, 60, 40});
    label->setNumberOfLines(0);
    label->setText("一条评价的文字");
    // A first render lays the text out, so the first step measures only what a repeat frame costs.
    driver.render();
    const struct {
        const char* what;
        std::function<void()> change;
        int layouts;
    } steps[] = {
        {"a frame that changes nothing", [] {}, 0},
        {"the same text again", [&] { label->setText("一条评价的文字"); }, 0},
        {"a move",
         [&] {
             label->setFrame({0, 10, 60, 40});
         },
         0},
        {"another text", [&] { label->setText("另一条"); }, 1},
        {"another font", [&] { label->setFont(gfx::Font::systemFont(12)); }, 1},
        {"another colour", [&] { label->setTextColor(gfx::Color::redColor()); }, 1},
        {"another width",
         [&] {
             label->setFrame({0, 10, 40, 40});
         },
         1},
        {"another line count", [&] { label->setNumberOfLines(1); }, 1},
        {"a shadow", [&] { label->setShadowColor(gfx::Color::whiteColor()); }, 2},
        {"an attributed text",
         [&] {
             label->setAttributedText({"另一条", {{0, 1, gfx::Color::redColor(), {}}}});
         },
         2},
        {"a frame after it", [] {}, 0},
    };
    for (const auto& step : steps) {
        step.change();
        // The counter is read after the change and before the render, so only layouts made while
        // rendering are counted.
        const std::uint64_t before = gfx::TextLayout::madeOnThisThread();
        driver.render();
        EXPECT_EQ(gfx::TextLayout::madeOnThisThread() - before, static_cast<std::uint64_t>(step.layouts))
            << step.what;
    }
    // After the line count drops to 1 and the attributed text is set, the single visible line
    // holds the attributed text.
    EXPECT_EQ(label->visibleLines(), std::vector<std::string>{"另一条"});
}

TEST_F(RenderTest, AlertsAndBarsDrawOnTop) {
    useScreen({320, 200});
    auto root = std::make_shared<ui::ViewController>();
    auto nav = std::make_shared<ui::NavigationController>(root);
    // The bar's background image is 64 points tall, so points at y 5 and 60 show its colour and y
    // 70 is below it.
    nav->navigationBar()->setBackgroundImage(gfx::Image::solid(gfx::Color::rgb255(252, 111, 7), {320, 64}));
    window->setRootViewController(nav);
    root->setTitle("商家登录");
    auto bar = driver.render();
    ASSERT_TRUE(bar);
    expectPixel(*bar, 5, 5, gfx::Color::rgb255(252, 111, 7));  // the bar's background covers the status bar
    expectPixel(*bar, 5, 60, gfx::Color::rgb255(252, 111, 7));
    expectPixel(*bar, 5, 70, gfx::Color::whiteColor());
    EXPECT_TRUE(driver.isShown("商家登录"));

    // Shown over the navigation controller set up above; its frame is then read to find where to
    // sample the panel.
    auto alert = std::make_shared<ui::AlertView>("温馨提示", "知道", nullptr, "知道了", std::vector<std::string>{});
    alert->show();
    auto image = driver.render();
    ASSERT_TRUE(image);
    const gfx::Rect panel = alert->frame();
    EXPECT_EQ(panel.width(), ui::AlertView::kWidth);
    // Four points in from the panel's left edge at its vertical middle samples the panel's own
    // near-white.
    expectPixel(*image, panel.x() + 4, panel.midY(), gfx::Color::white(0.97));
    expectPixel(*image, 5, 190, gfx::Color::white(0.6));  // the screen under the dimming
}

}  // namespace

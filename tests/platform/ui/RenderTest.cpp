#include "UiTest.h"

#include <filesystem>

#include <unistd.h>

#include "gfx/Image.h"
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
        useScreen({60, 100});
    }
    void useScreen(gfx::Size size) {
        ui::Device::current().setScreenSize(size);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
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
    auto half = add<ui::View>({0, 0, 10, 10}, card.get());
    half->setBackgroundColor(gfx::Color::rgba(0, 0, 1));
    half->setAlpha(0.5);
    auto label = add<ui::Label>({0, 60, 30, 20});
    label->setText("验证");

    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("ui-render-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(driver.savePng(path));
    auto image = gfx::Image::fromPngFile(path, 2);
    std::filesystem::remove(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 120) << "rendered at the screen scale";
    expectPixel(*image, 5, 5, gfx::Color::rgba(1, 0, 0));
    expectPixel(*image, 45, 20, gfx::Color::black());
    expectPixel(*image, 35, 55, gfx::Color::rgba(0.5, 0.5, 1));
    expectPixel(*image, 50, 90, gfx::Color::whiteColor());

    // Half-way through a slide the view is drawn half-way.
    ui::View::animateWithDuration(base::Millis{200}, base::Millis{0}, ui::AnimationCurve::Linear,
                                  [&] { red->setFrame({30, 0, 30, 50}); });
    driver.advance(base::Millis{100});
    auto moving = driver.render();
    expectPixel(*moving, 10, 5, gfx::Color::black());
    expectPixel(*moving, 20, 5, gfx::Color::rgba(1, 0, 0));
}

TEST_F(RenderTest, AlertsAndBarsDrawOnTop) {
    useScreen({320, 200});
    auto root = std::make_shared<ui::ViewController>();
    auto nav = std::make_shared<ui::NavigationController>(root);
    nav->navigationBar()->setBackgroundImage(gfx::Image::solid(gfx::Color::rgb255(252, 111, 7), {320, 64}));
    window->setRootViewController(nav);
    root->setTitle("商家登录");
    auto bar = driver.render();
    ASSERT_TRUE(bar);
    expectPixel(*bar, 5, 5, gfx::Color::rgb255(252, 111, 7));  // the bar's background covers the status bar
    expectPixel(*bar, 5, 60, gfx::Color::rgb255(252, 111, 7));
    expectPixel(*bar, 5, 70, gfx::Color::whiteColor());
    EXPECT_TRUE(driver.isShown("商家登录"));

    auto alert = std::make_shared<ui::AlertView>("温馨提示", "知道", nullptr, "知道了", std::vector<std::string>{});
    alert->show();
    auto image = driver.render();
    ASSERT_TRUE(image);
    const gfx::Rect panel = alert->frame();
    EXPECT_EQ(panel.width(), ui::AlertView::kWidth);
    expectPixel(*image, panel.x() + 4, panel.midY(), gfx::Color::white(0.97));
    expectPixel(*image, 5, 190, gfx::Color::white(0.6));  // the screen under the dimming
}

}  // namespace

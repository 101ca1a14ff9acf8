/*
 * Exercises MyTool's helpers and two platform-class extensions through their results alone. Colour
 * parsing and solid-image drawing run standalone. The stretchable-image case points the main
 * bundle at a temporary folder and restores it before asserting. The banner test builds a real
 * window and navigation stack, then steps the fixture's clock to follow the banner's slide and
 * removal.
 */
#include "core/MyTool.h"

#include "AppTestFixture.h"
#include "core/BarButtonItemWend.h"
#include "core/ImageWend.h"
#include "core/StringPradel.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "shell/ScreenController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

TEST(MyTool, ColorWithHexString) {
    const gfx::Color orange = gfx::Color::rgba(255 / 255.0, 120 / 255.0, 0, 1);
    struct Case {
        const char* text;
        bool opaque;
    } cases[] = {
        {"ff7800", true}, {"FF7800", true}, {"#ff7800", true}, {"0xff7800", true}, {"0XFF7800", true},
        {"  ff7800\n", true}, {"\t#FF7800 ", true},
        {"f70", false}, {"#f70", false}, {"ff7800ff", false}, {"", false}, {"0x#ff7800", true},
    };
    // Six hex digits pass with #, 0x or 0X in front and surrounding whitespace ignored, and even
    // 0x followed by # parses. The three-digit form, eight digits and the empty string all give
    // clear.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const gfx::Color got = MyTool::colorWithHexString(c.text);
        EXPECT_EQ(got, c.opaque ? orange : gfx::Color::clear());
    }
    // A second colour checks that each byte pair lands in its own channel: red, then green, then
    // blue.
    EXPECT_EQ(MyTool::colorWithHexString("94867c"), gfx::Color::rgba(0x94 / 255.0, 0x86 / 255.0, 0x7c / 255.0, 1));
}

TEST(MyTool, ImageWithColorIsASolidImageAtScaleOne) {
    auto image = MyTool::imageWithColor(gfx::Color::rgba(0.988, 0.435, 0.0275, 1), {320, 64});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (gfx::Size{320, 64}));
    EXPECT_EQ(image->scale(), 1.0);
    // Pixel (319, 63) is the last one in both directions of the 320 x 64 image, so the fill
    // reaches the far corner. Channels are compared within 0.01, not exactly.
    const gfx::Color corner = image->pixel(319, 63);
    EXPECT_NEAR(corner.red, 0.988, 0.01);
    EXPECT_NEAR(corner.green, 0.435, 0.01);
    EXPECT_NEAR(corner.alpha, 1.0, 0.001);
}

TEST(MyTool, ReturnUF8StringRepairsShiftJisMisreadings) {
    // What zbar makes of the UTF-8 bytes of "tuan优惠券" when it takes them for Shift-JIS.
    const std::string misread = "tuan\xe8\x8e\xa8\xe4\xbf\xb6\xce\x92\xe8\x9b\xbb\xef\xbd\xb8";
    EXPECT_EQ(MyTool::returnUF8String(misread), std::optional<std::string>("tuan优惠券"));
    // Plain ASCII comes back unchanged, and a string with no Shift-JIS form is returned as it is.
    // The half-width character gives nullopt.
    EXPECT_EQ(MyTool::returnUF8String("tuan123456789012"), std::optional<std::string>("tuan123456789012"));
    EXPECT_EQ(MyTool::returnUF8String("验证"), std::optional<std::string>("验证")) << "no Shift-JIS form";
    EXPECT_EQ(MyTool::returnUF8String("ｱ"), std::nullopt) << "Shift-JIS bytes that are not UTF-8";
}

TEST(MyTool, ExtensionsOfPlatformClasses) {
    // The last character is dropped whether or not it is a space.
    EXPECT_EQ(StringPradel::deleteCharacters("123"), "12");
    EXPECT_EQ(StringPradel::deleteCharacters("1234 "), "1234");

    // An 11 x 7 image gets caps of 5 and 3.
    const auto folder = std::filesystem::temp_directory_path() / ("mytool-images-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "images");
    gfx::BitmapContext context({11, 7}, 1);
    context.canvas().fillRect({0, 0, 11, 7}, gfx::Color::black());
    ASSERT_TRUE(context.image()->writePng(folder / "images" / "odd.png"));
    // The bundle path is set back and the folder removed before any ASSERT can return early, so a
    // failed check leaves neither behind.
    const auto bundle = base::Bundle::main().path();
    base::Bundle::main().setPath(folder);
    auto stretched = ImageWend::resizedImage("odd");
    base::Bundle::main().setPath(bundle);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(stretched);
    EXPECT_TRUE(stretched->isStretchable());
    // The expected caps are each side halved with the remainder dropped: 11 / 2 = 5 and 7 / 2 = 3.
    EXPECT_EQ(stretched->leftCap(), 5);
    EXPECT_EQ(stretched->topCap(), 3);

    int taps = 0;
    // The empty title gives an icon-only button. It must be a ui::Button sized exactly to the
    // icon, and one TouchUpInside must run the action once.
    auto item = BarButtonItemWend::itemWithIcon("ico_back.png", "", ui::TargetAction::function([&](ui::Object*) { ++taps; }));
    auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->bounds().size, gfx::Image::named("ico_back.png")->size());
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(taps, 1);
}

class NoDataBanner : public AppTestFixture {};

TEST_F(NoDataBanner, SlidesOutUnderTheBarAndIsGoneAfterOnePointOneSeconds) {
    auto window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto screen = std::make_shared<ScreenController>();
    auto nav = std::make_shared<MyNaController>(screen);
    window->setRootViewController(nav);
    driver.runUntilIdle();

    MyTool::showNoData(*screen, std::nullopt);
    auto banner = std::dynamic_pointer_cast<ui::Button>(driver.find("暂无数据", true));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->superview(), nav->view().get());
    const auto& siblings = nav->view()->subviews();
    const auto barAt = std::find(siblings.begin(), siblings.end(), nav->navigationBar());
    const auto bannerAt = std::find(siblings.begin(), siblings.end(), banner);
    // bannerAt + 1 == barAt puts the banner immediately before the bar in the nav view's subview
    // list.
    EXPECT_EQ(bannerAt + 1, barAt) << "directly below the navigation bar";
    EXPECT_EQ(banner->bounds().size, (gfx::Size{320, 35}));
    // The frame already holds y 64, one banner height of 35 below the start at 29, while the
    // presentation frame still reads 29.
    EXPECT_EQ(banner->frame().y(), 29 + 35) << "the model is at the end of the slide at once";
    EXPECT_EQ(banner->presentationFrame(base::RunLoop::main().now()).y(), 29) << "on screen it starts under the bar";

    // The transform is identity after 300 ms, and the banner stays attached through 300 + 799 =
    // 1099 ms. One more millisecond reaches 1100 ms, when it must have left its superview.
    driver.advance(300ms);
    EXPECT_EQ(banner->transform(), gfx::AffineTransform::identity()) << "on its way back";
    EXPECT_NE(banner->superview(), nullptr);
    driver.advance(799ms);
    EXPECT_NE(banner->superview(), nullptr);
    driver.advance(1ms);
    EXPECT_EQ(banner->superview(), nullptr);

    // A message passed in replaces the default caption.
    MyTool::showNoData(*screen, std::string("没有操作验证权限"));
    EXPECT_TRUE(driver.find("没有操作验证权限", true));
}

}  // namespace

/*
 * Tests loading JSON layout files from the main bundle's layouts folder. The loader builds views
 * from "objects", sets their properties, and connects outlets and actions registered in
 * ClassRegistry, either to an owner or to the root object. It reports unknown names as errors and
 * unknown properties as warnings. The fixture registers two classes with their outlets and action,
 * points the bundle at a per-process temporary folder, and writes two layout files. TearDown
 * restores the bundle path and deletes the folder.
 */
#include "UiTest.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "base/Folders.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/LayoutLoader.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

namespace {

// Records in viewDidLoad whether the outlet was already bound, and records each login action's
// sender title.
class LoginScreen : public ui::ViewController {
public:
    // Weak, so the screen does not keep the field alive.
    std::weak_ptr<ui::TextField> userFiled;
    std::vector<std::string> heard;
    void viewDidLoad() override { heard.push_back(userFiled.lock() ? "loaded with field" : "loaded without field"); }
    void loginAction(ui::Button* sender) { heard.push_back("login " + sender->currentTitle()); }
};

// Records at awakeFromNib whether its label outlet had already been set.
class StoresCell : public ui::TableViewCell {
public:
    std::weak_ptr<ui::Label> storesLable;
    bool labelAtAwake = false;
    void awakeFromNib() override { labelAtAwake = storesLable.lock() != nullptr; }
};

class LayoutFileTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto& r = ui::ClassRegistry::shared();
        r.registerClass<LoginScreen>("LoginScreen", "ViewController");
        r.registerOutlet("LoginScreen", "userFiled", &LoginScreen::userFiled);
        r.registerAction("LoginScreen", "loginAction", &LoginScreen::loginAction);
        r.registerClass<StoresCell>("StoresCell", "TableViewCell");
        r.registerOutlet("StoresCell", "storesLable", &StoresCell::storesLable);

        // The process id in the folder name keeps concurrent test processes apart.
        bundle = std::filesystem::temp_directory_path() / ("ui-layouts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(bundle / "layouts");
        // Saved so that TearDown can restore the bundle path.
        previous = base::Bundle::main().path();
        base::Bundle::main().setPath(bundle);
        // The root view binds to the owner's "view" outlet. The button carries tag 3, an extra
        // title for the "highlightedSelected" state, and a touchUpInside action.
        write("LoginScreen", R"({
          "owner": "LoginScreen",
          "objects": [{
            "class": "View", "outlet": "view", "frame": [0, 0, 320, 568], "backgroundColor": "#f0f0f0",
            "subviews": [
              {"class": "TextField", "outlet": "userFiled", "frame": [20, 100, 280, 40], "placeholder": "账号",
               "borderStyle": "roundedRect", "font": {"size": 15}},
              {"class": "Button", "frame": [20, 200, 280, 44], "title": "登录", "titleColor": "white",
               "backgroundColor": [252, 111, 7], "tag": 3, "cornerRadius": 5,
               "states": {"highlightedSelected": {"title": "按下"}},
               "actions": [{"event": "touchUpInside", "action": "loginAction"}]}
            ]
          }]
        })");
        // Has no owner, so its outlet is bound on the root object, the cell itself.
        write("StoresCell", R"({
          "objects": [{
            "class": "StoresCell", "reuseIdentifier": "IndexCellIdentifier", "frame": [0, 0, 200, 40],
            "selectionStyle": "none",
            "subviews": [{"class": "Label", "outlet": "storesLable", "frame": [10, 0, 180, 40], "font": "system 14"}]
          }]
        })");
    }
    void TearDown() override {
        base::Bundle::main().setPath(previous);
        std::filesystem::remove_all(bundle);
        UiTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        // Writes layouts/<name>.json, replacing any earlier file of that name.
        std::ofstream(bundle / "layouts" / (name + ".json")) << text;
    }
    std::filesystem::path bundle, previous;
};

TEST_F(LayoutFileTest, ScreenFileBindsOutletsAndActionsBeforeViewDidLoad) {
    auto screen = std::make_shared<LoginScreen>();
    // Showing the screen loads its view from the file named LoginScreen, binding the outlet before
    // viewDidLoad runs.
    window->setRootViewController(screen);
    EXPECT_EQ(screen->heard, std::vector<std::string>{"loaded with field"});
    EXPECT_EQ(driver.outlet<ui::TextField>(*screen, "userFiled"), screen->userFiled.lock());
    EXPECT_EQ(screen->view()->backgroundColor(), gfx::Color::rgb255(240, 240, 240));
    ASSERT_TRUE(driver.find("账号"));
    auto button = std::dynamic_pointer_cast<ui::Button>(screen->view()->viewWithTag(3));
    ASSERT_TRUE(button);
    // ControlState(5) is the state the file's "highlightedSelected" entry is expected to set.
    EXPECT_EQ(button->titleForState(ui::ControlState(5)), "按下");
    EXPECT_EQ(button->titleForState(ui::ControlState::Selected), "登录") << "other states fall back to normal";
    driver.tap("登录");
    EXPECT_EQ(screen->heard.back(), "login 登录");
}

TEST_F(LayoutFileTest, CellFileBindsItsOwnOutletsBeforeAwakeFromNib) {
    auto owner = std::make_shared<LoginScreen>();
    // The screen is passed as owner, but the cell file names no owner.
    const ui::LayoutResult result = ui::LayoutLoader::loadNibNamed("StoresCell", owner.get());
    EXPECT_TRUE(result.ok());
    auto cell = result.last<StoresCell>();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->labelAtAwake);
    EXPECT_EQ(cell->reuseIdentifier(), "IndexCellIdentifier");
    // Subviews from the file go into the cell's content view, not into the cell directly.
    EXPECT_EQ(cell->storesLable.lock()->superview(), cell->contentView().get());
    EXPECT_EQ(cell->storesLable.lock()->font().pointSize(), 14);
    EXPECT_TRUE(owner->heard.empty()) << "the screen given as owner gets nothing from a cell file";
}

TEST_F(LayoutFileTest, UnknownAndMissingConnectionsAreReportedLoudly) {
    // The file holds one unknown property, one unregistered outlet, one unregistered action and
    // one unknown class. It also lacks the registered "userFiled" outlet.
    write("Broken", R"({
      "owner": "LoginScreen",
      "objects": [{"class": "View", "outlet": "view", "subviews": [
        {"class": "Label", "outlet": "titleLable", "colour": "red"},
        {"class": "Button", "actions": [{"event": "touchUpInside", "action": "logoutAction"}]},
        {"class": "Sparkle"}
      ]}]
    })");
    base::LogCapture log;
    auto owner = std::make_shared<LoginScreen>();
    const ui::LayoutResult result = ui::LayoutLoader::loadNibNamed("Broken", owner.get());
    EXPECT_FALSE(result.ok());
    const std::string all = log.text();
    for (const char* expected : {"outlet \"titleLable\" is not registered for class LoginScreen",
                                 "action \"logoutAction\" is not registered for class LoginScreen",
                                 "no class named \"Sparkle\"",
                                 "registered outlet \"userFiled\" of LoginScreen is missing from the file"}) {
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    }
    // Four errors and one warning ("colour"). The load still runs to the end and reports all of
    // them.
    EXPECT_EQ(result.errors.size(), 4u);
    EXPECT_EQ(result.warnings.size(), 1u) << "an unknown property is a warning";

    // Loads every file in the folder, here the one just written plus the two from SetUp, in name
    // order.
    const auto everything = ui::LayoutLoader::loadAll();
    ASSERT_EQ(everything.size(), 3u);
    EXPECT_EQ(everything[0].name, "Broken");
    EXPECT_FALSE(everything[0].ok());
    EXPECT_TRUE(everything[1].ok()) << "LoginScreen loads with an owner made from the registry";
    EXPECT_TRUE(everything[2].ok());
}

// Invalid JSON, missing objects, badly typed values and a file that does not exist each give a
// result with errors instead of an exception. A null owner is accepted.
TEST_F(LayoutFileTest, BadFilesGiveErrorsNotCrashes) {
    write("NotJson", "{ nope");
    write("NoObjects", R"({"owner": 5})");
    write("BadValues", R"({"objects": [{"class": "Label", "frame": [1, 2], "text": ["x"], "textAlignment": "middle",
                          "outlet": "orphan", "actions": [{"event": "wave", "action": "x"}]}]})");
    for (const char* name : {"NotJson", "NoObjects", "BadValues", "Missing"}) {
        SCOPED_TRACE(name);
        const ui::LayoutResult result = ui::LayoutLoader::loadNibNamed(name, nullptr);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.errors.empty());
    }
}

}  // namespace

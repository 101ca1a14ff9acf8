#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "AppTestFixture.h"
#include "ReviewShop.h"
#include "gfx/Image.h"
#include "kit/ImageLoader.h"
#include "kit/ProgressHUD.h"
#include "reviews/CommentController.h"
#include "reviews/CommentDetailController.h"
#include "shell/Dock.h"
#include "shell/MainController.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

// The application launched signed in against the fake server's review shop, with the
// reviews tab shown.
class ReviewFixture : public AppTestFixture {
protected:
    static constexpr int kTab = 1;

    void SetUp() override {
        AppTestFixture::SetUp();
        shop.install(server);
        server.reply("biz_dealv", "",
                     {{"ctl", "biz_dealv"},
                      {"biz_user_status", 1},
                      {"is_auth", 1},
                      {"location_list", nlohmann::json::array()}});
        servePictures();
    }

    void TearDown() override {
        settle();
        // No picture may still be written into the data folder as it is removed.
        kit::ImageLoader::shared().waitForDiskAndDecoding();
        AppTestFixture::TearDown();
    }

    // Every picture the shop's reviews name, as 400 x 300 PNG files (a picture of a
    // review 9xx is left out: the server answers 404).
    void servePictures() {
        static const std::string bytes = [] {
            const auto path = std::filesystem::temp_directory_path() /
                              ("review-picture-" + std::to_string(::getpid()) + ".png");
            gfx::Image::solid(gfx::Color::rgb255(200, 120, 40), {400, 300})->writePng(path);
            std::ifstream in(path, std::ios::binary);
            std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            std::filesystem::remove(path);
            return data;
        }();
        for (int kind = 0; kind < 4; ++kind) {
            for (std::int64_t item : {ReviewShop::kDinner, ReviewShop::kTea, std::int64_t{42}}) {
                for (const auto& review : shop.reviews(kind, item)) {
                    for (const auto& image : review.images) server.serveFile(image, bytes, "image/png");
                }
            }
        }
    }

    void launchOnTab() {
        presetSignedIn();
        launch();
        settle();
        auto main = appDelegate()->mainController();
        ASSERT_TRUE(driver.tap(*main->dock()->subviews().at(kTab)));
        settle();
    }

    ui::NavigationController& tab() const {
        auto main = appDelegate()->mainController();
        return dynamic_cast<ui::NavigationController&>(*main->childViewControllers().at(kTab));
    }
    std::shared_ptr<CommentController> list() const {
        return std::dynamic_pointer_cast<CommentController>(tab().viewControllers().front());
    }
    template <class T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(tab().topViewController());
    }

    // The visible cell of a row of a table, or null.
    template <class Cell>
    static std::shared_ptr<Cell> cellAt(ui::TableView& table, int row) {
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath(ui::IndexPath{0, row}));
    }

    ReviewShop shop;
};

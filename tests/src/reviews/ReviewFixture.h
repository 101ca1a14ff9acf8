#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "ReviewShop.h"
#include "TabFixture.h"
#include "gfx/Image.h"
#include "kit/ImageLoader.h"
#include "kit/ProgressHUD.h"
#include "reviews/CommentController.h"
#include "reviews/CommentDetailController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

// The application launched signed in against the fake server's review shop, with the
// reviews tab shown.
class ReviewFixture : public TabFixture<1> {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        shop.install(server);
        servePictures();
    }

    void TearDown() override {
        settle();
        // No picture may still be written into the data folder as it is removed.
        kit::ImageLoader::shared().waitForDiskAndDecoding();
        TabFixture::TearDown();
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

    std::shared_ptr<CommentController> list() const {
        return std::dynamic_pointer_cast<CommentController>(tab().viewControllers().front());
    }

    // The visible cell of a row of a table, or null.
    template <class Cell>
    static std::shared_ptr<Cell> cellAt(ui::TableView& table, int row) {
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath(ui::IndexPath{0, row}));
    }

    ReviewShop shop;
};

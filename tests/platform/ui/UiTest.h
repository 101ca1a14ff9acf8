#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "base/RunLoop.h"
#include "support/ScreenDriver.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/View.h"
#include "ui/Window.h"

// A fresh application with a key window on the manual clock.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::RunLoop::main().useManualClock();
        ui::Device::current().reset();
        ui::Application::shared().reset();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        ui::Application::shared().reset();
        window.reset();
        base::RunLoop::main().reset();
        ui::Device::current().reset();
    }
    // A plain view of a frame added to the window.
    template <class T = ui::View>
    std::shared_ptr<T> add(const gfx::Rect& frame, ui::View* parent = nullptr) {
        auto v = std::make_shared<T>();
        v->setFrame(frame);
        // The window keeps its alert and keyboard layers on top.
        if (parent) {
            parent->addSubview(v);
        } else {
            window->insertSubview(v, window->subviews().size() - 2);
        }
        return v;
    }

    std::shared_ptr<ui::Window> window;
    support::ScreenDriver driver;
};

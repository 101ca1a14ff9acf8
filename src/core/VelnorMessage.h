#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/AlertView.h"
#include "ui/AlertViewDelegate.h"

// The application's alert. `alert` shows a notice titled "温馨提示" with the single button
// "知道了"; the two-callback form is its own delegate: its other button runs YESblock, its
// cancel button NOblock. Both cut their message with MyTool::shownText.
class VelnorMessage : public ui::AlertView, public ui::AlertViewDelegate {
public:
    static void alert(const std::string& message);

    // An empty button title means no such button; an empty callback does nothing. The
    // caller shows the alert.
    static std::shared_ptr<VelnorMessage> create(const std::string& title, const std::string& message,
                                                 const std::string& cancelButtonTitle,
                                                 const std::string& otherButtonTitle, std::function<void()> YESblock,
                                                 std::function<void()> NOblock,
                                                 ui::AlertViewStyle style = ui::AlertViewStyle::Default);

    std::function<void()> YESblock;
    std::function<void()> NOblock;

    void alertViewClickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;
};

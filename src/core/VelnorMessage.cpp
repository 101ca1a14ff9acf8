/*
 * Builds the application's alerts and passes every message through MyTool::shownText. The
 * two-button alert routes its button taps to its stored callbacks.
 */
#include "core/VelnorMessage.h"

#include "core/MyTool.h"

void VelnorMessage::alert(const std::string& message) {
    // Messages are mostly a reply's `info`: cut to what an alert can lay out.
    auto notice = std::make_shared<ui::AlertView>("温馨提示", MyTool::shownText(message), nullptr, "知道了",
                                                  std::vector<std::string>{});
    notice->show();
}

std::shared_ptr<VelnorMessage> VelnorMessage::create(const std::string& title, const std::string& message,
                                                     const std::string& cancelButtonTitle,
                                                     const std::string& otherButtonTitle,
                                                     std::function<void()> YESblock, std::function<void()> NOblock,
                                                     ui::AlertViewStyle style) {
    auto alert = std::make_shared<VelnorMessage>();
    alert->setTitle(title);
    alert->setMessage(MyTool::shownText(message));
    // The cancel index is the one addButtonWithTitle returns. The other button, when there is one,
    // is added after it.
    if (!cancelButtonTitle.empty()) alert->setCancelButtonIndex(alert->addButtonWithTitle(cancelButtonTitle));
    if (!otherButtonTitle.empty()) alert->addButtonWithTitle(otherButtonTitle);
    alert->setAlertViewStyle(style);
    // Either callback may be empty; alertViewClickedButtonAtIndex checks each before calling it.
    alert->YESblock = std::move(YESblock);
    alert->NOblock = std::move(NOblock);
    alert->setDelegate(alert);  // kept weakly by the alert itself
    return alert;
}

void VelnorMessage::alertViewClickedButtonAtIndex(ui::AlertView* /*alertView*/, int buttonIndex) {
    // A tap on any index other than the cancel button or the first other button runs neither
    // callback.
    if (buttonIndex == cancelButtonIndex()) {
        if (NOblock) NOblock();
    } else if (buttonIndex == firstOtherButtonIndex()) {
        if (YESblock) YESblock();
    }
}

/*
 * Tests observers registered by object and name. Posting a name calls its observers in the order
 * they were added, passing the posted object. Removal by object, or by object and name, takes
 * effect even in the middle of a post.
 */
#include "base/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using base::Notification;
using base::NotificationCenter;

TEST(NotificationCenter, CallsObserversOfTheNameInOrderWithTheObject) {
    NotificationCenter center;
    std::vector<std::string> calls;
    int a = 0, b = 0;
    center.addObserver(&a, "selectedIndex", [&](const Notification& n) {
        calls.push_back("a:" + std::any_cast<std::string>(n.object));
    });
    center.addObserver(&b, "selectedIndex", [&](const Notification&) { calls.push_back("b"); });
    // An observer of another name is not called by this post.
    center.addObserver(&b, "other", [&](const Notification&) { calls.push_back("other"); });
    center.post("selectedIndex", std::string("0"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:0", "b"}));

    calls.clear();
    // Removal by object and name leaves b registered.
    center.removeObserver(&a, "selectedIndex");
    center.post("selectedIndex", std::string("0"));
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST(NotificationCenter, AnObserverRemovedDuringAPostIsNotCalled) {
    NotificationCenter center;
    int a = 0, b = 0;
    bool bCalled = false;
    // a's callback removes every registration of b, so the post must skip b even though b was
    // registered when the post began. Afterwards only a remains under "n".
    center.addObserver(&a, "n", [&](const Notification&) { center.removeObserver(&b); });
    center.addObserver(&b, "n", [&](const Notification&) { bCalled = true; });
    center.post("n");
    EXPECT_FALSE(bCalled);
    EXPECT_EQ(center.observerCount("n"), 1u);
}

"""The verification tab: the clerk types the sample group-buy password on the number pad,
verifies it, picks a use count and uses it, uses the rest, and sees the server refuse the
used-up coupon; the demo server's data file records each use. The verify key is
double-clicked, as a hasty clerk does: the coupon is checked once and nothing is used, since
the pop-up that opens under the second click does not take it."""

import time

from story import LOOK, StoryFailed, at, is_orange

GROUP_BUY = "111122223333"

# Where things are, in the window's pixels (points x 2) on the default 320 x 568 profile.
PAD_KEYS = {
    "1": (110, 460), "2": (320, 460), "3": (530, 460),
    "4": (110, 625), "5": (320, 625), "6": (530, 625),
    "7": (110, 790), "8": (320, 790), "9": (530, 790),
    "0": (110, 950),
}
VERIFY_BUTTON = (425, 950)
# The use-count pop-up is found by its orange title band (at x 100, below the store picker);
# its controls lie at fixed distances below the band's top edge.
POPUP_PROBE_X = 100
POPUP_SCAN_FROM_Y = 300
USE_COUNT_PLUS = (513, 396)
USE_BUTTON = (454, 498)
DIM_PROBE = (20, 950)  # on the number pad's 0 key: white unless an alert or pop-up dims it


def popup_top(picture):
    """The top edge of the use-count pop-up's orange title band, or None."""
    _, h, _ = picture
    for y in range(POPUP_SCAN_FROM_Y, h - 200):
        if is_orange(at(picture, (POPUP_PROBE_X, y))) and is_orange(at(picture, (POPUP_PROBE_X, y + 30))):
            return y
    return None


def alert_button(story):
    return story.alert_button(DIM_PROBE, unless=popup_top)


def tap_alert(story, **how):
    story.tap_alert(DIM_PROBE, unless=popup_top, **how)


def type_code(story, code):
    for digit in code:
        story.click(PAD_KEYS[digit])


def uses_recorded(story):
    return story.demo_db_rows("select u.location_id, u.count from code_uses u join codes c on c.id = u.code_id "
                              "where c.code = ? order by u.id", (GROUP_BUY,))


def verify_and_use(story, uses, already_checked, already_used, double_click_ms):
    """Types the code, double-clicks 验证 (the pop-up opens under the second click, which
    must not reach its use key), then picks `uses` and uses them."""
    time.sleep(0.4)
    type_code(story, GROUP_BUY)
    checked, used = r"ctl=biz_dealv act=check_coupon -> ", r"ctl=biz_dealv act=use_coupon -> "
    checks, uses_before = len(story.demo_lines(checked)), len(story.demo_lines(used))
    story.clicks(VERIFY_BUTTON, 2, double_click_ms)
    story.wait_for_request("the coupon check", r"ctl=biz_dealv act=check_coupon -> 200 status=1 ",
                           already=already_checked)
    top = story.find_stable("the use-count pop-up", popup_top)
    time.sleep(LOOK)  # a second click that got through would have reached the server by now
    sent = (len(story.demo_lines(checked)) - checks, len(story.demo_lines(used)) - uses_before)
    if sent != (1, 0):
        raise StoryFailed("a double click %d ms apart on 验证 sent %d checks and %d uses, not one check and no "
                          "use" % (double_click_ms, sent[0], sent[1]))
    story.step("a double click %d ms apart on 验证 sent one check and no use" % double_click_ms)
    for _ in range(uses - 1):
        story.click((USE_COUNT_PLUS[0], top + USE_COUNT_PLUS[1]))
    time.sleep(0.2)
    story.click((USE_BUTTON[0], top + USE_BUTTON[1]))
    story.wait_for_request("the use", r"ctl=biz_dealv act=use_coupon -> 200 status=1 ", already=already_used)
    alert_button(story)


def run(story):
    stores = r"ctl=biz_dealv act=- -> 200"
    story.wait_for_request("the store list", stores)
    story.wait_until_pixel("the number pad", VERIFY_BUTTON, is_orange)
    story.screenshot("verify")

    # First use: two of the three.
    verify_and_use(story, uses=2, already_checked=0, already_used=0, double_click_ms=80)
    if uses_recorded(story) != [(101, 2)]:
        raise StoryFailed("the server recorded %r, not two uses at store 101" % uses_recorded(story))
    story.step("the server recorded 2 uses at store 101")
    story.screenshot("used")
    tap_alert(story)

    # Second use: the one left.
    verify_and_use(story, uses=1, already_checked=1, already_used=1, double_click_ms=300)
    if uses_recorded(story) != [(101, 2), (101, 1)]:
        raise StoryFailed("the server recorded %r after the second use" % uses_recorded(story))
    story.step("the server recorded the last use")
    tap_alert(story)

    # Used up: the server refuses and the application shows why.
    time.sleep(0.4)
    type_code(story, GROUP_BUY)
    story.click(VERIFY_BUTTON)
    refused = story.wait_for_request("the refusal", r"ctl=biz_dealv act=check_coupon -> 200 status=0 [^\n]*")
    story.step("the server refused: " + refused[-1].strip())
    alert_button(story)
    story.screenshot("refused")
    tap_alert(story)
    if uses_recorded(story) != [(101, 2), (101, 1)]:
        raise StoryFailed("a use was recorded for a used-up coupon: %r" % uses_recorded(story))

"""The discount coupons: the clerk switches the verification tab to discount coupons, uses
the sample serial 222200000001 at the first store, then follows the coupon on the
management tab to its stores and finds the redemption at the top of that store's list; the
demo server's data file agrees."""

import time

from story import ALERT_RIGHT_BUTTON_X, LOOK, StoryFailed
import steps_manage
import steps_verify

SERIAL = "222200000001"
STORE = 101  # the verification tab's first store, 巷口小馆（总店）

# Where things are, in the window's pixels (points x 2) on the default 320 x 568 profile.
DOCK_VERIFY = (64, 1086)
MODE_MENU_BUTTON = (600, 84)
MODE_MENU_COUPONS = (492, 213)  # the menu's second row, 优惠劵验证
DELETE_KEY = (520, 328)
COUPON_TILE = (165, 268)
FIRST_COUPON = (320, 218)
FIRST_STORE = (320, 324)        # under the coupon's header


def uses(story):
    return story.demo_db_rows("select u.location_id from code_uses u join codes c on c.id = u.code_id "
                              "where c.code = ?", (SERIAL,))


def newest_redemption(story):
    """The serial the store's redemption list starts with, as the demo server orders it."""
    return story.demo_db_rows("select c.code from code_uses u join codes c on c.id = u.code_id "
                              "join offers f on f.id = c.offer_id "
                              "where f.name = '满100减20优惠劵' and u.location_id = ? "
                              "order by u.used_at desc, u.id desc limit 1", (STORE,))


def use_the_coupon(story):
    story.click(DOCK_VERIFY)
    time.sleep(0.8)
    story.click(MODE_MENU_BUTTON)
    time.sleep(LOOK)
    story.click(MODE_MENU_COUPONS)
    story.wait_for_request("the coupon stores", r"ctl=biz_youhuiv act=- -> 200")
    time.sleep(0.6)
    for _ in range(16):  # the earlier code, spaces and all
        story.click(DELETE_KEY)
    steps_verify.type_code(story, SERIAL)
    story.click(steps_verify.VERIFY_BUTTON)
    story.wait_for_request("the coupon check", r"ctl=biz_youhuiv act=check_youhui -> 200 status=1 ")
    steps_verify.alert_button(story)
    story.screenshot("coupon-check")
    used = r"ctl=biz_youhuiv act=use_youhui -> 200 status=1 "
    steps_verify.tap_alert(story, button_x=ALERT_RIGHT_BUTTON_X, sent=story.sent(used))
    story.wait_for_request("the use", used)
    steps_verify.tap_alert(story)
    if uses(story) != [(STORE,)]:
        raise StoryFailed("the server recorded %r, not a use of %s at store %d" % (uses(story), SERIAL, STORE))
    story.step("the server recorded the use of %s at store %d" % (SERIAL, STORE))


def run(story):
    use_the_coupon(story)

    story.click(steps_manage.MANAGE_TAB)
    time.sleep(0.8)
    story.click(COUPON_TILE)
    story.wait_for_request("the coupon list", r"ctl=biz_youhuio act=- -> 200")
    time.sleep(1.0)
    story.screenshot("coupon-list")

    story.click(FIRST_COUPON)
    story.wait_for_request("the coupon's stores", r"ctl=biz_youhuio act=locations -> 200")
    time.sleep(1.0)
    story.screenshot("coupon-stores")

    story.click(FIRST_STORE)
    story.wait_for_request("the redemptions", r"ctl=biz_youhuio act=youhuis -> 200")
    time.sleep(1.0)
    story.screenshot("coupon-redemptions")
    if newest_redemption(story) != [(SERIAL,)]:
        raise StoryFailed("the store's newest redemption is %r, not %s" % (newest_redemption(story), SERIAL))
    story.step("the redemption of %s heads the store's list" % SERIAL)
    steps_manage.back_to_menu(story)

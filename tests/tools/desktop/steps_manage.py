"""The management tab: the clerk opens the menu, the deal list, turns the mouse wheel down it
until its second page loads, switches it to the goods, opens the orders of the nougat box,
ships the newest (unshipped) order with the express company the form shows (the picker opens
on it) and a waybill number, and sees the order shipped in the list; the demo server's data
file records the shipment."""

import time

from story import LOOK, StoryFailed, at, is_orange, is_white

WAYBILL = "SF20150301"
SHIP_ORDER = 401  # the demo server's newest order of the nougat box, unshipped
SHIP_EXPRESS = 1  # 顺丰速运, the express company the order names

# Where things are, in the window's pixels (points x 2) on the default 320 x 568 profile.
MANAGE_TAB = (320, 1086)
DEALS_AND_GOODS_TILE = (164, 518)
KIND_MENU_BUTTON = (600, 84)
KIND_MENU_GOODS = (492, 242)
FIRST_ROW = (320, 218)
FIRST_ORDER_SHIP_BUTTON = (550, 364)
EXPRESS_BUTTON = (404, 698)
PICKER_FINISH = (560, 660)
WAYBILL_FIELD = (320, 802)       # once the form is pushed up to its end
SUBMIT_BUTTON = (320, 1056)      # likewise
KEYBOARD_DONE = (576, 660)       # the keyboard toolbar's 完成
LIST_DIM_PROBE = (630, 150)      # the first order's white band: white unless an alert dims it
BACK_BUTTON = (40, 84)
MENU_TILE_ICON = (145, 215)      # the coupon tile's orange ticket, on the menu only
MENU_MARGIN = (10, 400)          # the grey left of the menu's tiles; lists are white there
LIST_MIDDLE = (320, 600)         # over the list's rows
WHEEL_DOWN = 5                   # the X button of a wheel turn towards the user


def drag(story, start, end, steps=12):
    """A finger drawn across the window, as a person scrolls."""
    story.x(["xdotool", "mousemove", "--window", story.window, str(start[0]), str(start[1]), "mousedown", "1"])
    for i in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * i // steps
        y = start[1] + (end[1] - start[1]) * i // steps
        story.x(["xdotool", "mousemove", "--window", story.window, str(x), str(y)])
        time.sleep(0.02)
    story.x(["xdotool", "mouseup", "1"])


def wheel(story, point, button, notches):
    """The mouse wheel turned `notches` times with the pointer at `point` (button 5: down)."""
    story.x(["xdotool", "mousemove", "--window", story.window, str(point[0]), str(point[1]),
             "click", "--repeat", str(notches), "--delay", "25", str(button)])


def on_menu(story):
    picture = story.grab()
    return picture and is_orange(at(picture, MENU_TILE_ICON)) and at(picture, MENU_MARGIN) == (240, 240, 240)


def back_to_menu(story):
    """Back to the tab's menu (where the dock shows again), one screen at a time."""
    for _ in range(6):
        if on_menu(story):
            return
        story.click(BACK_BUTTON)
        time.sleep(0.8)
    story.wait_for("the management menu", lambda: on_menu(story))


def shipments(story):
    return story.demo_db_rows("select order_id, express_id, delivery_sn, location_id from shipments "
                              "where order_id = ?", (SHIP_ORDER,))


def run(story):
    story.click(MANAGE_TAB)
    time.sleep(0.8)
    story.screenshot("manage-menu")

    story.click(DEALS_AND_GOODS_TILE)
    story.wait_for_request("the deal list", r"ctl=biz_dealo act=- -> 200")
    time.sleep(1.0)
    story.screenshot("manage-deals")

    # The mouse wheel down the list of ten deals: past its end the footer comes out, and at
    # rest the second page (the last two deals) loads, as a pull up does.
    wheel(story, LIST_MIDDLE, WHEEL_DOWN, 36)
    story.wait_for_request("the deal list's second page", r"ctl=biz_dealo act=- -> 200", already=1)
    time.sleep(1.0)
    story.screenshot("manage-deals-wheel")

    story.click(KIND_MENU_BUTTON)
    time.sleep(LOOK)
    story.click(KIND_MENU_GOODS)
    story.wait_for_request("the goods list", r"ctl=biz_goodso act=- -> 200")
    time.sleep(1.0)
    story.screenshot("manage-goods")

    story.click(FIRST_ROW)
    story.wait_for_request("the goods' orders", r"ctl=biz_goodso act=goodss -> 200")
    time.sleep(1.0)
    story.screenshot("manage-orders")

    story.click(FIRST_ORDER_SHIP_BUTTON)
    story.wait_for_request("the shipping form", r"ctl=biz_goodso act=delivery_form -> 200")
    time.sleep(1.0)
    story.screenshot("manage-shipping-form")

    # The express company: the picker opens on the order's 顺丰速运 that the form shows, and
    # 完成 keeps it.
    story.click(EXPRESS_BUTTON)
    time.sleep(LOOK + 0.3)
    story.screenshot("manage-express-picker")
    story.click(PICKER_FINISH)
    time.sleep(0.6)

    drag(story, (320, 900), (320, 300))
    time.sleep(1.5)
    story.click(WAYBILL_FIELD)
    time.sleep(0.5)
    story.type_text(WAYBILL)
    time.sleep(0.5)
    story.screenshot("manage-waybill")
    story.click(KEYBOARD_DONE)
    time.sleep(0.8)

    story.click(SUBMIT_BUTTON)
    story.wait_for_request("the shipment", r"ctl=biz_goodso act=do_delivery -> 200 status=1 ")
    story.alert_button(LIST_DIM_PROBE)
    story.screenshot("manage-shipped-alert")
    if shipments(story) != [(SHIP_ORDER, SHIP_EXPRESS, WAYBILL, 101)]:
        raise StoryFailed("the server recorded %r, not order %d shipped with 顺丰速运 and %s from store 101"
                          % (shipments(story), SHIP_ORDER, WAYBILL))
    story.step("the server recorded the shipment of order %d" % SHIP_ORDER)
    story.tap_alert(LIST_DIM_PROBE)
    time.sleep(0.8)
    # The list, narrowed to the nougat box, shows the order shipped: its receiver panel.
    story.wait_for_request("the orders again", r"ctl=biz_goodso act=goodss -> 200", already=1)
    time.sleep(1.0)
    story.screenshot("manage-order-shipped")
    shipped = story.demo_db_rows("select delivery_status from goods_orders where id = ?", (SHIP_ORDER,))
    if shipped != [(1,)]:
        raise StoryFailed("order %d is %r in the data file, not shipped" % (SHIP_ORDER, shipped))
    back_to_menu(story)

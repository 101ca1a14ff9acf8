"""The reviews tab: the clerk opens the reviews tab, the reviews of the group-buy deal
双人超值套餐 with their score summary and photographs (one of them missing: a white square), writes a reply to the newest review
(which has none yet) in the reply dialog, and sees it in the review's reply box after the
reload; the demo server's data file holds it."""

import time

from story import ALERT_RIGHT_BUTTON_X, LOOK, StoryFailed, at, is_orange

# Where things are, in the window's pixels (points x 2) on the default 320 x 568 profile.
REVIEWS_TAB = (192, 1086)     # the dock's second item
FIRST_ITEM = (320, 218)       # the list's first row, under the navigation bar
BACK_BUTTON = (40, 84)
# The review table starts under the summary (125 points) and the switch (40) below the bar.
TABLE_TOP = 2 * (64 + 165)
# The reply button stands at x 240 to 291 points, the edit button in the reply box at 250 to
# 301; each column below passes one of them left or right of its title. The stars at these
# x are 12 points high, a button 25: an orange run of 40 pixels or more is a button.
BUTTON_COLUMNS = (490, 592)
DIM_PROBE = (40, 400)         # the switch's white left end: white unless an alert dims it
REPLY = "Thanks for your visit, see you soon!"

NEWEST_REVIEW = ("select id, reply_content from reviews where kind = 'deal' and item_id = 1 "
                 "order by created_at desc, id desc limit 1")


def button_in_column(picture, x):
    _, h, _ = picture
    y = TABLE_TOP
    while y < h - 120:
        if is_orange(at(picture, (x, y))):
            top = y
            while y < h and is_orange(at(picture, (x, y))):
                y += 1
            if y - top >= 40:
                return (x, (top + y) // 2)
        y += 1
    return None


def first_button(picture):
    """A point on the first reply or edit button of the review table, or None."""
    found = [b for b in (button_in_column(picture, x) for x in BUTTON_COLUMNS) if b]
    return min(found, key=lambda b: b[1]) if found else None


def run(story):
    story.click(REVIEWS_TAB)
    story.wait_for_request("the list of reviewed deals", r"ctl=biz_dealr act=- -> 200 status=1 ")
    story.wait_until_pixel("the first row's score", (60, 218), is_orange)
    time.sleep(LOOK)
    story.screenshot("reviews-list")

    story.click(FIRST_ITEM)
    story.wait_for_request("the reviews of the deal", r"ctl=biz_dealr act=dealr_dp_list -> 200 status=1 ")
    story.wait_for_request("the review photographs", r"GET image -> 200", already=1)
    story.wait_for_request("the missing photograph", r"GET image -> 404")
    button = story.find_stable("the reply button of the newest review", first_button)
    time.sleep(1.0)  # the photographs are decoded and fitted on the loader's thread
    story.screenshot("reviews-detail")
    review_id, reply = story.demo_db_rows(NEWEST_REVIEW)[0]
    if reply != "":
        raise StoryFailed("the newest review already has a reply: %r" % reply)

    story.click(button)
    story.alert_button(DIM_PROBE)
    story.type_text(REPLY)
    time.sleep(0.3)
    story.screenshot("reviews-dialog")
    replied = r"ctl=biz_dealr act=do_reply_dp -> 200 status=1 "
    story.tap_alert(DIM_PROBE, button_x=ALERT_RIGHT_BUTTON_X, sent=story.sent(replied))
    story.wait_for_request("the reply", replied)
    story.wait_for_request("the reload", r"ctl=biz_dealr act=dealr_dp_list -> 200 status=1 ", already=1)
    stored = story.demo_db_rows("select reply_content from reviews where id = ?", (review_id,))
    if stored != [(REPLY,)]:
        raise StoryFailed("the data file holds %r for review %d, not the reply" % (stored, review_id))
    story.step("the server stored the reply for review %d" % review_id)
    story.find_stable("the edit button of the answered review", first_button)
    time.sleep(LOOK)
    story.screenshot("reviews-replied")

    story.click(BACK_BUTTON)
    story.wait_for_request("the list again", r"ctl=biz_dealr act=- -> 200 status=1 ", already=1)

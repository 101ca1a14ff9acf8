"""The events of the management tab: on the management menu the clerk opens the events and
the sign-ups of the baking class, approves the newest sign-up and refuses the fourth (both
undecided), each confirmed in its alert, and sees the tick and 已拒绝 in the reloaded list;
the demo server's data file holds both decisions. The clerk ends on the management menu, with the dock in view."""

import time

from story import ALERT_RIGHT_BUTTON_X, StoryFailed, is_orange, is_white
from steps_manage import back_to_menu

BAKING_EVENT = 6  # 周末亲子烘焙课: the first of the event list, 36 sign-ups

# Where things are, in the window's pixels (points x 2) on the default 320 x 568 profile.
EVENTS_TILE = (474, 268)
FIRST_ROW = (320, 218)
ROW_TOP = 280  # the sign-up list's first row, below the event's header
ROW_HEIGHT = 140
APPROVE_X = 452
REFUSE_X = 572
BUTTON_Y = 68  # within a row
GONE_BUTTON_PROBE = (612, 44)  # within a row: the refuse button's right end, clear of 已拒绝
TICK = (533, 84)  # within a row: the orange of the tick's circle below its check mark
DIM_PROBE = (600, 200)  # the header's white right part, unless an alert dims the screen
APPROVED_ROW = 0
REFUSED_ROW = 3
SIGN_UPS = r"ctl=biz_evento act=events -> 200 status=1 "


def row_point(row, x, y):
    return (x, ROW_TOP + row * ROW_HEIGHT + y)


def newest_sign_ups(story):
    return [r[0] for r in story.demo_db_rows(
        "select id from event_signups where offer_id = ? order by created_at desc, id desc limit 4",
        (BAKING_EVENT,))]


def decision_of(story, sign_up):
    return story.demo_db_rows("select is_verify from event_signups where id = ?", (sign_up,))[0][0]


def decide(story, row, x, act, name):
    """Taps the row's button, confirms with 确定 and closes the server's answer."""
    answered = r"ctl=biz_evento act=%s -> 200 status=1 " % act
    answers = len(story.demo_lines(answered))
    lists = len(story.demo_lines(SIGN_UPS))
    story.click(row_point(row, x, BUTTON_Y))
    story.alert_button(DIM_PROBE)
    story.screenshot("event-%s-question" % name)
    story.tap_alert(DIM_PROBE, button_x=ALERT_RIGHT_BUTTON_X, sent=story.sent(answered))
    story.wait_for_request("the " + name, answered, already=answers)
    story.alert_button(DIM_PROBE)
    story.screenshot("event-%s-done" % name)
    story.tap_alert(DIM_PROBE)
    story.wait_for_request("the sign-ups again after the " + name, SIGN_UPS, already=lists)
    time.sleep(0.8)


def run(story):
    back_to_menu(story)
    events = len(story.demo_lines(r"ctl=biz_evento act=- -> 200 "))
    story.click(EVENTS_TILE)
    story.wait_for_request("the event list", r"ctl=biz_evento act=- -> 200 ", already=events)
    time.sleep(1.0)
    story.screenshot("events")

    ids = newest_sign_ups(story)
    if len(ids) < 4 or decision_of(story, ids[APPROVED_ROW]) != 0 or decision_of(story, ids[REFUSED_ROW]) != 0:
        raise StoryFailed("the baking class's first and fourth sign-ups are not undecided: %r" % ids)
    story.click(FIRST_ROW)
    story.wait_for_request("the sign-ups", SIGN_UPS)
    story.wait_until_pixel("the first row's approve button", row_point(APPROVED_ROW, APPROVE_X, BUTTON_Y),
                           lambda rgb: not is_white(rgb))
    time.sleep(0.5)
    story.screenshot("event-sign-ups")

    decide(story, APPROVED_ROW, APPROVE_X, "approval", "approval")
    story.wait_until_pixel("the tick", row_point(APPROVED_ROW, *TICK), is_orange)
    if decision_of(story, ids[APPROVED_ROW]) != 1:
        raise StoryFailed("sign-up %d is %r in the data file, not approved"
                          % (ids[APPROVED_ROW], decision_of(story, ids[APPROVED_ROW])))
    story.step("the server holds sign-up %d approved" % ids[APPROVED_ROW])

    decide(story, REFUSED_ROW, REFUSE_X, "refuse", "refusal")
    story.wait_until_pixel("the refused row without its buttons", row_point(REFUSED_ROW, *GONE_BUTTON_PROBE),
                           is_white)
    story.screenshot("event-decided")
    if decision_of(story, ids[REFUSED_ROW]) != 2:
        raise StoryFailed("sign-up %d is %r in the data file, not refused"
                          % (ids[REFUSED_ROW], decision_of(story, ids[REFUSED_ROW])))
    story.step("the server holds sign-up %d refused" % ids[REFUSED_ROW])

    back_to_menu(story)

"""The withdrawal tab: the clerk signs out and signs in as the sample shop that has no bank
card, binds a card with the text-message code that the demo server prints, withdraws part
of the balance with a second code, and sees the new balance and the withdrawal 审核中 at the
top of the history; the demo server's data file agrees to the cent."""

import re
import time

from story import ALERT_RIGHT_BUTTON_X, StoryFailed, at, is_orange
import steps_signin

ACCOUNT = "demo2"
PASSWORD = "demo1234"
CARD = "6228480000111127"
AMOUNT = "300.25"
BALANCE_CENTS = 88000  # the sample balance of demo2's shop
MASKED_PHONE = "139****0000"

# Where things are, in the window's pixels (points x 2) on the default 320 x 568 profile.
DOCK_WITHDRAW = (448, 1086)
DOCK_MORE = (576, 1086)
SIGN_OUT = (320, 574)
SIGN_OUT_DIM_PROBE = (630, 200)  # white on the account row unless an alert dims the screen
KEYBOARD_DONE = (575, 660)  # "完成" on the toolbar above the keyboard
# The balance screen.
BIND_PROMPT = (320, 228)
BIND_PROMPT_FILL = (600, 150)  # the prompt's pale background, right of its text
WITHDRAW_KEY = (530, 266)
FIRST_ROW_STATUS = (480, 610, 480, 568)  # x from, x to, y from, y to
# The binding form.
BANK_NAME = (400, 222)
BANK_NUM = (400, 310)
BANK_USER = (400, 398)
BIND_CODE_FIELD = (304, 594)
BIND_CODE_KEY = (517, 594)
BIND_KEY = (320, 744)
BIND_DIM_PROBE = (625, 240)  # white on the bank row unless an alert dims the form
# The withdrawal form.
AMOUNT_FIELD = (400, 332)
CODE_FIELD = (305, 421)
CODE_KEY = (517, 421)
CONFIRM_KEY = (320, 634)
FORM_DIM_PROBE = (625, 332)  # white on the amount row unless an alert dims the form

LIST = r"ctl=biz_withdrawal act=- -> 200"
CODE_SENT = r"ctl=sms act=send_sms_code -> 200 status=1 "


def is_pale(rgb):
    r, g, b = rgb
    return r > 245 and 240 <= g <= 253 and 225 <= b <= 245


def printed_codes(story):
    return story.demo_lines(r"code for " + re.escape(MASKED_PHONE) + r": (\d{6})")


def ask_for_code(story, key, dim_probe):
    """The code key; the code the demo server printed for the shop's phone."""
    sent = len(story.demo_lines(CODE_SENT))
    story.click(key)
    story.wait_for_request("the code request", CODE_SENT, already=sent)
    story.tap_alert(dim_probe)
    code = story.wait_for("the printed code", lambda: printed_codes(story)[sent:] and printed_codes(story)[-1])
    story.step("the demo server printed the code " + code)
    return code


def type_into(story, field, text):
    story.click(field)
    time.sleep(0.4)
    story.type_text(text)


def close_keyboard(story):
    story.click(KEYBOARD_DONE)
    time.sleep(0.5)


def sign_in_as_the_shop_without_a_card(story):
    story.click(DOCK_MORE)
    story.wait_until_pixel("the sign-out key", SIGN_OUT, is_orange)
    time.sleep(0.3)
    story.click(SIGN_OUT)
    story.tap_alert(SIGN_OUT_DIM_PROBE, button_x=ALERT_RIGHT_BUTTON_X)
    story.wait_for_request("the sign-out", r"ctl=biz_user act=loginout -> 200 status=1 ")
    steps_signin.sign_in(story, ACCOUNT, PASSWORD, already=1)


def open_withdrawal_tab(story):
    """Taps the tab's dock item until the balance screen asks for its data: a tap during the
    sign-in screen's slide away is dropped, as a fresh screen's are."""
    lists = len(story.demo_lines(LIST))
    for _ in range(8):
        story.click(DOCK_WITHDRAW)
        try:
            story.wait_for_request("the balance screen's data", LIST, already=lists, timeout=3)
            return
        except StoryFailed:
            story.step("the dock took no tap yet; again")
    raise StoryFailed("the withdrawal tab did not open")


def first_row_shows_orange(picture):
    x0, x1, y0, y1 = FIRST_ROW_STATUS
    return any(is_orange(at(picture, (x, y))) for y in range(y0, y1, 2) for x in range(x0, x1, 2))


def run(story):
    sign_in_as_the_shop_without_a_card(story)

    story.step("the withdrawal tab: no card yet")
    open_withdrawal_tab(story)
    story.wait_until_pixel("the bind prompt", BIND_PROMPT_FILL, is_pale)
    story.screenshot("withdraw-no-card")

    story.step("binding a card")
    story.click(BIND_PROMPT)
    story.wait_for_request("the binding form's data", r"ctl=biz_withdrawal act=bindbank -> 200 status=1 ")
    story.wait_until_pixel("the bind key", BIND_KEY, is_orange)
    time.sleep(0.5)
    type_into(story, BANK_NAME, "ICBC")
    type_into(story, BANK_NUM, CARD)
    type_into(story, BANK_USER, "Li Si")
    code = ask_for_code(story, BIND_CODE_KEY, BIND_DIM_PROBE)
    type_into(story, BIND_CODE_FIELD, code)
    close_keyboard(story)
    story.screenshot("withdraw-bind")
    lists = len(story.demo_lines(LIST))
    story.click(BIND_KEY)
    story.wait_for_request("the binding", r"ctl=biz_withdrawal act=do_bindbank -> 200 status=1 ")
    story.tap_alert(BIND_DIM_PROBE)
    story.wait_for_request("the reloaded balance screen", LIST, already=lists)
    story.wait_until_pixel("the withdraw key", WITHDRAW_KEY, is_orange)
    card = story.demo_db_rows("select bank_num from withdrawal_shops where supplier_id = 2")
    if card != [(CARD,)]:
        raise StoryFailed("the server holds the card %r, not %s" % (card, CARD))
    story.step("the card is bound and the withdraw key shows")

    story.step("withdrawing %s with a second code" % AMOUNT)
    # A minute passes for the server, so the phone may have another code.
    story.demo_db_exec("update sms_codes set sent_at = sent_at - 60")
    story.click(WITHDRAW_KEY)
    story.wait_for_request("the withdrawal form's data", r"ctl=biz_withdrawal act=submit_form -> 200 status=1 ")
    story.wait_until_pixel("the confirm key", CONFIRM_KEY, is_orange)
    time.sleep(0.5)
    type_into(story, AMOUNT_FIELD, AMOUNT)
    code = ask_for_code(story, CODE_KEY, FORM_DIM_PROBE)
    type_into(story, CODE_FIELD, code)
    close_keyboard(story)
    story.screenshot("withdraw-form")
    lists = len(story.demo_lines(LIST))
    story.click(CONFIRM_KEY)
    story.wait_for_request("the withdrawal", r"ctl=biz_withdrawal act=do_submit -> 200 status=1 ")
    story.wait_for_request("the reloaded balance screen", LIST, already=lists)
    story.tap_alert((630, 1000))
    story.find_stable("the new withdrawal at the top of the history", first_row_shows_orange)
    story.screenshot("withdraw-done")

    balance = story.demo_db_rows("select balance_cents from withdrawal_shops where supplier_id = 2")
    rows = story.demo_db_rows("select amount_cents, state from withdrawals where supplier_id = 2")
    expected = BALANCE_CENTS - 30025
    if balance != [(expected,)] or rows != [(30025, "审核中")]:
        raise StoryFailed("the server holds the balance %r and the withdrawals %r, not %d and one of 30025"
                          % (balance, rows, expected))
    story.step("the server took 300.25 off: %d.%02d left, one withdrawal 审核中" % (expected // 100, expected % 100))

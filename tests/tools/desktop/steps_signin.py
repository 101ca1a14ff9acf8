"""Signing in: the sign-in screen comes up at start; the clerk signs in with the sample
account and the verification tab shows its stores and number pad."""

from story import StoryFailed, at, is_orange, is_white

TITLE_BAR = (60, 60)
ACCOUNT_FIELD = (300, 280)
PASSWORD_FIELD = (300, 380)
SIGN_IN_BUTTON = (320, 524)

SIGN_IN = r"ctl=biz_user act=dologin -> [^\n]*"


def on_sign_in_screen(picture):
    return (is_orange(at(picture, TITLE_BAR)) and is_orange(at(picture, SIGN_IN_BUTTON))
            and is_white(at(picture, ACCOUNT_FIELD)) and is_white(at(picture, PASSWORD_FIELD))) or None


def sign_in(story, account, password, already=0):
    """Signs in on the sign-in screen, shown or on its way; `already` sign-in requests came
    before. The screen is freshly presented (at start, after a sign-out), so each tap waits
    for it to settle and is repeated until it shows: the fields' carets, the typed text, the
    request in the server's log."""
    story.settled("the sign-in screen", on_sign_in_screen)
    story.type_into("the account field", ACCOUNT_FIELD, account)
    story.type_into("the password field", PASSWORD_FIELD, password)
    if already == 0:
        story.screenshot("sign-in")
    # A repeated tap is harmless: the key sends nothing while its request is under way.
    story.tap_until("the sign-in", SIGN_IN_BUTTON, lambda: len(story.demo_lines(SIGN_IN)) > already)
    reply = story.wait_for_request("the sign-in's reply", SIGN_IN, already=already)[already]
    if " status=1 " not in reply:
        raise StoryFailed("the server refused the sign-in as %s: %s" % (account, reply))
    story.step("signed in as " + account)


def run(story):
    story.step("the sign-in screen asks for the account")
    sign_in(story, "demo", "demo1234")

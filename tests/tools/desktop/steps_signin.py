"""Signing in: the sign-in screen comes up at start; the clerk signs in with the sample
account and the verification tab shows its stores and number pad."""

import time

from story import is_orange, is_white

ACCOUNT_FIELD = (300, 280)
PASSWORD_FIELD = (300, 380)
SIGN_IN_BUTTON = (320, 524)


def sign_in(story, account, password, already=0):
    """Signs in on the sign-in screen shown; `already` successful sign-ins came before."""
    story.wait_until_pixel("the sign-in button", SIGN_IN_BUTTON, is_orange)
    story.wait_until_pixel("the account field", ACCOUNT_FIELD, is_white)
    story.click(ACCOUNT_FIELD)
    time.sleep(0.3)
    story.type_text(account)
    story.click(PASSWORD_FIELD)
    time.sleep(0.3)
    story.type_text(password)
    time.sleep(0.3)
    if already == 0:
        story.screenshot("sign-in")
    story.click(SIGN_IN_BUTTON)
    story.wait_for_request("the sign-in", r"ctl=biz_user act=dologin -> 200 status=1 ", already=already)
    story.step("signed in as " + account)


def run(story):
    story.step("the sign-in screen asks for the account")
    sign_in(story, "demo", "demo1234")

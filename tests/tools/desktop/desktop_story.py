#!/usr/bin/python3
"""The desktop story: a clerk uses the merchant application in a real window.

Starts Xvfb on a free display, the demo server on a free port with a fresh database, and
merchant in a window against that server, then drives it with xdotool as a person would,
tab by tab: the steps of each tab live in a file of their own (steps_<tab>.py, each with a
run(story)) and run in the order of STEPS. Each step checks what the window shows and what
the demo server's database and log hold, and saves screenshots. At the end the story
closes the window with its close button and reports the time to the first frame.

Every process it starts is stopped at the end, whatever happened.
"""

import argparse
import os
import shutil
import subprocess
import sys

import steps_coupons
import steps_events
import steps_manage
import steps_reviews
import steps_signin
import steps_verify
import steps_withdraw
from story import Story, StoryFailed

# The tabs' steps, in the order a clerk goes through them; a new tab adds its module here.
STEPS = [
    steps_signin,
    steps_verify,
    steps_reviews,
    steps_manage,
    steps_coupons,
    steps_events,
    steps_withdraw,
]


def run(story):
    stale = os.path.join(story.args.screens, "desktop-failure.png")
    if os.path.exists(stale):
        os.remove(stale)
    story.start_xvfb()
    story.start_demo_server()
    story.prepare_data_folder()
    story.start_merchant()

    for steps in STEPS:
        story.step("-- " + steps.__name__)
        steps.run(story)

    story.step("closing the window")
    story.close_window()
    try:
        status = story.merchant.wait(timeout=20)
    except subprocess.TimeoutExpired:
        raise StoryFailed("merchant did not end after its window was closed")
    if status != 0:
        raise StoryFailed("merchant ended with status %d after its window was closed" % status)
    story.step("merchant ended with status 0")
    print("first frame drawn after %d ms" % story.first_frame_ms, flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--merchant", required=True)
    parser.add_argument("--demo-server", required=True)
    parser.add_argument("--screens", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            print("desktop story: %s is missing (scripts/setup installs it)" % tool)
            return 1
    story = Story(args)
    ok = False
    try:
        run(story)
        ok = True
    except (StoryFailed, subprocess.TimeoutExpired, OSError) as e:
        print("desktop story failed: %s" % e, flush=True)
        try:
            if story.window:
                story.screenshot("failure")
        except Exception:  # the picture is only a help
            pass
    finally:
        story.stop_all()
        if not ok:
            for name, path in (("merchant", story.merchant_log), ("demo server", story.demo_log)):
                text = Story.read(path)
                lines = [l for l in text.splitlines() if not l.startswith("[debug]")]
                print("---- %s log (last lines) ----\n%s" % (name, "\n".join(lines[-60:])))
        shutil.rmtree(story.tmp, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

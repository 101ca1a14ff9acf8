#!/usr/bin/python3
"""The desktop story: a clerk uses the merchant application in a real window.

Starts Xvfb on a free display, the demo server on a free port with a fresh database, and
merchant in a window against that server, then drives it with xdotool as a person would:
signs in with the sample account, types the sample group-buy password on the number pad,
verifies it, picks a use count and uses it, uses the rest, and sees the server refuse the
used-up coupon. Checks the server's database and log, saves screenshots, closes the window
with its close button, and reports the time to the first frame.

Every process it starts is stopped at the end, whatever happened.
"""

import argparse
import ctypes
import os
import random
import re
import select
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

GROUP_BUY = "111122223333"

# Where things are, in the window's pixels (points x 2) on the default 320 x 568 profile.
ACCOUNT_FIELD = (300, 280)
PASSWORD_FIELD = (300, 380)
SIGN_IN_BUTTON = (320, 524)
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
USE_COUNT_PLUS = (513, 396)
USE_BUTTON = (454, 498)
# An alert is found by its white box (at x 60, below the store picker); its one button lies
# just above the box's bottom edge.
ALERT_PROBE_X = 60
ALERT_BUTTON_ABOVE_BOTTOM = 42
SCAN_FROM_Y = 300
DIM_PROBE = (20, 950)  # on the number pad's 0 key


class StoryFailed(Exception):
    pass


def is_orange(rgb):
    r, g, b = rgb
    return r > 220 and 80 < g < 150 and b < 70


def is_white(rgb):
    return min(rgb) > 235


def at(picture, point):
    w, h, rgb = picture
    x, y = point
    i = (y * w + x) * 3
    return tuple(rgb[i:i + 3]) if 0 <= x < w and 0 <= y < h and i + 3 <= len(rgb) else (0, 0, 0)


def popup_top(picture):
    """The top edge of the use-count pop-up's orange title band, or None."""
    _, h, _ = picture
    for y in range(SCAN_FROM_Y, h - 200):
        if is_orange(at(picture, (POPUP_PROBE_X, y))) and is_orange(at(picture, (POPUP_PROBE_X, y + 30))):
            return y
    return None


def is_dimmed(picture):
    """The screen lies under the grey veil of an alert or pop-up (the 0 key is not white)."""
    return not is_white(at(picture, DIM_PROBE))


def alert_bottom(picture):
    """The bottom edge of an alert's white box (its thin separator lines included), or None."""
    _, h, _ = picture
    y = SCAN_FROM_Y
    while y < h and not is_white(at(picture, (ALERT_PROBE_X, y))):
        y += 1
    top = bottom = y
    while y < h and y - bottom <= 4:
        if is_white(at(picture, (ALERT_PROBE_X, y))):
            bottom = y + 1
        y += 1
    return bottom if top < h and 80 <= bottom - top <= 600 else None


class Story:
    def __init__(self, args):
        self.args = args
        self.tmp = tempfile.mkdtemp(prefix="desktop-story-")
        self.procs = []  # (name, Popen), stopped in reverse order
        self.display = None
        self.window = None
        self.merchant = None
        self.demo_log = os.path.join(self.tmp, "demo-server.log")
        self.merchant_log = os.path.join(self.tmp, "merchant.log")
        self.demo_db = os.path.join(self.tmp, "demo.db")
        self.started = time.monotonic()

    # --- processes

    def start(self, name, argv, log_path=None, env=None, pass_fds=()):
        out = open(log_path, "wb") if log_path else subprocess.DEVNULL
        proc = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT if log_path else subprocess.DEVNULL,
                                stdin=subprocess.DEVNULL, env=env, pass_fds=pass_fds, start_new_session=True)
        if log_path:
            out.close()
        self.procs.append((name, proc))
        return proc

    def stop_all(self):
        for name, proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    try:
                        os.killpg(proc.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                    proc.wait(timeout=5)
        self.procs = []

    def step(self, text):
        print("[%5.1fs] %s" % (time.monotonic() - self.started, text), flush=True)

    def wait_for(self, what, check, timeout=15.0, interval=0.05):
        deadline = time.monotonic() + timeout
        while True:
            value = check()
            if value:
                return value
            if self.merchant is not None and self.merchant.poll() is not None:
                raise StoryFailed("merchant ended (status %s) while waiting for %s" % (self.merchant.returncode, what))
            if time.monotonic() > deadline:
                raise StoryFailed("timed out waiting for " + what)
            time.sleep(interval)

    # --- the machine around the application

    def start_xvfb(self):
        """Xvfb on the first free display from a random start (never :0); -displayfd says when
        it is ready."""
        first = random.randrange(100, 400)
        for number in range(first, first + 40):
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            read_end, write_end = os.pipe()
            log = os.path.join(self.tmp, "xvfb.log")
            proc = self.start("Xvfb", ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0",
                                       "1280x1280x24", "-nolisten", "tcp", "-noreset"],
                              log_path=log, pass_fds=(write_end,))
            os.close(write_end)
            text = b""
            deadline = time.monotonic() + 15
            while not text.endswith(b"\n") and time.monotonic() < deadline:
                if not select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))[0]:
                    break
                chunk = os.read(read_end, 64)
                if not chunk:
                    break
                text += chunk
            os.close(read_end)
            if text.strip() == str(number).encode():
                self.display = ":%d" % number
                self.step("Xvfb on display " + self.display)
                return
            if proc.poll() is None:
                raise StoryFailed("Xvfb did not start on :%d: %s" % (number, self.read(log)))
            self.procs.remove(("Xvfb", proc))  # taken meanwhile: the next number
        raise StoryFailed("no free display for Xvfb")

    def start_demo_server(self):
        self.start("merchant-demo-server", [self.args.demo_server, "--port", "0", "--db", self.demo_db],
                   log_path=self.demo_log)

        def port():
            m = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", self.read(self.demo_log))
            return m and int(m.group(1))
        self.port = self.wait_for("the demo server to listen", port)
        self.step("demo server on port %d" % self.port)

    def prepare_data_folder(self):
        self.data = os.path.join(self.tmp, "data")
        os.makedirs(os.path.join(self.data, "Documents"))
        db = sqlite3.connect(os.path.join(self.data, "Documents", "velnor.db"))
        db.execute("create table sys_conf(id integer PRIMARY KEY autoincrement, name nvarchar(60) NULL,"
                   "val nvarchar(2000));")
        db.execute("insert into sys_conf(name, val) values ('domain', ?)", ("127.0.0.1:%d" % self.port,))
        db.commit()
        db.close()

    def start_merchant(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        self.merchant = self.start("merchant", [self.args.merchant, "--data-dir", self.data],
                                   log_path=self.merchant_log, env=env)

        def first_frame():
            m = re.search(r"first frame drawn after (\d+) ms", self.read(self.merchant_log))
            return m and int(m.group(1))
        self.first_frame_ms = self.wait_for("the first frame", first_frame, timeout=30)
        self.step("merchant drew its first frame after %d ms" % self.first_frame_ms)

        def window():
            out = self.x(["xdotool", "search", "--name", "^merchant"], check=False).split()
            return out[0] if out else None
        self.window = self.wait_for("merchant's window", window)
        geometry = self.x(["xdotool", "getwindowgeometry", "--shell", self.window])
        size = dict(line.split("=", 1) for line in geometry.split())
        if (size.get("WIDTH"), size.get("HEIGHT")) != ("640", "1136"):
            raise StoryFailed("the window is %sx%s, not 640x1136" % (size.get("WIDTH"), size.get("HEIGHT")))

    # --- looking and touching

    @staticmethod
    def read(path):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def x(self, argv, check=True):
        env = dict(os.environ, DISPLAY=self.display)
        done = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
        if check and done.returncode != 0:
            raise StoryFailed("%s failed: %s" % (" ".join(argv), done.stderr.decode(errors="replace")))
        return done.stdout.decode(errors="replace")

    def grab(self):
        """The window's pixels as (width, height, rgb bytes)."""
        env = dict(os.environ, DISPLAY=self.display)
        data = subprocess.run(["import", "-window", self.window, "-depth", "8", "ppm:-"], env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20).stdout
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        if not m:
            return None
        w, h = int(m.group(1)), int(m.group(2))
        return w, h, data[m.end():]

    def pixel(self, point):
        picture = self.grab()
        return at(picture, point) if picture else (0, 0, 0)

    def wait_until_pixel(self, what, point, test, timeout=15.0):
        self.wait_for(what, lambda: test(self.pixel(point)), timeout=timeout, interval=0.1)

    def find_stable(self, what, finder, timeout=15.0):
        """Waits until `finder` gives the same answer on two pictures in a row (nothing moves)."""
        last = [None]

        def check():
            picture = self.grab()
            found = finder(picture) if picture else None
            stable = found is not None and found == last[0]
            last[0] = found
            return found if stable else None
        return self.wait_for(what, check, timeout=timeout, interval=0.1)

    # A pop-up or alert takes no clicks for 0.4 s after it appears; a person looks first.
    LOOK = 0.45

    def popup_top(self):
        top = self.find_stable("the use-count pop-up", popup_top)
        time.sleep(self.LOOK)
        return top

    def alert_button(self):
        bottom = self.find_stable("an alert", lambda p: alert_bottom(p) if is_dimmed(p) and not popup_top(p) else None)
        time.sleep(self.LOOK)
        return (320, bottom - ALERT_BUTTON_ABOVE_BOTTOM)

    def screenshot(self, name):
        os.makedirs(self.args.screens, exist_ok=True)
        path = os.path.join(self.args.screens, "desktop-%s.png" % name)
        self.x(["import", "-window", self.window, path])
        self.step("screenshot " + path)

    def click(self, point):
        self.x(["xdotool", "mousemove", "--window", self.window, str(point[0]), str(point[1]), "click", "1"])
        time.sleep(0.08)

    def type_text(self, text):
        self.x(["xdotool", "type", "--delay", "40", text])

    def demo_lines(self, pattern):
        return re.findall(pattern, self.read(self.demo_log))

    def wait_for_request(self, what, pattern, already=0, timeout=15.0):
        """Waits for more than `already` demo-server log lines matching `pattern`."""
        return self.wait_for(what, lambda: len(self.demo_lines(pattern)) > already and self.demo_lines(pattern),
                             timeout=timeout)

    def uses_recorded(self):
        db = sqlite3.connect(self.demo_db)
        try:
            return db.execute("select u.location_id, u.count from code_uses u join codes c on c.id = u.code_id "
                              "where c.code = ? order by u.id", (GROUP_BUY,)).fetchall()
        finally:
            db.close()

    # --- closing

    def close_window(self):
        """Sends the close button's message (WM_DELETE_WINDOW), as a window manager does."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(Event)]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise StoryFailed("cannot open display " + self.display)
        event = Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(self.window)
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.l[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, int(self.window), 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        x11.XCloseDisplay(display)

    # --- the story

    def run(self):
        stale = os.path.join(self.args.screens, "desktop-failure.png")
        if os.path.exists(stale):
            os.remove(stale)
        self.start_xvfb()
        self.start_demo_server()
        self.prepare_data_folder()
        self.start_merchant()

        self.step("the sign-in screen asks for the account")
        self.wait_until_pixel("the sign-in button", SIGN_IN_BUTTON, is_orange)
        self.wait_until_pixel("the account field", ACCOUNT_FIELD, is_white)
        self.click(ACCOUNT_FIELD)
        time.sleep(0.3)
        self.type_text("demo")
        self.click(PASSWORD_FIELD)
        time.sleep(0.3)
        self.type_text("demo1234")
        time.sleep(0.3)
        self.screenshot("sign-in")
        self.click(SIGN_IN_BUTTON)
        self.wait_for_request("the sign-in", r"ctl=biz_user act=dologin -> 200 status=1 ")
        self.step("signed in as demo")

        stores = r"ctl=biz_dealv act=- -> 200"
        self.wait_for_request("the store list", stores)
        self.wait_until_pixel("the number pad", VERIFY_BUTTON, is_orange)
        self.screenshot("verify")

        # First use: two of the three.
        self.verify_and_use(uses=2, already_checked=0, already_used=0)
        if self.uses_recorded() != [(101, 2)]:
            raise StoryFailed("the server recorded %r, not two uses at store 101" % self.uses_recorded())
        self.step("the server recorded 2 uses at store 101")
        self.screenshot("used")
        self.click(self.alert_button())

        # Second use: the one left.
        self.verify_and_use(uses=1, already_checked=1, already_used=1)
        if self.uses_recorded() != [(101, 2), (101, 1)]:
            raise StoryFailed("the server recorded %r after the second use" % self.uses_recorded())
        self.step("the server recorded the last use")
        self.click(self.alert_button())

        # Used up: the server refuses and the application shows why.
        time.sleep(0.4)
        self.type_code()
        self.click(VERIFY_BUTTON)
        refused = self.wait_for_request("the refusal", r"ctl=biz_dealv act=check_coupon -> 200 status=0 [^\n]*")
        self.step("the server refused: " + refused[-1].strip())
        self.alert_button()
        self.screenshot("refused")
        if self.uses_recorded() != [(101, 2), (101, 1)]:
            raise StoryFailed("a use was recorded for a used-up coupon: %r" % self.uses_recorded())

        self.step("closing the window")
        self.close_window()
        try:
            status = self.merchant.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise StoryFailed("merchant did not end after its window was closed")
        if status != 0:
            raise StoryFailed("merchant ended with status %d after its window was closed" % status)
        self.step("merchant ended with status 0")
        print("first frame drawn after %d ms" % self.first_frame_ms, flush=True)

    def type_code(self):
        for digit in GROUP_BUY:
            self.click(PAD_KEYS[digit])

    def verify_and_use(self, uses, already_checked, already_used):
        time.sleep(0.4)
        self.type_code()
        self.click(VERIFY_BUTTON)
        self.wait_for_request("the coupon check", r"ctl=biz_dealv act=check_coupon -> 200 status=1 ",
                              already=already_checked)
        top = self.popup_top()
        for _ in range(uses - 1):
            self.click((USE_COUNT_PLUS[0], top + USE_COUNT_PLUS[1]))
        time.sleep(0.2)
        self.click((USE_BUTTON[0], top + USE_BUTTON[1]))
        self.wait_for_request("the use", r"ctl=biz_dealv act=use_coupon -> 200 status=1 ", already=already_used)
        self.alert_button()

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
        story.run()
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

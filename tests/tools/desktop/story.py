"""The desktop story's harness: the processes around the application (Xvfb, the demo
server, merchant in its window) and a person's eyes and fingers on the window (pictures,
pixels, clicks, typing), used by the steps of each tab (steps_*.py)."""

import ctypes
import os
import random
import re
import select
import signal
import sqlite3
import subprocess
import tempfile
import time

# An alert is found by its white box over the dimmed screen: scanned for at x 60 from
# y 300 down; its one button lies just above the box's bottom edge, and of two side-by-side
# buttons the right one ("确定") at x 455.
ALERT_PROBE_X = 60
ALERT_BUTTON_ABOVE_BOTTOM = 42
ALERT_RIGHT_BUTTON_X = 455
SCAN_FROM_Y = 300
# A pop-up, alert or presented screen takes no clicks for 0.4 s after it appears; a person
# looks first.
LOOK = 0.45
# How long a tap may take to show its effect on a loaded machine before it counts as dropped
# and is repeated.
PATIENCE = 4.0


class StoryFailed(Exception):
    pass


def is_orange(rgb):
    r, g, b = rgb
    return r > 220 and 80 < g < 150 and b < 70


def is_white(rgb):
    return min(rgb) > 235


def is_caret(rgb):
    """The blue of a focused text field's caret."""
    r, g, b = rgb
    return r < 60 and 95 < g < 150 and b > 220


def caret_x(picture, y):
    """The right edge of the caret on the window's line `y`, or None when no field on that
    line is being edited."""
    w, _, _ = picture
    xs = [x for x in range(0, w, 2) if is_caret(at(picture, (x, y)))]
    return max(xs) if xs else None


def at(picture, point):
    w, h, rgb = picture
    x, y = point
    i = (y * w + x) * 3
    return tuple(rgb[i:i + 3]) if 0 <= x < w and 0 <= y < h and i + 3 <= len(rgb) else (0, 0, 0)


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

    def settled(self, what, finder, timeout=15.0):
        """Waits for a freshly shown screen, alert or pop-up to stand still (see find_stable)
        and then as long as it ignores touches, so the next tap reaches it."""
        found = self.find_stable(what, finder, timeout=timeout)
        time.sleep(LOOK)
        return found

    def tap_until(self, what, point, took_effect, patience=PATIENCE, tries=4):
        """Taps `point` until `took_effect()` gives a true value, which it returns. A tap that
        shows no effect within `patience` seconds counts as dropped and is repeated, so only
        taps whose effect shows at once (a field's caret, a request in the server's log, an
        alert that goes) suit it, and a repeat must be harmless had the first been slow."""
        for attempt in range(tries):
            if attempt:
                self.step("%s: the tap showed nothing after %.0f s; again" % (what, patience))
            self.click(point)
            try:
                return self.wait_for(what, took_effect, timeout=patience, interval=0.1)
            except StoryFailed:
                if self.merchant is not None and self.merchant.poll() is not None:
                    raise
        raise StoryFailed("%s: %d taps at %r showed nothing" % (what, tries, point))

    def type_into(self, what, field, text):
        """Taps the text field at `field` until its caret shows, types `text` and waits for the
        caret to move on, so the text has landed before the next step."""
        def caret():
            picture = self.grab()
            return picture and caret_x(picture, field[1])
        before = self.tap_until("%s to take the focus" % what, field, caret)
        self.type_text(text)
        self.wait_for("the text typed into %s" % what, lambda: (caret() or 0) > before, interval=0.1)

    def screenshot(self, name):
        os.makedirs(self.args.screens, exist_ok=True)
        path = os.path.join(self.args.screens, "desktop-%s.png" % name)
        self.x(["import", "-window", self.window, path])
        self.step("screenshot " + path)

    def click(self, point):
        self.x(["xdotool", "mousemove", "--window", self.window, str(point[0]), str(point[1]), "click", "1"])
        time.sleep(0.08)

    def clicks(self, point, count, gap_ms):
        """`count` clicks `gap_ms` apart at one place (a double click: 2)."""
        self.x(["xdotool", "mousemove", "--window", self.window, str(point[0]), str(point[1]),
                "click", "--repeat", str(count), "--delay", str(gap_ms), "1"])
        time.sleep(0.08)

    def type_text(self, text):
        self.x(["xdotool", "type", "--delay", "40", text])

    def demo_lines(self, pattern):
        return re.findall(pattern, self.read(self.demo_log))

    def wait_for_request(self, what, pattern, already=0, timeout=15.0):
        """Waits for more than `already` demo-server log lines matching `pattern`."""
        return self.wait_for(what, lambda: len(self.demo_lines(pattern)) > already and self.demo_lines(pattern),
                             timeout=timeout)

    def alert_button(self, dim_probe, unless=None):
        """The button of the alert on screen, once it stands still. `dim_probe` is a point that
        is white unless the screen lies under an alert's grey veil; `unless(picture)` tells
        pictures that show something else white over the veil (a pop-up)."""
        def find(picture):
            if is_white(at(picture, dim_probe)) or (unless and unless(picture)):
                return None
            return alert_bottom(picture)
        bottom = self.settled("an alert", find)
        return (320, bottom - ALERT_BUTTON_ABOVE_BOTTOM)

    def tap_alert(self, dim_probe, unless=None, button_x=320, sent=None):
        """Taps the button at `button_x` of the alert on screen (see alert_button) until that
        alert has gone, or until `sent()` holds: for a button whose request may bring up an
        alert of the same size at once (the request in the server's log, say)."""
        _, y = self.alert_button(dim_probe, unless)

        def gone():
            if sent and sent():
                return True
            picture = self.grab()
            if not picture:
                return False
            veiled = not is_white(at(picture, dim_probe)) and not (unless and unless(picture))
            return not veiled or alert_bottom(picture) != y + ALERT_BUTTON_ABOVE_BOTTOM
        self.tap_until("the alert's button", (button_x, y), gone)

    def sent(self, pattern):
        """A check that more demo-server log lines match `pattern` than now (see tap_alert)."""
        already = len(self.demo_lines(pattern))
        return lambda: len(self.demo_lines(pattern)) > already

    def demo_db_exec(self, sql, args=()):
        """A change to the demo server's data file (the story's stand-in for time passing)."""
        db = sqlite3.connect(self.demo_db, timeout=10)
        try:
            db.execute(sql, args)
            db.commit()
        finally:
            db.close()

    def demo_db_rows(self, sql, args=()):
        """Rows of a query on the demo server's data file."""
        db = sqlite3.connect(self.demo_db)
        try:
            return db.execute(sql, args).fetchall()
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


#!/usr/bin/python3
"""Frames, memory and wake-ups of merchant in its real window under Xvfb, launch after launch.

Each launch starts Xvfb, the demo server and merchant (with the frame probe of
bench/FrameProbe.c preloaded), signs in, counts the wake-ups of every thread of the
application at rest on the verification tab, then drags the management tab's deal list, goods
list and goods-order list and the reviews tab's list and review detail up and down, with the
probe recording, and closes the window. A last launch goes through the whole desktop story
(every screen once) and reads the peak memory (VmHWM) before closing.

Run it with a release build, in a session bus with an unlocked keyring (as scripts/test
makes one; without it the sign-in waits for a keyring prompt nobody sees):

    t=$(mktemp -d); mkdir -p $t/share $t/run; chmod 700 $t/run
    env HOME=$t XDG_DATA_HOME=$t/share XDG_RUNTIME_DIR=$t/run dbus-run-session -- sh -c \\
      'echo -n pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
       python3 bench/window_frames.py --merchant build-bench/merchant \\
         --demo-server build-bench/merchant-demo-server --probe build-bench/bench/libframe_probe.so'

Prints a line per launch and a summary: the worst frame of all launches, and the median.
"""

import argparse
import os
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools", "desktop"))

import desktop_story  # noqa: E402
import steps_manage  # noqa: E402
import steps_reviews  # noqa: E402
import steps_signin  # noqa: E402
import steps_verify  # noqa: E402
from story import Story, StoryFailed, is_orange  # noqa: E402


def context_switches(pid):
    """Voluntary and involuntary context switches of each of the process's threads, by id."""
    counts = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                counts[task] = sum(int(line.split()[1]) for line in f
                                   if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
        except FileNotFoundError:
            pass
    return counts


def switches_between(before, after):
    """The context switches between two counts, of the threads alive at both (one that began
    or ended between them counts as a wake-up)."""
    both = before.keys() & after.keys()
    return sum(after[t] - before[t] for t in both) + len(before.keys() ^ after.keys())


def peak_memory_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def drag(story, start, end, steps=20):
    """A finger drawn across the window at about 60 moves a second, in one xdotool call."""
    argv = ["xdotool", "mousemove", "--window", story.window, str(start[0]), str(start[1]), "mousedown", "1"]
    for i in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * i // steps
        y = start[1] + (end[1] - start[1]) * i // steps
        argv += ["sleep", "0.016", "mousemove", "--window", story.window, str(x), str(y)]
    story.x(argv + ["mouseup", "1"])


def drags(story, count=4):
    for _ in range(count):
        drag(story, (320, 1000), (320, 250))
        time.sleep(0.3)
        drag(story, (320, 250), (320, 1000))
        time.sleep(0.3)


def scroll(story, what, tap, request):
    """Taps what opens a list, waits for the list's reply, and drags it with the probe
    recording."""
    story.click(tap)
    story.wait_for_request(what, request)
    time.sleep(1.5)
    os.kill(story.merchant.pid, signal.SIGUSR1)
    drags(story)
    os.kill(story.merchant.pid, signal.SIGUSR2)


def launch(args, out, idle_seconds):
    story = Story(args)
    try:
        story.start_xvfb()
        story.start_demo_server()
        story.prepare_data_folder()
        os.environ["LD_PRELOAD"] = args.probe
        os.environ["FRAME_PROBE_OUT"] = out
        try:
            story.start_merchant()
        finally:
            del os.environ["LD_PRELOAD"]
        steps_signin.run(story)
        # The verification tab settles (its stores come) before anything is tapped.
        story.wait_for_request("the store list", r"ctl=biz_dealv act=- -> 200")
        story.wait_until_pixel("the number pad", steps_verify.VERIFY_BUTTON, is_orange)
        time.sleep(1.0)
        wakeups = None
        if idle_seconds:
            time.sleep(3)
            before = context_switches(story.merchant.pid)
            time.sleep(idle_seconds)
            wakeups = switches_between(before, context_switches(story.merchant.pid)) / idle_seconds

        story.click(steps_manage.MANAGE_TAB)
        time.sleep(0.8)
        scroll(story, "the deal list", steps_manage.DEALS_AND_GOODS_TILE, r"ctl=biz_dealo act=- -> 200")
        story.click(steps_manage.KIND_MENU_BUTTON)
        time.sleep(0.6)
        scroll(story, "the goods list", steps_manage.KIND_MENU_GOODS, r"ctl=biz_goodso act=- -> 200")
        scroll(story, "the goods' orders", steps_manage.FIRST_ROW, r"ctl=biz_goodso act=goodss -> 200")
        steps_manage.back_to_menu(story)  # where the dock shows
        scroll(story, "the reviewed deals", steps_reviews.REVIEWS_TAB, r"ctl=biz_dealr act=- -> 200 status=1 ")
        scroll(story, "the reviews", steps_reviews.FIRST_ITEM, r"ctl=biz_dealr act=dealr_dp_list -> 200 status=1 ")

        story.close_window()
        story.merchant.wait(timeout=20)
        return wakeups
    finally:
        story.stop_all()


def memory_launch(args):
    story = Story(args)
    try:
        story.start_xvfb()
        story.start_demo_server()
        story.prepare_data_folder()
        story.start_merchant()
        for steps in desktop_story.STEPS:
            steps.run(story)
        peak = peak_memory_kb(story.merchant.pid)
        story.close_window()
        story.merchant.wait(timeout=20)
        return peak
    finally:
        story.stop_all()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--merchant", required=True)
    parser.add_argument("--demo-server", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--launches", type=int, default=10)
    parser.add_argument("--idle-seconds", type=float, default=10)
    args = parser.parse_args()
    # A kill stops what the launch started, as its end does.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    args.screens = tempfile.mkdtemp(prefix="window-frames-")
    worst = []
    for n in range(args.launches):
        out = os.path.join(args.screens, "frames-%d.txt" % n)
        try:
            wakeups = launch(args, out, args.idle_seconds if n < 3 else 0)
        except StoryFailed as e:
            print("launch %d: failed: %s" % (n + 1, e), flush=True)
            continue
        line = open(out).read().strip() if os.path.exists(out) else "no frames"
        print("launch %d: %s%s" % (n + 1, line, "" if wakeups is None else " idle_wakeups_per_s=%.1f" % wakeups),
              flush=True)
        fields = dict(f.split("=") for f in line.split() if "=" in f)
        if "worst_ms" in fields:
            worst.append(float(fields["worst_ms"]))
    if worst:
        print("worst frame of %d launches: %.2f ms (median of the launches' worst: %.2f ms)"
              % (len(worst), max(worst), sorted(worst)[len(worst) // 2]))
    print("peak memory after opening every screen once: %d KiB" % memory_launch(args), flush=True)


if __name__ == "__main__":
    main()

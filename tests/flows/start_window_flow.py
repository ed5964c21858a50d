#!/usr/bin/env python3
"""Runs an installed-like copy of tavrel (the program in bin/, the
templates in share/tavrel/Templates beside it) on an X server of its own.
With a pipe, a folder and a damaged file among the templates the start
window still shows at once and answers; a click on a template tile opens
an untitled window moved to start today; a document opened and closed is
on the Recents tab and opens again from its tile; the About window shows
the build's version. Screenshots of each step are left in --out."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from flowlib import Checks, Display, Session as FlowSession, wait_until


class Session(FlowSession):
    def __init__(self, args, display, home, prefix):
        super().__init__(display, home, args.out, LC_ALL="C.UTF-8")
        self.program = os.path.join(prefix, "bin", "tavrel")
        self.process = None

    def start(self, *files):
        self.process = subprocess.Popen([self.program, *files], env=self.env)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def visible(self, name):
        return super().visible("^" + name + "$")

    def geometry(self, window):
        values = {}
        for line in subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=self.env,
                                   capture_output=True, text=True).stdout.splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.lstrip("-").isdigit() else value
        return values

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], env=self.env)


# Where the start window puts things, from its top-left corner: the first
# tile's centre below the menu bar and the Recents tab.
MENU_BAR = 19
SIDEBAR = 171
ROW_GAP = 34


def first_tile_centre(geometry):
    area = geometry["WIDTH"] - SIDEBAR
    columns = max(1, area // 204)
    gap = (area - 170 * columns) / (columns + 1)
    return geometry["X"] + SIDEBAR + int(gap) + 85, geometry["Y"] + MENU_BAR + ROW_GAP + 63


def recents_tab(geometry):
    return geometry["X"] + 60, geometry["Y"] + MENU_BAR + 122


def make_prefix(root, args, bad_entries):
    prefix = os.path.join(root, "prefix")
    os.makedirs(os.path.join(prefix, "bin"))
    shutil.copy2(args.tavrel, os.path.join(prefix, "bin", "tavrel"))
    templates = os.path.join(prefix, "share", "tavrel", "Templates")
    shutil.copytree(args.templates, templates)
    if bad_entries:
        os.mkfifo(os.path.join(templates, "Stuck.tvdtemplate"))
        os.makedirs(os.path.join(templates, "x.tvd"))
        with open(os.path.join(templates, "Damaged.tvdtemplate"), "wb") as f:
            f.write(b"PK\x03\x04" + b"\0" * 64)
    return prefix


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavrel", required=True)
    parser.add_argument("--templates", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    args.tavrel = os.path.abspath(args.tavrel)

    check = Checks()

    root = tempfile.mkdtemp(prefix="tavrel-start-")
    display = Display()
    sessions = []
    try:
        # A pipe among the templates: listing must not open it.
        bad = Session(args, display, os.path.join(root, "home-bad"), make_prefix(os.path.join(root, "bad"), args, True))
        sessions.append(bad)
        began = time.monotonic()
        bad.start()
        start = wait_until(lambda: bad.visible("Tavrel"), 20)
        check(start, "the start window did not appear with a pipe among the templates")
        check(time.monotonic() - began < 15, "the start window took %.1f s" % (time.monotonic() - began))
        time.sleep(1.0)
        bad.screenshot("start-1-bad-templates.png")
        # Still answering: the About window opens from the Help menu.
        if start:
            bad.key(start[0], "alt+h")
            time.sleep(0.3)
            subprocess.run(["xdotool", "key", "a"], env=bad.env)
        about = wait_until(lambda: bad.visible("About Tavrel"), 10)
        check(about, "the About window did not open")
        time.sleep(0.5)
        bad.screenshot("start-2-about-%s.png" % args.version)
        if start:
            bad.key(start[0], "ctrl+q")
        try:
            check(bad.process.wait(10) == 0, "the program did not end cleanly")
        except subprocess.TimeoutExpired:
            check(False, "Quit did not end the program with a pipe among the templates")

        # The bundled templates alone.
        home = os.path.join(root, "home")
        good = Session(args, display, home, make_prefix(os.path.join(root, "good"), args, False))
        sessions.append(good)
        good.start()
        start = wait_until(lambda: good.visible("Tavrel"), 20)
        check(start, "the start window did not appear")
        time.sleep(1.0)
        good.screenshot("start-3-templates.png")
        if start:
            good.click(*first_tile_centre(good.geometry(start[0])))
        untitled = wait_until(lambda: good.visible("Untitled"), 10)
        check(len(untitled) == 1, "a template tile opened no untitled window: %r" % untitled)
        check(wait_until(lambda: not good.visible("Tavrel"), 5), "the start window stayed after a tile click")
        time.sleep(1.0)
        good.screenshot("start-4-template-today-%s.png" % time.strftime("%Y-%m-%d", time.gmtime()))
        if untitled:
            # Untouched since it opened: closing asks nothing.
            good.key(untitled[0], "ctrl+w")
        start = wait_until(lambda: good.visible("Tavrel"), 5)
        check(start, "the start window did not come back")

        documents = os.path.join(home, "documents")
        os.makedirs(documents)
        budget = os.path.join(documents, "Budget.tvd")
        shutil.copy(args.sample, budget)
        subprocess.run([good.program, budget], env=good.env, timeout=20)
        window = wait_until(lambda: good.visible("Budget"), 10)
        check(window, "the document did not open")
        time.sleep(0.5)
        if window:
            good.key(window[0], "ctrl+w")
        start = wait_until(lambda: good.visible("Tavrel"), 5)
        check(start, "the start window did not come back after the document")
        if start:
            time.sleep(0.5)
            good.click(*recents_tab(good.geometry(start[0])))
            time.sleep(1.0)
            good.screenshot("start-5-recents.png")
            good.click(*first_tile_centre(good.geometry(start[0])))
        check(wait_until(lambda: good.visible("Budget"), 10), "the recent tile did not open the document")
        window = good.visible("Budget")
        if window:
            good.key(window[0], "ctrl+q")
        try:
            check(good.process.wait(10) == 0, "the program did not end cleanly")
        except subprocess.TimeoutExpired:
            check(False, "Quit did not end the program")
        settings = open(good.config).read()
        check("SelectedIsRecentTab=bool:true" in settings, "the Recents tab was not remembered: %s" % settings)
    finally:
        for session in sessions:
            session.stop()
        display.stop()
        shutil.rmtree(root, ignore_errors=True)
    return check.result()


if __name__ == "__main__":
    sys.exit(main())

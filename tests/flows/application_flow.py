#!/usr/bin/env python3
"""Starts tavrel on an X server of its own, makes and closes a new
document, opens a document by a second launch and checks that the second
launch hands over and ends, that one file opens in one window, that a
broken file opens none, and that Quit ends the program. Screenshots of
each step are left in --out."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from flowlib import Checks, Display, Session, wait_until


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavrel", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    args.tavrel = os.path.abspath(args.tavrel)

    home = tempfile.mkdtemp(prefix="tavrel-flow-")
    display = Display()
    first = None
    check = Checks()
    try:
        session = Session(display, home, args.out)
        env = session.env
        documents = os.path.join(home, "documents")
        os.makedirs(documents)
        budget = os.path.join(documents, "Budget.tvd")
        shutil.copy(args.sample, budget)
        xdotool = session.xdotool
        screenshot = session.screenshot

        def visible(name):
            return session.visible("^" + name + "$")

        first = subprocess.Popen([args.tavrel], env=env)
        start = wait_until(lambda: visible("Tavrel"))
        check(start, "the start window did not appear")
        time.sleep(0.5)
        screenshot("flow-1-start.png")

        # New Document, the start window's default button; closing the
        # untouched document asks nothing and brings the start window back.
        if start:
            xdotool("windowfocus", "--sync", start[0])
            subprocess.run(["xdotool", "key", "Return"], env=env)
        untitled = wait_until(lambda: visible("Untitled"))
        check(len(untitled) == 1, "New Document gave no window: %r" % untitled)
        check(wait_until(lambda: not visible("Tavrel"), 5), "the start window stayed with the new document")
        time.sleep(0.5)
        screenshot("flow-2-new-document.png")
        if untitled:
            xdotool("windowfocus", "--sync", untitled[0])
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+w"], env=env)
        check(wait_until(lambda: not visible("Untitled"), 5), "the new document did not close")
        start = wait_until(lambda: visible("Tavrel"), 5)
        check(start, "the start window did not come back")

        # A second launch, from another folder and with a relative path.
        second = subprocess.run([args.tavrel, "Budget.tvd"], env=env, cwd=documents, timeout=20)
        check(second.returncode == 0, "the second launch ended with %d" % second.returncode)
        check(first.poll() is None, "the first instance ended")
        window = wait_until(lambda: visible("Budget"))
        check(len(window) == 1, "the document window did not appear once: %r" % window)
        check(wait_until(lambda: not visible("Tavrel"), 5), "the start window stayed open")
        time.sleep(1.0)
        screenshot("flow-3-document.png")

        # The same file again, by another spelling: raised, not opened twice.
        again = subprocess.run([args.tavrel, os.path.join(documents, ".", "Budget.tvd")], env=env, timeout=20)
        check(again.returncode == 0, "the third launch ended with %d" % again.returncode)
        time.sleep(1.0)
        check(len(visible("Budget")) == 1, "the document opened twice")

        # A file that is no document: the alert, no new window.
        broken = os.path.join(documents, "Broken.tvd")
        with open(broken, "w") as f:
            f.write("not a document")
        subprocess.run([args.tavrel, broken], env=env, timeout=20)
        time.sleep(1.0)
        screenshot("flow-4-alert.png")
        check(not visible("Broken"), "a window opened for a broken file")
        check(first.poll() is None, "the program ended after a broken file")
        subprocess.run(["xdotool", "key", "Escape"], env=env)
        time.sleep(0.5)

        # Quit from the document window's menu shortcut.
        if window:
            xdotool("windowfocus", "--sync", window[0])
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+q"], env=env)
        try:
            code = first.wait(10)
            check(code == 0, "the program ended with %d" % code)
        except subprocess.TimeoutExpired:
            check(False, "Quit did not end the program")
        recents = open(session.config).read()
        check(os.path.realpath(budget) in recents.replace("\\\\", "\\"), "the document is not among the recent ones")
    finally:
        if first and first.poll() is None:
            first.kill()
            first.wait()
        display.stop()
        shutil.rmtree(home, ignore_errors=True)
    return check.result()


if __name__ == "__main__":
    sys.exit(main())

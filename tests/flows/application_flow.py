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


def wait_until(predicate, timeout=15.0, step=0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


class Display:
    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()

    def stop(self):
        self.server.terminate()
        self.server.wait(10)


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
    failures = []
    try:
        config = os.path.join(home, "config", "Tavrel")
        runtime = os.path.join(home, "runtime")
        os.makedirs(config)
        os.makedirs(runtime, mode=0o700)
        # Not the first launch ever: no welcome page, no browser.
        with open(os.path.join(config, "Tavrel.conf"), "w") as f:
            f.write('[General]\nTLVersionHistory="list:[\\"1.0.0\\"]"\n')
        env = dict(os.environ, DISPLAY=display.name, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        documents = os.path.join(home, "documents")
        os.makedirs(documents)
        budget = os.path.join(documents, "Budget.tvd")
        shutil.copy(args.sample, budget)

        def xdotool(*words):
            run = subprocess.run(["xdotool", *words], env=env, capture_output=True, text=True)
            return run.stdout.split() if run.returncode == 0 else []

        def visible(name):
            return xdotool("search", "--onlyvisible", "--name", "^" + name + "$")

        def screenshot(name):
            path = os.path.join(args.out, name)
            subprocess.run(["import", "-display", display.name, "-window", "root", path], env=env, check=False)
            return path

        def check(condition, text):
            if not condition:
                failures.append(text)
                print("FAIL:", text)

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
        recents = open(os.path.join(config, "Tavrel.conf")).read()
        check(os.path.realpath(budget) in recents.replace("\\\\", "\\"), "the document is not among the recent ones")
    finally:
        if first and first.poll() is None:
            first.kill()
            first.wait()
        display.stop()
        shutil.rmtree(home, ignore_errors=True)
    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())

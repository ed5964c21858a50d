#!/usr/bin/env python3
"""Starts tavrel on an X server of its own and works on one document as a
user does: New Document, a project added with the toolbar and its title
typed in place, undo and redo of the title from the toolbar, Ctrl+S into the save panel, close, reopen from Open
Recent, Quit. Then the saved file is checked with unzip -t and read back.
Screenshots of each step are left in --out."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

from flowlib import Checks, Display, Session, wait_until


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavrel", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    args.tavrel = os.path.abspath(args.tavrel)

    home = tempfile.mkdtemp(prefix="tavrel-docflow-")
    display = Display()
    app = None
    check = Checks()
    try:
        session = Session(display, home, args.out)
        env = session.env
        documents = os.path.join(home, "documents")
        os.makedirs(documents)
        target = os.path.join(documents, "Plan.tvd")
        xdotool = session.xdotool
        visible = session.visible
        key = session.key
        screenshot = session.screenshot

        def geometry(window):
            words = xdotool("getwindowgeometry", "--shell", window)
            values = dict(w.split("=", 1) for w in words if "=" in w)
            return int(values.get("X", 0)), int(values.get("Y", 0))

        app = subprocess.Popen([args.tavrel], env=env)
        start = wait_until(lambda: visible("^Tavrel$"))
        check(start, "the start window did not appear")
        if start:
            key(start[0], "Return")
        untitled = wait_until(lambda: visible("^Untitled$"))
        if not check(untitled, "New Document gave no window"):
            return 1
        window = untitled[0]
        time.sleep(1.0)
        screenshot("docflow-1-new.png")

        # The toolbar's first entry, New Project, under the menu bar.
        x, y = geometry(window)
        xdotool("mousemove", "--sync", str(x + 45), str(y + 45))
        xdotool("click", "1")
        modified = wait_until(lambda: visible("^Untitled\\*$"), 5)
        check(modified, "New Project on the toolbar did not change the document")
        # The new row's title is open for typing.
        time.sleep(0.5)
        subprocess.run(["xdotool", "type", "--delay", "30", "Launch plan"], env=env)
        subprocess.run(["xdotool", "key", "Return"], env=env)
        time.sleep(0.5)
        screenshot("docflow-2-project-added.png")
        # Undo and Redo from the toolbar (fourth and fifth entries).
        xdotool("mousemove", "--sync", str(x + 257), str(y + 45))
        xdotool("click", "1")
        time.sleep(0.5)
        screenshot("docflow-3-undone.png")
        xdotool("mousemove", "--sync", str(x + 306), str(y + 45))
        xdotool("click", "1")
        time.sleep(0.5)
        screenshot("docflow-4-redone.png")

        # Ctrl+S on an untitled document runs the save panel; its name field has the focus.
        key(window, "ctrl+s")
        panel = wait_until(lambda: [w for w in visible(".") if w != window and xdotool("getwindowname", w)
                                    and "Untitled" not in " ".join(xdotool("getwindowname", w))], 10)
        check(panel, "the save panel did not appear")
        time.sleep(1.0)
        screenshot("docflow-5-save-panel.png")
        subprocess.run(["xdotool", "type", "--delay", "20", target], env=env)
        subprocess.run(["xdotool", "key", "Return"], env=env)
        saved = wait_until(lambda: visible("^Plan$"), 10)
        check(saved, "the window was not retitled after the save")
        check(wait_until(lambda: os.path.exists(target), 5), "nothing was written to %s" % target)
        leftovers = [n for n in os.listdir(documents) if n != "Plan.tvd"]
        check(not leftovers, "the save left files behind: %r" % leftovers)
        time.sleep(0.5)
        screenshot("docflow-6-saved.png")

        # A second window to work from, then close the saved one: no prompt.
        key(saved[0] if saved else window, "ctrl+n")
        other = wait_until(lambda: visible("^Untitled$"), 5)
        check(other, "Ctrl+N gave no second window")
        if saved:
            key(saved[0], "ctrl+w")
        check(wait_until(lambda: not visible("^Plan"), 5), "the saved window did not close without a prompt")
        time.sleep(0.5)
        screenshot("docflow-7-closed.png")

        # File > Open Recent > Plan.tvd from the other window.
        if other:
            key(other[0], "alt+f")
            time.sleep(0.5)
            subprocess.run(["xdotool", "key", "r"], env=env)
            time.sleep(0.5)
            screenshot("docflow-8-recents.png")
            subprocess.run(["xdotool", "key", "Return"], env=env)
        reopened = wait_until(lambda: visible("^Plan$"), 10)
        check(reopened, "Open Recent did not reopen the document")
        time.sleep(1.0)
        screenshot("docflow-9-reopened.png")

        key(reopened[0] if reopened else other[0], "ctrl+q")
        try:
            code = app.wait(10)
            check(code == 0, "the program ended with %d" % code)
        except subprocess.TimeoutExpired:
            check(False, "Quit did not end the program")

        if os.path.exists(target):
            test = subprocess.run(["unzip", "-t", target], capture_output=True, text=True)
            check(test.returncode == 0, "unzip -t failed: %s" % test.stdout)
            with zipfile.ZipFile(target) as archive:
                check(sorted(archive.namelist()) == ["metadata", "preview"], "entries: %r" % archive.namelist())
                text = archive.read("metadata").decode()
            document = json.loads(text)
            projects = document.get("ProjectsArray", [])
            # The new document's project with its item, and the one added
            # with the toolbar, its title undone and redone.
            check(len(projects) == 2, "%d projects read back, 2 expected" % len(projects))
            if len(projects) == 2:
                check(projects[1].get("Title") == "Launch plan", "added project: %r" % projects[1].get("Title"))
            if projects:
                check(projects[0].get("Title") == "New project", "first project: %r" % projects[0].get("Title"))
                items = [i.get("Title") for i in projects[0].get("ItemsArray", [])]
                check(items == ["New item"], "items read back: %r" % items)
    finally:
        if app and app.poll() is None:
            app.kill()
            app.wait()
        display.stop()
        shutil.rmtree(home, ignore_errors=True)
    return check.result()


if __name__ == "__main__":
    sys.exit(main())

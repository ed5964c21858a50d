#!/usr/bin/env python3
"""Another program puts a project on the X11 clipboard with xclip under the
private project type; tavrel, running on a saved document, pastes it twice
with Ctrl+V, saves with Ctrl+S and quits. The saved file must hold two
copies with identifiers of their own and their connection. Screenshots are
left in --out."""

import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

from flowlib import Checks, Display, Session, wait_until

PROJECT_FORM = {
    "BacklogList": {"ProjectsArray": [{"ItemsArray": [], "OwnerID": "P-FOREIGN"}]},
    "ItemsGraph": {"Connections": [{"ConnectionFrom": "I-ONE", "ConnectionTo": "I-TWO"}]},
    "ProjectsArray": [{
        "Color": {"Blue": 0.3, "Green": 0.6, "Opacity": 1, "Red": 0.9},
        "ID": "P-FOREIGN",
        "ItemsArray": [
            {"Complete": False, "FinishDate": 1799366400, "ID": "I-ONE", "Notes": "from xclip",
             "StartDate": 1799020800, "Title": "Pasted first"},
            {"Complete": False, "FinishDate": 1800144000, "ID": "I-TWO", "Notes": "",
             "StartDate": 1799539200, "Title": "Pasted second"},
        ],
        "Title": "From another program",
    }],
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavrel", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    args.tavrel = os.path.abspath(args.tavrel)

    home = tempfile.mkdtemp(prefix="tavrel-pasteflow-")
    display = Display()
    app = None
    clip = None
    check = Checks()

    try:
        session = Session(display, home, args.out)
        env = session.env
        documents = os.path.join(home, "documents")
        os.makedirs(documents)
        target = os.path.join(documents, "Plan.tvd")
        shutil.copyfile(args.sample, target)
        xdotool = session.xdotool
        visible = session.visible
        key = session.key
        screenshot = session.screenshot

        app = subprocess.Popen([args.tavrel, target], env=env)
        window = wait_until(lambda: visible("^Plan$"))
        if not check(window, "the document window did not appear"):
            return 1
        window = window[0]
        time.sleep(1.0)

        # Exactly the Base64 text as the clipboard's bytes; -quiet keeps
        # xclip in the foreground, serving the selection until it is ended.
        payload = base64.b64encode(json.dumps(PROJECT_FORM, separators=(",", ":")).encode())
        clip = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", "application/x-tavrel-project"],
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        clip.stdin.write(payload)
        clip.stdin.close()
        time.sleep(1.0)
        targets = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], env=env,
                                 capture_output=True, text=True).stdout.split()
        check("application/x-tavrel-project" in targets, "xclip does not offer the type: %r" % targets)

        key(window, "ctrl+v")
        check(wait_until(lambda: visible("^Plan\\*$"), 5), "Ctrl+V did not change the document")
        time.sleep(0.5)
        key(window, "ctrl+v")
        time.sleep(1.0)
        screenshot("pasteflow-pasted-twice.png")

        before = os.stat(target).st_mtime_ns
        key(window, "ctrl+s")
        check(wait_until(lambda: os.stat(target).st_mtime_ns != before and visible("^Plan$"), 10),
              "Ctrl+S did not save the document in place")
        key(window, "ctrl+q")
        try:
            check(app.wait(10) == 0, "the program did not end cleanly")
        except subprocess.TimeoutExpired:
            check(False, "Quit did not end the program")

        with zipfile.ZipFile(target) as archive:
            document = json.loads(archive.read("metadata"))
        copies = [p for p in document["ProjectsArray"] if p["Title"] == "From another program"]
        check(len(copies) == 2, "expected two pasted projects, found %d" % len(copies))
        ids = set()
        connections = {(c["ConnectionFrom"], c["ConnectionTo"]) for c in document["ItemsGraph"]["Connections"]}
        for copy in copies:
            check(copy["ID"] != "P-FOREIGN" and copy["ID"] not in ids, "a pasted project kept an identifier")
            ids.add(copy["ID"])
            items = copy["ItemsArray"]
            check([i["Title"] for i in items] == ["Pasted first", "Pasted second"], "items: %r" % items)
            for item in items:
                check(item["ID"] not in ("I-ONE", "I-TWO") and item["ID"] not in ids,
                      "a pasted item kept an identifier")
                ids.add(item["ID"])
            if len(items) == 2:
                check((items[0]["ID"], items[1]["ID"]) in connections, "the pasted connection is missing")
        groups = [g for g in document["BacklogList"]["ProjectsArray"] if g.get("OwnerID") in ("P-FOREIGN",)]
        check(not groups, "a backlog group kept the foreign owner")
    finally:
        if clip and clip.poll() is None:
            clip.terminate()
            clip.wait(5)
        if app and app.poll() is None:
            app.kill()
            app.wait()
        display.stop()
        shutil.rmtree(home, ignore_errors=True)
    return check.result()


if __name__ == "__main__":
    sys.exit(main())

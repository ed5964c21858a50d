"""What the flows share: an X server of their own, a home folder set up as
after an earlier launch, xdotool and screenshots on that display, and the
failures gathered along the way."""

import os
import subprocess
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


class Session:
    """The program's environment in home on display; screenshots go to out."""

    def __init__(self, display, home, out, **env):
        self.display = display
        self.out = out
        config = os.path.join(home, "config", "Tavrel")
        runtime = os.path.join(home, "runtime")
        os.makedirs(config, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.config = os.path.join(config, "Tavrel.conf")
        # Not the first launch ever: no welcome page, no browser.
        if not os.path.exists(self.config):
            with open(self.config, "w") as f:
                f.write('[General]\nTLVersionHistory="list:[\\"1.0.0\\"]"\n')
        self.env = dict(os.environ, DISPLAY=display.name, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                        XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb", **env)
        self.env.pop("WAYLAND_DISPLAY", None)

    def xdotool(self, *words):
        run = subprocess.run(["xdotool", *words], env=self.env, capture_output=True, text=True)
        return run.stdout.split() if run.returncode == 0 else []

    def visible(self, pattern):
        return self.xdotool("search", "--onlyvisible", "--name", pattern)

    def key(self, window, *keys):
        self.xdotool("windowfocus", "--sync", window)
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], env=self.env)

    def screenshot(self, name):
        path = os.path.join(self.out, name)
        subprocess.run(["import", "-display", self.display.name, "-window", "root", path], env=self.env, check=False)
        return path


class Checks:
    """Failures are told at once and counted; the flow goes on after one."""

    def __init__(self):
        self.failures = []

    def __call__(self, condition, text):
        if not condition:
            self.failures.append(text)
            print("FAIL:", text)
        return condition

    def result(self):
        if self.failures:
            print("%d failure(s)" % len(self.failures))
            return 1
        print("ok")
        return 0

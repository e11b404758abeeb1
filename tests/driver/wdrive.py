"""Host-side helpers for tests that drive the installer's windows.

A test script (registered with add_script_test ... GUI) gets WINERUN,
BUILD_DIR, DIST_DIR and SOURCE_DIR from ctest. Typical use:

    sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "driver"))
    import wdrive
    ids = wdrive.control_ids()              # names of ControlIds.h -> numbers
    setup = wdrive.start(exe)               # the program, in the background
    with wdrive.Driver() as d:
        d.wait("class:TForm2")
        d.text("class:TForm2", ids["Form2_M1"])
        d.click("class:TForm2", ids["Form2_BtnKoniec"])
    wdrive.wait_exit(setup)                 # its exit code
    wdrive.screenshot("name")               # BUILD_DIR/screenshots/name.png

Driver methods map one to one onto wdrive.exe's commands (see the comment
at the top of wdrive.cpp); they return the answer's value and raise
DriverError on "error ...".
"""
import os
import re
import shlex
import subprocess
import sys
import time

BUILD_DIR = os.environ.get("BUILD_DIR", "")
SOURCE_DIR = os.environ.get("SOURCE_DIR", "")
DIST_DIR = os.environ.get("DIST_DIR", "")
WINERUN = shlex.split(os.environ.get("WINERUN", ""))
WDRIVE = os.path.join(BUILD_DIR, "tests", "driver", "wdrive.exe")


class DriverError(Exception):
    pass


class Failures:
    """Collects every mismatch of a case, so that one run shows them all."""

    def __init__(self):
        self.items = []

    def check(self, what, got, expected):
        if got != expected:
            self.items.append("%s: got %r, expected %r" % (what, got, expected))

    def done(self):
        for item in self.items:
            print("FAIL", item)
        if self.items:
            sys.exit(1)
        print("ok")


def escape(text):
    """A text argument as wdrive reads it back (settext, waittext): a
    character outside the ANSI code page (cp1252 here) as \\uXXXX."""
    text = text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")
    return "".join(c if c.encode("cp1252", "ignore") else "\\u%04X" % ord(c) for c in text)


def control_ids():
    """The `Form_Name = number` lines of installer/ControlIds.h and of the
    window layer's own dialog (the folder chooser)."""
    ids = {}
    for header in (("installer", "ControlIds.h"), ("installer", "ui", "DirChooser.h")):
        with open(os.path.join(SOURCE_DIR, *header)) as f:
            ids.update((m.group(1), m.group(2))
                       for m in re.finditer(r"^\s*(\w+_\w+)\s*=\s*(\d+)", f.read(), re.M))
    return ids


def poll(read, done, timeout=10):
    """Calls read() until done(value) holds; the last value (which fails
    done() after timeout seconds). For effects of keys and clicks, which
    the program handles after the driver has answered."""
    deadline = time.monotonic() + timeout
    while True:
        value = read()
        if done(value) or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def unescape(text):
    return re.sub(r"\\(u[0-9A-F]{4}|.)", lambda m: chr(int(m.group(1)[1:], 16)) if len(m.group(1)) == 5 else
                  {"r": "\r", "n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def wine_environment():
    """The environment that the Wine helpers (tools/wine-env) give the build
    tree's programs, for a test that starts wine with settings of its own."""
    dump = subprocess.run(["sh", "-c", '. "$0" && env -0', os.path.join(SOURCE_DIR, "tools", "wine-env"), BUILD_DIR],
                          check=True, capture_output=True).stdout
    return dict(entry.split("=", 1) for entry in dump.decode().split("\0") if "=" in entry)


def start(exe, *args, cwd=None):
    """Starts a Windows program under Wine in the background; with cwd (a
    Linux folder inside a drive of the prefix) as its current directory."""
    return subprocess.Popen(WINERUN + [exe] + list(args), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=cwd)


def wait_exit(process, timeout=30):
    """The exit code of a program started with start(); kills it after timeout."""
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise


def display():
    """The test run's own Xvfb, or the display that the run was given."""
    path = os.path.join(BUILD_DIR, "xvfb.display")
    if not os.path.exists(path):
        return os.environ["DISPLAY"]
    with open(path) as f:
        return f.read().strip()


def screenshot(name, crop=None):
    """The whole screen as BUILD_DIR/screenshots/NAME.png, kept for review;
    with crop=(x, y, w, h) also NAME-crop.png. Returns the path."""
    folder = os.path.join(BUILD_DIR, "screenshots")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".png")
    subprocess.run(["import", "-display", display(), "-window", "root", path], check=True)
    if crop:
        x, y, w, h = crop
        subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                        os.path.join(folder, name + "-crop.png")], check=True)
    return path


def pixel(path, x, y):
    """The colour of one pixel of a screenshot as (r, g, b)."""
    out = subprocess.run(["convert", path, "-format", "%%[hex:p{%d,%d}]" % (x, y), "info:"],
                         check=True, capture_output=True, text=True).stdout.strip()
    return tuple(int(out[i:i + 2], 16) for i in (0, 2, 4))


def histogram(path, x, y, w, h):
    """The set of colours (r, g, b) in a rectangle of a screenshot."""
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-format", "%c", "histogram:info:-"],
                         check=True, capture_output=True, text=True).stdout
    return {tuple(int(m.group(1)[i:i + 2], 16) for i in (0, 2, 4))
            for m in re.finditer(r"#([0-9A-Fa-f]{6})", out)}


class Driver:
    """One wdrive.exe in serve mode for the whole test."""

    def __init__(self):
        self.proc = subprocess.Popen(WINERUN + [WDRIVE, "serve"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        try:
            self.proc.stdin.write(b"quit\n")
            self.proc.stdin.close()
            self.proc.wait(timeout=20)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()

    def __call__(self, *args):
        return unescape(self.raw(*args))

    def raw(self, *args):
        """The answer's value as wdrive sent it, still escaped."""
        line = "\t".join(str(a) for a in args) + "\n"
        self.proc.stdin.write(line.encode("cp1252"))
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline().decode("cp1252").rstrip("\r\n")
        if not answer:
            raise DriverError("wdrive ended")
        status, _, value = answer.partition(" ")
        if status != "ok":
            raise DriverError("%s: %s" % (" ".join(str(a) for a in args), value))
        return value

    def wait(self, window, timeout=60000):
        # A program's first start after the prefix's server has gone idle
        # takes well over 20 s under the emulator on a busy machine.
        return self("wait", window, timeout)

    def waitgone(self, window, timeout=20000):
        return self("waitgone", window, timeout)

    def title(self, window):
        return self("title", window)

    def client(self, window):
        """(client width, height, screen x, y, window x, y, width, height)"""
        return tuple(int(v) for v in self("client", window).split())

    def screen(self):
        return tuple(int(v) for v in self("screen").split())

    def frame(self, window):
        names = ("caption", "sysmenu", "minbox", "maxbox", "sizable", "toolwindow")
        return dict(zip(names, (v == "1" for v in self("frame", window).split())))

    def enabled(self, window):
        return self("enabled", window) == "1"

    def visible(self, window):
        return self("visible", window) == "1"

    def text(self, window, control):
        return self("text", window, control)

    def window_class(self, window, control):
        return self("class", window, control)

    def state(self, window, control):
        """(visible, enabled, checked)"""
        return tuple(v == "1" for v in self("state", window, control).split())

    def rect(self, window, control):
        return tuple(int(v) for v in self("rect", window, control).split())

    def focus(self, window):
        return self("focus", window)

    def click(self, window, control):
        return self("click", window, control)

    def key(self, window, key):
        return self("key", window, key)

    def close_window(self, window):
        return self("close", window)

    def post(self, window, message, wparam=0):
        return self("post", window, message, wparam)

    def msgbox(self, timeout=20000):
        caption, _, text = self.raw("msgbox", timeout).partition("\t")
        return unescape(caption), unescape(text)

    def start(self, path, *args):
        return self("start", path, *args)

    def waitexit(self, pid, timeout=30000):
        return int(self("waitexit", pid, timeout))

    def kill(self, pid):
        return self("kill", pid)

    def exists(self, path):
        return self("exists", path) == "1"

    def reg(self, key, value=""):
        answer = self("reg", key, value)
        return None if answer == "missing" else answer[2:]

    def settext(self, window, control, text):
        return self("settext", window, control, escape(text))

    def waittext(self, window, control, text, timeout=20000):
        return self("waittext", window, control, escape(text), timeout)

    def waitenabled(self, window, control, timeout=20000):
        return self("waitenabled", window, control, timeout)

    def setenv(self, name, value=None):
        """An environment variable for the programs started from now on."""
        return self("setenv", name, *([] if value is None else [value]))

    def waitnoprocess(self, name, timeout=60000):
        return self("waitnoprocess", name, timeout)

    def shortname(self, path):
        return self("shortname", path)

    def hold(self, path):
        return self("hold", path)

    def release(self, path):
        return self("release", path)

    def regvalue(self, key, value):
        """None, or (type, size, bytes) of a value as stored."""
        answer = self("regvalue", key, value)
        if answer == "missing":
            return None
        kind, size, data = answer.split(" ")
        return int(kind), int(size), bytes.fromhex(data)

    def regvolatile(self, key):
        return self("regvolatile", key)

    def regdelete(self, key, value=None):
        return self("regdelete", key, *([] if value is None else [value]))

    def mark(self):
        return self("mark")

    def since(self):
        return float(self("since"))

    def copyfiles(self, to, *files):
        return float(self("copyfiles", to, *files))

    def items(self, window, control):
        """The texts of a list box's or drop-down list's items."""
        answer = self("items", window, control)
        return answer.split("\n") if answer else []

    def selected(self, window, control):
        return int(self("selected", window, control))

    def clickitem(self, window, control, index, double=False):
        return self("clickitem", window, control, index, *(["double"] if double else []))

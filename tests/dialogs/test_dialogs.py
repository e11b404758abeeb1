"""The licence agreement dialog and the shortcut dialog, driven as a user
would: with the real mouse (xdotool on the test display), the keyboard and
the close box, through tests/driver/wdrive. The dialogs come from
dialogs_host.exe, which shows them on command (see its source).

Usage: test_dialogs.py CASE, with CASE one of licence, licence_text,
shortcut, shortcut_folders, shortcut_errors (the functions of the same
names). Screenshots are kept in BUILD_DIR/screenshots.
"""
import os
import select
import shutil
import subprocess
import sys
import time

SOURCE_DIR = os.environ["SOURCE_DIR"]
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "driver"))
import wdrive  # noqa: E402
from wdrive import Failures  # noqa: E402

IDS = wdrive.control_ids()
HOST = os.path.join(wdrive.BUILD_DIR, "tests", "dialogs", "dialogs_host.exe")
HALF_LINK = os.path.join(wdrive.BUILD_DIR, "tests", "dialogs", "half_link.dll")
LICENCE_TXT = os.path.join(SOURCE_DIR, "installer", "LicencjaTXnl.txt")
LICENCE, SHORTCUT, MSGBOX = "class:TFormLicencjaNL", "class:TForm3", "class:#32770"
SKY_BLUE = (166, 202, 240)
NEXT, CANCEL = IDS["Licence_BitBtn1"], IDS["Licence_BitBtn2"]
ACCEPT, REFUSE, MEMO = IDS["Licence_RadioButton1"], IDS["Licence_RadioButton2"], IDS["Licence_Memo1"]
YES, NO = IDS["Form3_BitBtn1"], IDS["Form3_BitBtn2"]
DESKTOP_BOX, START_BOX = IDS["Form3_CheckBox1"], IDS["Form3_CheckBox2"]


def licence_layout_faults(lines):
    """The agreement's layout rules, as the asset check states them."""
    sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "assets"))
    import check_assets
    return check_assets.licence_layout_faults(lines)


class Host:
    """dialogs_host.exe under Wine, commanded through its standard input."""

    def __init__(self):
        # The dialogs come up in the middle of the screen, under the pointer:
        # without a window manager the X input focus follows the pointer.
        env = dict(os.environ, DISPLAY=wdrive.display())
        width, height = subprocess.run(["xdotool", "getdisplaygeometry"], env=env, check=True,
                                       capture_output=True, text=True).stdout.split()
        xdotool("mousemove", int(width) // 2, int(height) // 2)
        self.proc = subprocess.Popen(wdrive.WINERUN + [HOST], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        self.pending = b""
        ready = self.answer(120)
        if ready != "ready":
            raise RuntimeError("dialogs_host did not start: %r" % ready)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        try:
            self.send("quit")
            self.proc.stdin.close()
            self.exit_code = wdrive.wait_exit(self.proc, 30)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()

    def send(self, *fields):
        self.proc.stdin.write(("\t".join(fields) + "\n").encode("cp1252"))
        self.proc.stdin.flush()

    def answer(self, timeout=30):
        """The next answer line, or None when none comes within timeout seconds."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                return None
            chunk = os.read(self.proc.stdout.fileno(), 4096)
            if not chunk:
                return None
            self.pending += chunk
        line, _, self.pending = self.pending.partition(b"\n")
        return line.decode("cp1252").rstrip("\r")


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=dict(os.environ, DISPLAY=wdrive.display()), check=True)


def mouse_click(d, window, *chain):
    """A real left click at the middle of a control; `chain` lists the
    control's parents first, each placed in the one before."""
    x, y = d.client(window)[2:4]
    for control in chain:
        rx, ry, w, h = d.rect(window, control)
        x, y = x + rx, y + ry
    xdotool("mousemove", x + w // 2, y + h // 2, "click", 1)


def check_window(f, d, window, size, frame_is_tool, controls):
    """Client size, centred place, frame, and each (name, rectangle, text;
    None: not looked at)."""
    cw, ch, cx, cy, wx, wy, ww, wh = d.client(window)
    sw, sh = d.screen()
    f.check(window + " client size", (cw, ch), size)
    f.check(window + " centred", (wx, wy), ((sw - ww) // 2, (sh - wh) // 2))
    f.check(window + " frame", d.frame(window), dict(caption=True, sysmenu=True, minbox=False, maxbox=False,
                                                     sizable=False, toolwindow=frame_is_tool))
    for name, rect, text in controls:
        f.check(name + " rectangle", d.rect(window, IDS[name]), rect)
        if text is not None:
            f.check(name + " text", d.text(window, IDS[name]), text)


def shot_of(d, name, window):
    cw, ch, cx, cy, wx, wy, ww, wh = d.client(window)
    # The pointer on the caption: no control drawn hot, and the dialog keeps
    # the X input focus, which follows the pointer on a display without a
    # window manager.
    xdotool("mousemove", wx + ww // 2, wy + (cy - wy) // 2)
    time.sleep(0.5)  # the last paint of the controls
    return wdrive.screenshot(name, crop=(wx, wy, ww, wh)), (cx, cy)


def has_colour(shot, origin, rect, test):
    ox, oy = origin
    x, y, w, h = rect
    return any(test(*c) for c in wdrive.histogram(shot, ox + x, oy + y, w, h))


# --- The licence dialog ---------------------------------------------------------

LICENCE_CONTROLS = [
    ("Licence_Memo1",        (0, 0, 598, 426),   None),
    ("Licence_Panel1",       (0, 426, 598, 42),  ""),
    ("Licence_BitBtn1",      (411, 9, 75, 25),   "&Next"),
    ("Licence_BitBtn2",      (510, 9, 75, 25),   "C&ancel"),
    ("Licence_GroupBox1",    (4, 1, 265, 35),    ""),
    ("Licence_RadioButton1", (12, 12, 113, 17),  "Accept"),
    ("Licence_RadioButton2", (143, 12, 113, 17), "Do not accept"),
]
PANEL, GROUP = IDS["Licence_Panel1"], IDS["Licence_GroupBox1"]
RADIO_CHAIN = {ACCEPT: (PANEL, GROUP, ACCEPT), REFUSE: (PANEL, GROUP, REFUSE)}


def choose(d, radio):
    """Checks a radio button with the mouse, which also gives it the focus."""
    mouse_click(d, LICENCE, *RADIO_CHAIN[radio])
    wdrive.poll(lambda: (d.state(LICENCE, radio)[2], d.focus(LICENCE)), lambda s: s == (True, str(radio)), 5)


def focus_on(d, window, control):
    """Tabs round until the control has the focus."""
    for _ in range(6):
        if d.focus(window) == str(control):
            return
        d.key(window, "tab")
        wdrive.poll(lambda: d.focus(window), lambda now: now == str(control), 1)


def next_enabled(d):
    return d.state(LICENCE, NEXT)[1]


def radios(d):
    return d.state(LICENCE, ACCEPT)[2], d.state(LICENCE, REFUSE)[2]


# How a showing ends, with the radio button checked before: the result
# ShowLicence returns. The state is the user's choice of that showing; the
# ending acts on it as a user would.
ENDINGS = [
    (ACCEPT, "Next clicked",         lambda d: mouse_click(d, LICENCE, PANEL, NEXT),   1),
    (ACCEPT, "Enter on Accept",      lambda d: d.key(LICENCE, "enter"),                1),
    (ACCEPT, "Alt+N",                lambda d: d.key(LICENCE, "alt+n"),                1),
    (ACCEPT, "Cancel clicked",       lambda d: mouse_click(d, LICENCE, PANEL, CANCEL), 0),
    (ACCEPT, "close box",            lambda d: d.close_window(LICENCE),                0),
    (ACCEPT, "Esc on Accept",        lambda d: d.key(LICENCE, "esc"),                  0),
    (ACCEPT, "Alt+A",                lambda d: d.key(LICENCE, "alt+a"),                0),
    (REFUSE, "Cancel clicked",       lambda d: mouse_click(d, LICENCE, PANEL, CANCEL), 0),
    (REFUSE, "close box",            lambda d: d.close_window(LICENCE),                0),
    (REFUSE, "Esc on Do not accept", lambda d: d.key(LICENCE, "esc"),                  0),
]

# What may not end a showing while "Do not accept" is checked: Next is
# disabled, and the text takes Enter and Esc itself. Each with the control
# that has the focus.
NOT_ENDINGS = [
    ("click on Next",          None,   lambda d: mouse_click(d, LICENCE, PANEL, NEXT)),
    ("Enter in the text",      MEMO,   lambda d: d.key(LICENCE, "enter")),
    ("Esc in the text",        MEMO,   lambda d: d.key(LICENCE, "esc")),
    ("Enter on Do not accept", REFUSE, lambda d: d.key(LICENCE, "enter")),
    ("Alt+N",                  REFUSE, lambda d: d.key(LICENCE, "alt+n")),
]


def licence():
    """Layout, the two states, what cannot end a showing, the state kept
    between showings, and every ending with its result."""
    f = Failures()
    with Host() as host, wdrive.Driver() as d:
        host.send("licence")
        d.wait(LICENCE)
        f.check("title", d.title(LICENCE), "Licence agreement")
        check_window(f, d, LICENCE, (598, 468), True, LICENCE_CONTROLS)
        f.check("first state: Next disabled", next_enabled(d), False)
        f.check("first state: Do not accept checked", radios(d), (False, True))
        f.check("first focus: the text", d.focus(LICENCE), str(MEMO))

        # Tab order: the text, Cancel (Next is disabled), the checked radio button.
        order = [d.focus(LICENCE)]
        for key in ("tab", "tab", "tab", "shift+tab"):
            d.key(LICENCE, key)
            order.append(wdrive.poll(lambda: d.focus(LICENCE), lambda focus: focus != order[-1], 5))
        f.check("tab order", order, [str(i) for i in (MEMO, CANCEL, REFUSE, MEMO, REFUSE)])
        # After keys from the driver, which bring the dialog to the front
        # as the click on the main window's Next does in setup.exe.
        check_licence_pixels(f, *shot_of(d, "licence-dialog", LICENCE))

        for what, focus, act in NOT_ENDINGS:
            if focus is not None:
                focus_on(d, LICENCE, focus)
            act(d)
            f.check(what + " ends nothing", (host.answer(1.5), d.visible(LICENCE)), (None, True))

        # Accept and back, by the mouse and by the arrow keys.
        choose(d, ACCEPT)
        f.check("Accept: Next enabled", (radios(d), next_enabled(d)), ((True, False), True))
        choose(d, REFUSE)
        f.check("Do not accept: Next disabled", (radios(d), next_enabled(d)), ((False, True), False))
        d.key(LICENCE, "left")
        f.check("Left arrow to Accept: Next enabled", wdrive.poll(lambda: next_enabled(d), bool, 5), True)
        shot_of(d, "licence-dialog-accepted", LICENCE)
        d.key(LICENCE, "right")
        f.check("Right arrow to Do not accept", wdrive.poll(lambda: radios(d), lambda r: r == (False, True), 5),
                (False, True))
        f.check("... Next disabled", next_enabled(d), False)

        # Accept, Cancel: false; the next showing keeps Accept, and Next alone gives true.
        choose(d, ACCEPT)
        mouse_click(d, LICENCE, PANEL, CANCEL)
        f.check("Accept then Cancel", host.answer(), "licence 0")
        f.check("hidden after Cancel", d.visible(LICENCE), False)
        host.send("licence")
        d.wait(LICENCE)
        f.check("shown again: Accept still checked", (radios(d), next_enabled(d)), ((True, False), True))
        mouse_click(d, LICENCE, PANEL, NEXT)
        f.check("Next alone", host.answer(), "licence 1")
        f.check("hidden after Next", d.visible(LICENCE), False)

        for radio, how, act, result in ENDINGS:
            host.send("licence")
            d.wait(LICENCE)
            choose(d, radio)
            what = "%s then %s" % ("Accept" if radio == ACCEPT else "Do not accept", how)
            act(d)
            f.check(what, host.answer(), "licence %d" % result)
            f.check(what + ": hidden", d.visible(LICENCE), False)
    f.check("host exit code", host.exit_code, 0)
    f.done()


def check_licence_pixels(f, shot, origin):
    ox, oy = origin
    at = lambda x, y: wdrive.pixel(shot, ox + x, oy + y)  # noqa: E731
    f.check("text background", at(300, 6), SKY_BLUE)
    f.check("panel background", at(300, 430), SKY_BLUE)
    f.check("black text on the memo", has_colour(shot, origin, (0, 0, 580, 420), lambda r, g, b: r + g + b < 60), True)
    f.check("red cross on Cancel", has_colour(shot, origin, (510, 435, 75, 25), lambda r, g, b: r > 180 and g < 80 and b < 80), True)
    f.check("Next's arrows grey while disabled",
            has_colour(shot, origin, (411, 435, 75, 25), lambda r, g, b: g > 150 and r < 100 and b < 100), False)


def licence_text():
    """The agreement as the dialog shows it: the embedded text, byte for byte
    the source file, 78 lines laid out as the agreement's rules state."""
    f = Failures()
    with open(LICENCE_TXT, "rb") as source:
        expected = source.read().decode("cp1250")
    with Host() as host, wdrive.Driver() as d:
        host.send("licence")
        d.wait(LICENCE)
        shown = d.text(LICENCE, MEMO)
        d.close_window(LICENCE)
        f.check("closed", host.answer(), "licence 0")
    f.check("the text is the source file's", shown == expected, True)
    lines = shown.split("\r\n")
    f.check("ends with CR LF", lines[-1], "")
    f.check("layout faults", licence_layout_faults(lines[:-1]), [])
    f.check("e-diaeresis shown", "\u00eb" in shown, True)
    f.done()


# --- The shortcut dialog --------------------------------------------------------

SHORTCUT_CONTROLS = [
    ("Form3_BitBtn1",   (21, 57, 75, 25),  "Yes"),
    ("Form3_GroupBox1", (0, 2, 220, 46),   "Create shortcut:"),
    ("Form3_CheckBox1", (17, 19, 97, 17),  "on desktop"),
    ("Form3_CheckBox2", (112, 20, 97, 17), "in Menu Start"),
    ("Form3_BitBtn2",   (120, 58, 75, 25), "No"),
]
BOX_CHAIN = {DESKTOP_BOX: (IDS["Form3_GroupBox1"], DESKTOP_BOX), START_BOX: (IDS["Form3_GroupBox1"], START_BOX)}
EXPLORER = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
SHELL_FOLDERS, USER_SHELL_FOLDERS = EXPLORER + "Shell Folders", EXPLORER + "User Shell Folders"
SHELL_LINK_SERVER = "HKLM\\Software\\Classes\\CLSID\\{00021401-0000-0000-C000-000000000046}\\InprocServer32"
INSTALL = "C:\\Program Files\\Movra\\CALVORA"


def wine_reg(*args):
    return subprocess.run(wdrive.WINERUN + ["reg"] + list(args), stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True)


def host_path(path):
    """The host's path of a path on the prefix's drive C: or Z:."""
    drive, rest = path[0].lower(), path[3:].replace("\\", "/")
    if drive == "z":
        return "/" + rest
    return os.path.join(os.environ.get("WINEPREFIX", os.path.join(wdrive.BUILD_DIR, "wineprefix")),
                        "drive_c", rest)


class Registry:
    """The prefix's registry as the cases change it: every change is kept,
    to be compared with what the program leaves, and undone."""

    def __init__(self):
        self.changes = []

    @staticmethod
    def get(key, name):
        """(kind, data) of a value ("" names the default value), or None."""
        run = wine_reg("query", key, *(("/ve",) if name == "" else ("/v", name)))
        if run.returncode:
            return None
        for line in run.stdout.splitlines():
            fields = line.strip().split("    ")
            if len(fields) == 3 and fields[0] in (name, "(Default)"):
                return fields[1], fields[2]
        return None

    @staticmethod
    def put(key, name, value):
        which = ("/ve",) if name == "" else ("/v", name)
        if value is None:
            wine_reg("delete", key, *which, "/f")
        else:
            wine_reg("add", key, *which, "/t", value[0], "/d", value[1], "/f")

    def set(self, key, name, value):
        """Sets (kind, data) or, with None, deletes a value."""
        self.changes.append((key, name, self.get(key, name), value))
        self.put(key, name, value)

    def drift(self):
        """The changed values that no longer hold what the case set."""
        now = [(key, name, self.get(key, name), value) for key, name, _, value in self.changes]
        return [(key, name, got) for key, name, got, value in now if got != value]

    def undo(self):
        while self.changes:
            key, name, before, _ = self.changes.pop()
            self.put(key, name, before)


def shell_folder(name, value):
    """A case's Shell Folders value: None (missing) or (kind, data). The
    shell rewrites the value from its User Shell Folders twin whenever it
    looks a folder up, as the link object does for the desktop: the twin
    goes too, so that the program reads what the case set."""
    def prepare(registry, places):
        registry.set(USER_SHELL_FOLDERS, name, None)
        registry.set(SHELL_FOLDERS, name, value)
    return prepare


def link_server(dll):
    """Another in-process server for the shell's link object."""
    return lambda registry, places: registry.set(SHELL_LINK_SERVER, "", ("REG_SZ", dll))


def read_link(path):
    """Target, arguments and working folder of a .lnk file, as lnkinfo reads it."""
    out = subprocess.run(["lnkinfo", path], check=True, capture_output=True, text=True).stdout
    fields = {}
    for line in out.split("\n"):
        name, sep, value = line.strip("\t").partition(": ")
        if sep:
            fields[name.rstrip("\t ")] = value
    return fields.get("Local path"), fields.get("Command line arguments"), fields.get("Working directory")


class Places:
    """Where the links of a case go, on the host."""

    def __init__(self):
        self.desktop = host_path(Registry.get(SHELL_FOLDERS, "Desktop")[1])
        self.group = host_path(Registry.get(SHELL_FOLDERS, "Programs")[1] + "\\Movra")
        # Where an empty folder value would have put them: the current drive's root.
        self.root_link, self.root_group = host_path("C:\\TarviX.lnk"), host_path("C:\\Movra")

    def links(self):
        """Every link or stray folder a case may leave, by place."""
        found = {}
        for place, path in (("desktop", os.path.join(self.desktop, "TarviX.lnk")),
                            ("start", os.path.join(self.group, "TarviX.lnk")),
                            ("root", self.root_link)):
            if os.path.exists(path):
                found[place] = path
        return found

    def clean(self):
        for path in (os.path.join(self.desktop, "TarviX.lnk"), self.root_link):
            if os.path.lexists(path):
                os.remove(path)
        for path in (self.group, self.root_group):
            shutil.rmtree(path, ignore_errors=True)


def set_boxes(d, desktop, start):
    for box, wanted in ((DESKTOP_BOX, desktop), (START_BOX, start)):
        if d.state(SHORTCUT, box)[2] != wanted:
            mouse_click(d, SHORTCUT, *BOX_CHAIN[box])
            wdrive.poll(lambda: d.state(SHORTCUT, box)[2], lambda checked: checked == wanted, 5)


ENDING_ACTIONS = {
    "Yes clicked": lambda d: mouse_click(d, SHORTCUT, YES),
    "Enter": lambda d: d.key(SHORTCUT, "enter"),
    "No clicked": lambda d: mouse_click(d, SHORTCUT, NO),
    "Esc": lambda d: d.key(SHORTCUT, "esc"),
    "close box": lambda d: d.close_window(SHORTCUT),
}


def run_cases(cases, first_showing=None):
    """Each case: (what, install folder, (desktop box, Start-menu box), ending,
    preparation or None, modal result, places of the links made, the start of
    the error box's text or None). Every link made is read back; every case
    is undone."""
    f = Failures()
    with Host() as host, wdrive.Driver() as d:
        registry = Registry()
        places = Places()
        places.clean()
        for what, folder, boxes, ending, prepare, result, made, message in cases:
            try:
                if prepare:
                    prepare(registry, places)
                host.send("shortcut", folder)
                d.wait(SHORTCUT)
                if first_showing:
                    first_showing(f, d)
                    first_showing = None
                set_boxes(d, *boxes)
                ENDING_ACTIONS[ending](d)
                if message is not None:
                    caption, text = d.msgbox()
                    f.check(what + ": error box", (caption, text[:len(message)]), ("dialogs_host", message))
                    d.click(MSGBOX, 1)
                answer = host.answer(30)
                if answer is None:
                    f.check(what + ": the dialog stays up", d.visible(SHORTCUT), False)
                    return f.done()
                f.check(what + ": modal result", answer, "shortcut %d" % result)
                found = places.links()
                f.check(what + ": links made", sorted(found), sorted(made))
                # Wine's link object keeps a doubled backslash as one.
                target = (folder + "\\TarviX.exe").replace("\\\\", "\\")
                for place, path in found.items():
                    f.check("%s: %s link" % (what, place), read_link(path), (target, " ", folder))
                f.check(what + ": registry as the case set it", registry.drift(), [])
            finally:
                places.clean()
                registry.undo()
    f.check("host exit code", host.exit_code, 0)
    return f.done()


def first_showing_of_shortcut(f, d):
    """The dialog as the user first sees it: English captions, layout, both
    boxes checked, the focus on Yes, the tab order, the pictures."""
    f.check("title", d.title(SHORTCUT), "Shorcut")
    check_window(f, d, SHORTCUT, (221, 88), True, SHORTCUT_CONTROLS)
    f.check("both boxes checked", (d.state(SHORTCUT, DESKTOP_BOX)[2], d.state(SHORTCUT, START_BOX)[2]), (True, True))
    f.check("first focus", d.focus(SHORTCUT), str(YES))
    shot, origin = shot_of(d, "shortcut-dialog", SHORTCUT)
    ox, oy = origin
    f.check("background", wdrive.pixel(shot, ox + 110, oy + 52), SKY_BLUE)
    f.check("group box background", wdrive.pixel(shot, ox + 100, oy + 40), SKY_BLUE)
    f.check("green tick on Yes", has_colour(shot, origin, (21, 57, 75, 25), lambda r, g, b: g > 120 and r < 80 and b < 80), True)
    f.check("red sign on No", has_colour(shot, origin, (120, 58, 75, 25), lambda r, g, b: r > 180 and g < 80 and b < 80), True)
    order = [d.focus(SHORTCUT)]
    for key in ("tab", "tab", "tab", "tab", "shift+tab"):
        d.key(SHORTCUT, key)
        order.append(wdrive.poll(lambda: d.focus(SHORTCUT), lambda focus: focus != order[-1], 5))
    f.check("tab order", order, [str(i) for i in (YES, DESKTOP_BOX, START_BOX, NO, YES, NO)])


def shortcut():
    """Which links the boxes and the endings make, from a usual folder."""
    both = ["desktop", "start"]
    run_cases([
        ("both boxes, Yes",            INSTALL, (True, True),   "Yes clicked", None, 1, both,        None),
        ("desktop box, Yes",           INSTALL, (True, False),  "Yes clicked", None, 1, ["desktop"], None),
        ("Start-menu box, Yes",        INSTALL, (False, True),  "Yes clicked", None, 1, ["start"],   None),
        ("no box, Yes",                INSTALL, (False, False), "Yes clicked", None, 1, [],          None),
        ("both boxes, Enter",          INSTALL, (True, True),   "Enter",       None, 1, both,        None),
        ("both boxes, No",             INSTALL, (True, True),   "No clicked",  None, 7, [],          None),
        ("both boxes, Esc",            INSTALL, (True, True),   "Esc",         None, 7, [],          None),
        ("both boxes, close box",      INSTALL, (True, True),   "close box",   None, 2, [],          None),
    ], first_showing_of_shortcut)


def existing_group(registry, places):
    os.makedirs(places.group)
    with open(os.path.join(places.group, "other.txt"), "w") as f:
        f.write("left alone")


def existing_link(registry, places):
    with open(os.path.join(places.desktop, "TarviX.lnk"), "wb") as f:
        f.write(b"an older file of the same name")
    existing_group(registry, places)
    with open(os.path.join(places.group, "TarviX.lnk"), "wb") as f:
        f.write(b"an older file of the same name")


def shortcut_folders():
    """The folders the links go to: an existing group, a drive root as the
    install folder, links already there, folder values missing from the
    registry, a desktop folder that does not exist."""
    both = ["desktop", "start"]
    run_cases([
        ("existing group folder",      INSTALL,            (False, True), "Yes clicked", existing_group, 1, ["start"], None),
        ("install folder a drive root", "C:\\",            (True, True),  "Yes clicked", None,           1, both,      None),
        ("existing links",             INSTALL,            (True, True),  "Yes clicked", existing_link,  1, both,      None),
        ("Desktop value missing",      INSTALL,            (True, True),  "Yes clicked", shell_folder("Desktop", None),  1, both, None),
        ("Programs value missing",     INSTALL,            (True, True),  "Yes clicked", shell_folder("Programs", None), 1, both, None),
        ("desktop folder not there",   INSTALL,            (True, True),  "Yes clicked",
         shell_folder("Desktop", ("REG_SZ", "C:\\nowhere")), 1, ["start"], None),
    ])


def shortcut_errors():
    """Failures that reach the user: the error box with the error's message,
    the shortcut not yet made skipped, the dialog closed with OK."""
    dword = lambda name: shell_folder(name, ("REG_DWORD", "0x1"))  # noqa: E731
    half_link = "Z:" + HALF_LINK.replace("/", "\\")
    run_cases([
        ("Desktop value a number",   INSTALL, (True, True), "Yes clicked", dword("Desktop"), 1, [],
         "Invalid data type for 'Desktop'"),
        ("Programs value a number",  INSTALL, (True, True), "Yes clicked", dword("Programs"), 1, ["desktop"],
         "Invalid data type for 'Programs'"),
        ("link object not creatable", INSTALL, (True, True), "Yes clicked", link_server("C:\\windows\\system32\\nosuch.dll"), 1, [],
         "The shell's link object cannot be created"),
        ("link object without IPersistFile", INSTALL, (True, True), "Yes clicked", link_server(half_link), 1, [],
         "The shell's link object cannot be saved to a file (error 0x80004002)"),
    ])


if __name__ == "__main__":
    {"licence": licence, "licence_text": licence_text, "shortcut": shortcut,
     "shortcut_folders": shortcut_folders, "shortcut_errors": shortcut_errors}[sys.argv[1]]()

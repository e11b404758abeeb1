"""The directory chooser behind Browse, driven as a user would.

Usage: test_chooser.py CASE SETUP, with CASE one of
  cases    every case of the chooser, one after another in one run of SETUP
  install  Browse to a new folder, then Next: the installation lands there
and SETUP the program to run. When SETUP carries the CwdProbe window (a test
build), every case also checks, from inside the program, that the process's
current directory is the one from before the click: SETUP starts in a folder
whose name the ANSI code page (1252 here) cannot write. The cases work below
C:\\chooser-tests of the build tree's own prefix. Screenshots are kept in
BUILD_DIR/screenshots.
"""
import os
import re
import shutil
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "driver"))
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "install"))
import wdrive  # noqa: E402

IDS = wdrive.control_ids()
MAIN = "class:TForm2"
CHOOSER = "class:TDirChooser"
BOX = "class:#32770"
PROBE = "class:CwdProbe"
SETUP = sys.argv[2] if len(sys.argv) > 2 else os.path.join(wdrive.DIST_DIR, "setup.exe")
TITLE = os.path.splitext(os.path.basename(SETUP))[0]
DRIVE_C = os.path.join(wdrive.BUILD_DIR, "wineprefix", "drive_c")
BASE = "C:\\chooser-tests"
DEFAULT_FOLDER = "c:\\Program Files\\Movra\\CALVORA"
QUESTION = ("Confirm", "The specified directory does not exist. Create it?")
# SETUP's current directory at start.
START_CWD = "C:\\chooser-start\\\u0414\u043c\u0438\u0442\u0440\u0438\u0439"  # Дмитрий
# Folders named as the file system holds them: two outside the code page
# (A with macron, which the code page's best fit turns into a plain A, and
# Cyrillic), one inside it but not ASCII.
NAMES = BASE + "\\names"
OUTSIDE = ["\u0100pp", "\u0414\u043c\u0438\u0442\u0440\u0438\u0439"]  # Āpp, Дмитрий
CAFE = "Caf\u00e9"
LONGEST = 247  # a folder path's characters, with room for an 8.3 file name
TOO_LONG = ("Select Directory", "The folder name is too long: a folder's full path may hold at most %d "
            "characters.\n\nChoose a shorter name." % LONGEST)


def outside_code_page(folder):
    return ("Select Directory", "This folder cannot be chosen:\n\n%s\n\nIts name holds characters that the "
            "system's code page cannot write, and setup works in that code page. Choose another folder." % folder)
IDYES, IDNO = 6, 7

FIELD = IDS["Form2_Edit1"]
NAME = IDS["Chooser_Name"]
TREE = IDS["Chooser_Folders"]
FILES = IDS["Chooser_Files"]
DRIVES = IDS["Chooser_Drives"]


def host(path):
    """The Linux path of a C: path of the prefix."""
    assert path[:3].upper() == "C:\\"
    return os.path.join(DRIVE_C, *path[3:].split("\\"))


def make_fixture():
    """C:\\chooser-tests with three sub-folders, in an order that no plain
    sort of bytes gives, and two files in the first one."""
    shutil.rmtree(host(BASE), ignore_errors=True)
    for folder in ("charlie", "alpha", "Beta"):
        os.makedirs(host(BASE + "\\" + folder))
    for name in ("Two.dat", "one.txt"):
        open(host(BASE + "\\alpha\\" + name), "w").close()
    # The default folder must not exist for the chooser to start at the root.
    shutil.rmtree(host(DEFAULT_FOLDER), ignore_errors=True)
    for folder in OUTSIDE + [CAFE, "plain"]:
        os.makedirs(host(NAMES + "\\" + folder))
    shutil.rmtree(host("C:\\chooser-start"), ignore_errors=True)
    os.makedirs(host(START_CWD))


class Session:
    """One run of SETUP with the driver, and what every case checks."""

    def __init__(self, d, f):
        self.d, self.f = d, f
        self.setup = wdrive.start(SETUP, cwd=host(START_CWD))
        d.wait(MAIN, 60000)  # the first program of a busy machine's run starts slowly
        self.probed = self.probe_present()
        self.start_cwd = self.cwd()
        if self.probed:
            f.check("current directory at start", self.start_cwd, START_CWD)

    def probe_present(self):
        try:
            self.d.title(PROBE)
            return True
        except wdrive.DriverError:
            return False

    def cwd(self):
        """The process's current directory, read inside the program; None
        without the probe."""
        return self.d.title(PROBE) if self.probed else None

    def field(self):
        return self.d.text(MAIN, FIELD)

    def set_field(self, text):
        """The folder field as an earlier Browse would have left it."""
        self.d.settext(MAIN, FIELD, text)

    def browse(self):
        self.d.click(MAIN, IDS["Form2_Button1"])
        self.d.wait(CHOOSER)

    def type_name(self, text):
        self.d.settext(CHOOSER, NAME, text)

    def ok(self):
        self.d.click(CHOOSER, IDS["Chooser_OK"])

    def box_visible(self):
        try:
            return self.d.visible(BOX)
        except wdrive.DriverError:
            return False

    def answer(self, button):
        self.d.click(BOX, button)

    def closed(self, what, field):
        """The chooser is gone, the field reads `field` and the current
        directory is the one from before the click."""
        self.d.waitgone(CHOOSER)
        self.f.check(what + ": field", wdrive.poll(self.field, lambda t: t == field, 5), field)
        if self.probed:
            self.f.check(what + ": current directory afterwards", self.cwd(), self.start_cwd)

    def tree(self):
        """The tree's items and the selected one's index; None while the
        chooser is still filling it."""
        try:
            return self.d.items(CHOOSER, TREE), self.d.selected(CHOOSER, TREE)
        except wdrive.DriverError:
            return None, None

    def shot(self, name):
        cw, ch, cx, cy, wx, wy, ww, wh = self.d.client(CHOOSER)
        wdrive.screenshot(name, crop=(wx, wy, ww, wh))

    def end(self):
        self.d.click(MAIN, IDS["Form2_BtnKoniec"])
        self.f.check("exit code after Cancel", wdrive.wait_exit(self.setup), 2)


def indented(level, name):
    return "   " * level + name


# The fixture's tree as the chooser shows it with C:\chooser-tests current.
BASE_TREE = ["C:\\", indented(1, "chooser-tests"), indented(2, "alpha"), indented(2, "Beta"), indented(2, "charlie"),
             indented(2, "names")]


def start_folder(s):
    """The field's folder is missing: the chooser opens at the root of the
    system drive and makes it current; Cancel changes nothing."""
    s.browse()
    root = s.d.text(CHOOSER, NAME)
    s.f.check("start at the system drive's root", re.fullmatch(r"[A-Za-z]:\\", root) is not None, True)
    s.f.check("tree at the root", (s.tree()[0][:1], s.tree()[1]), ([root], 0))
    if s.probed:
        s.f.check("current directory while the chooser is open", s.cwd(), root)
    s.shot("chooser-at-root")
    s.d.click(CHOOSER, IDS["Chooser_Cancel"])
    s.closed("start at the root", s.field())


def moving_about(s):
    """The field's folder exists: the chooser opens in it. A click selects a
    folder and shows its files; a double-click opens it and makes it current."""
    s.set_field(BASE)
    s.browse()
    s.f.check("name field in the field's folder", s.d.text(CHOOSER, NAME), BASE)
    s.f.check("tree of the field's folder", s.tree(), (BASE_TREE, 1))
    s.f.check("file list greyed", s.d.state(CHOOSER, FILES)[1], False)
    s.f.check("no files in the field's folder", s.d.items(CHOOSER, FILES), [])
    s.shot("chooser-in-folder")

    s.d.clickitem(CHOOSER, TREE, 2)
    s.f.check("a click: name field", wdrive.poll(lambda: s.d.text(CHOOSER, NAME), lambda t: t.endswith("alpha")),
              BASE + "\\alpha")
    s.f.check("a click: the folder's files, by name", s.d.items(CHOOSER, FILES), ["one.txt", "Two.dat"])
    s.f.check("a click: tree unchanged", s.tree(), (BASE_TREE, 2))
    if s.probed:
        s.f.check("a click: current directory unchanged", s.cwd(), BASE)
    s.shot("chooser-selected")

    s.d.clickitem(CHOOSER, TREE, 2, double=True)
    opened = BASE_TREE[:3]
    s.f.check("a double-click opens it", wdrive.poll(s.tree, lambda t: t == (opened, 2)), (opened, 2))
    s.f.check("a double-click: name field", s.d.text(CHOOSER, NAME), BASE + "\\alpha")
    if s.probed:
        s.f.check("a double-click: current directory", s.cwd(), BASE + "\\alpha")
    s.d.clickitem(CHOOSER, TREE, 0, double=True)
    s.f.check("the root opened", (wdrive.poll(s.tree, lambda t: t[1] == 0)[0] or [])[:1], ["C:\\"])
    s.d.click(CHOOSER, IDS["Chooser_Cancel"])
    s.closed("moving about, then Cancel", BASE)


# How the chooser is left without OK.
CLOSINGS = [
    ("Cancel", lambda s: s.d.click(CHOOSER, IDS["Chooser_Cancel"])),
    ("Esc", lambda s: s.d.key(CHOOSER, "esc")),
    ("close box", lambda s: s.d.close_window(CHOOSER)),
]


def closings(s):
    """Cancel, Esc and the close box leave the field as it was, even with
    another existing folder typed."""
    for what, leave in CLOSINGS:
        s.set_field(BASE)
        s.browse()
        s.type_name(BASE + "\\charlie")
        leave(s)
        s.closed(what, BASE)


# A name typed and OK pressed, from the field's folder C:\chooser-tests:
# (what, typed, answer to the question or None when none is asked, the
# field afterwards or None when unchanged, folders that exist afterwards,
# folders that do not, the error box's text or None).
NAMED = [
    ("existing folder, trailing backslash", BASE + "\\alpha\\", None, BASE + "\\alpha", [], [], None),
    ("relative name, Yes", "made\\one\\two", IDYES, BASE + "\\made\\one\\two",
     ["made", "made\\one", "made\\one\\two"], [], None),
    ("absolute name, trailing backslash, Yes", BASE + "\\abs\\deep\\", IDYES, BASE + "\\abs\\deep",
     ["abs", "abs\\deep"], [], None),
    ("missing drive, Yes", "q:\\nowhere", IDYES, "q:\\nowhere", [], [], None),
    ("empty name, Yes", "", IDYES, None, [], [], "Unable to create directory"),
]


def named(s):
    """OK with a typed name: an existing folder is taken as it is; another
    one only after Yes, and then created with its missing parents; one that
    cannot be created is taken all the same; an empty one gives the error box
    and the field keeps its text."""
    for what, typed, answer, field, made, absent, error in NAMED:
        s.set_field(BASE)
        s.browse()
        s.type_name(typed)
        s.ok()
        if answer is None:
            s.closed(what, field)
            s.f.check(what + ": no question", s.box_visible(), False)
            continue
        s.f.check(what + ": the question", s.d.msgbox(), QUESTION)
        if typed == "made\\one\\two":
            wdrive.screenshot("chooser-question")
        s.answer(answer)
        if error:
            box = wdrive.poll(s.d.msgbox, lambda b: b[1] == error)
            s.f.check(what + ": error box", box, (TITLE, error))
            wdrive.screenshot("chooser-error")
            s.answer(1)  # IDOK
        s.closed(what, BASE if field is None else field)
        s.f.check(what + ": no box left", wdrive.poll(s.box_visible, lambda v: not v, 5), False)
        for folder in made:
            s.f.check(what + ": made " + folder, os.path.isdir(host(BASE + "\\" + folder)), True)

    # The field's folder is missing now (q:\nowhere): the chooser opens at
    # the root of the system drive again.
    s.set_field("q:\\nowhere")
    s.browse()
    s.f.check("missing field folder: start at the root", re.fullmatch(r"[A-Za-z]:\\", s.d.text(CHOOSER, NAME)) is not None, True)
    s.d.key(CHOOSER, "esc")
    s.closed("missing field folder", "q:\\nowhere")


def no_keeps_it_open(s):
    """No to the question: the chooser stays open with the name, nothing is
    made; Cancel afterwards leaves the field."""
    s.set_field(BASE)
    s.browse()
    s.type_name(BASE + "\\never")
    s.ok()
    s.f.check("No: the question", s.d.msgbox(), QUESTION)
    s.answer(IDNO)
    s.f.check("No: no box left", wdrive.poll(s.box_visible, lambda v: not v, 5), False)
    s.f.check("No: chooser still open", s.d.visible(CHOOSER), True)
    s.f.check("No: name kept", s.d.text(CHOOSER, NAME), BASE + "\\never")
    s.f.check("No: nothing made", os.path.exists(host(BASE + "\\never")), False)
    s.d.click(CHOOSER, IDS["Chooser_Cancel"])
    s.closed("No, then Cancel", BASE)


def focus_to(s, control):
    """Tab until `control` has the keyboard focus."""
    focus = s.d.focus(CHOOSER)
    for _ in range(8):
        if focus == str(control):
            return
        s.d.key(CHOOSER, "tab")
        focus = wdrive.poll(lambda: s.d.focus(CHOOSER), lambda c, was=focus: c != was, 5)


def drive_roots(s):
    """A drive root chosen in the tree, and another drive from the drive
    list: the field shows drive letter, colon and backslash."""
    s.set_field(BASE)
    s.browse()
    # As a user sees it: the tree filled and the field's folder selected.
    wdrive.poll(lambda: s.d.selected(CHOOSER, TREE), lambda i: i > 0)
    s.d.clickitem(CHOOSER, TREE, 0)
    s.f.check("root selected in the tree", wdrive.poll(lambda: s.d.text(CHOOSER, NAME), lambda t: t == "C:\\"), "C:\\")
    s.ok()
    s.closed("root of C:", "C:\\")

    s.browse()
    drives = s.d.items(CHOOSER, DRIVES)
    s.f.check("drive list", "C:" in drives and "Z:" in drives, True)
    focus_to(s, DRIVES)
    s.d.key(CHOOSER, "z")
    tree = wdrive.poll(s.tree, lambda t: (t[0] or [])[:1] == ["Z:\\"])
    s.f.check("drive z: shown", (tree[0] or [])[:1], ["Z:\\"])
    s.f.check("drive list follows", s.d.text(CHOOSER, DRIVES), "Z:")
    if s.probed:
        s.f.check("drive z: current", s.cwd()[:2], "Z:")
    s.shot("chooser-drive-z")
    s.d.clickitem(CHOOSER, TREE, 0)
    wdrive.poll(lambda: s.d.text(CHOOSER, NAME), lambda t: t == "Z:\\")
    s.ok()
    s.closed("root of Z:", "Z:\\")


def refused(s, what, box, name, shot=None):
    """OK gave `box`; after it the chooser is still open with `name`, and
    Cancel leaves the field as it was."""
    s.f.check(what + ": refused", s.d.msgbox(), box)
    if shot:
        wdrive.screenshot(shot)
    s.answer(1)  # IDOK
    s.f.check(what + ": no box left", wdrive.poll(s.box_visible, lambda v: not v, 5), False)
    s.f.check(what + ": chooser still open", s.d.visible(CHOOSER), True)
    s.f.check(what + ": name kept", s.d.text(CHOOSER, NAME), name)
    s.d.click(CHOOSER, IDS["Chooser_Cancel"])
    s.closed(what, NAMES)


def names(s):
    """Folders appear as the file system names them. One outside the code
    page is refused, chosen in the tree or typed, and nothing is made in its
    stead; a non-ASCII name inside the code page is taken."""
    s.set_field(NAMES)
    s.browse()
    items = s.tree()[0]
    s.f.check("names as held", sorted(items[3:]), sorted(indented(3, n) for n in OUTSIDE + [CAFE, "plain"]))
    s.shot("chooser-names")
    s.d.clickitem(CHOOSER, TREE, items.index(indented(3, OUTSIDE[0])))
    chosen = NAMES + "\\" + OUTSIDE[0]
    wdrive.poll(lambda: s.d.text(CHOOSER, NAME), lambda t: t == chosen)
    s.ok()
    refused(s, "chosen in the tree", outside_code_page(chosen), chosen, shot="chooser-outside-code-page")
    s.f.check("no look-alike made", os.listdir(host(NAMES)).count("App"), 0)

    typed = NAMES + "\\" + OUTSIDE[1] + "\\new"
    s.browse()
    s.type_name(typed)
    s.ok()
    refused(s, "typed", outside_code_page(typed), typed)
    s.f.check("typed: nothing made", os.path.exists(host(typed)), False)

    s.browse()
    s.type_name(CAFE)
    s.ok()
    s.closed("inside the code page", NAMES + "\\" + CAFE)
    s.f.check("inside the code page: no question", s.box_visible(), False)


def long_names(s):
    """A typed name whose full path is longer than a folder's may be is
    refused, never taken as it was typed; the longest allowed one is made."""
    room = LONGEST - len(NAMES + "\\")
    for what, typed in [("one too many", "x" * (room + 1)), ("past MAX_PATH", "y" * 120 + "\\" + "z" * 138)]:
        s.set_field(NAMES)
        s.browse()
        s.type_name(typed)
        s.ok()
        refused(s, what, TOO_LONG, typed, shot="chooser-too-long" if what == "past MAX_PATH" else None)
        s.f.check(what + ": nothing made", os.path.exists(host(NAMES + "\\" + typed.split("\\")[0])), False)
    longest = NAMES + "\\" + "w" * room
    s.browse()
    s.type_name(longest)
    s.ok()
    s.f.check("the longest: the question", s.d.msgbox(), QUESTION)
    s.answer(IDYES)
    s.closed("the longest", longest)
    s.f.check("the longest: made", os.path.isdir(host(longest)), True)


def cases():
    make_fixture()
    f = wdrive.Failures()
    with wdrive.Driver() as d:
        s = Session(d, f)
        f.check("field at start", s.field(), DEFAULT_FOLDER)
        for case in (start_folder, moving_about, closings, named, no_keeps_it_open, names, long_names, drive_roots):
            case(s)
        s.end()
    f.done()


def install():
    """Browse to a folder that does not exist yet, Yes, then Next: the
    installation writes into it."""
    import test_install as installation
    make_fixture()
    folder = BASE + "\\Install Here\\TarviX"
    installation.remove(BASE + "\\Install Here")
    f = wdrive.Failures()
    with wdrive.Driver() as d:
        s = Session(d, f)
        s.browse()
        s.type_name(folder)
        s.ok()
        f.check("the question", d.msgbox(), QUESTION)
        s.answer(IDYES)
        s.closed("new folder", folder)
        installation.install(f, d, folder)
        f.check("installed into the chosen folder", sorted(installation.listing(folder)),
                sorted(list(installation.installed_files()) + installation.UNINSTALLER))
        d.click(MAIN, IDS["Form2_BtnOK"])
        f.check("exit code", wdrive.wait_exit(s.setup), 0)
        installation.forget(d, folder)
    f.done()


if __name__ == "__main__":
    {"cases": cases, "install": install}[sys.argv[1]]()

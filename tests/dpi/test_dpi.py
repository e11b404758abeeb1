"""The installer's windows at the display scales that laptops run: 96, 120,
144 and 192 dpi, set in the prefix's registry for the length of one case.

Usage: test_dpi.py CASE PAYLOAD_FOLDER, with CASE one of
  same_at_96      a whole installation at 96 dpi on setup.exe: the main
                  window, the chooser, the licence and the shortcut dialog are
                  pixel for pixel the committed references
  fit             at each scale, on a build of setup.exe that measures its own
                  controls: every control where the 96-dpi layout puts it,
                  scaled; every text fits its control and overlaps no other one
  install_at_144  a whole installation at 144 dpi on setup.exe
  references OUT SETUP
                  writes the 96-dpi references from SETUP into OUT (see
                  tests/dpi/make-references); the committed ones are
                  tests/dpi/reference
Screenshots of every window at every scale are kept in BUILD_DIR/screenshots
(dpi-DPI-WINDOW-crop.png).
"""
import contextlib
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

SOURCE_DIR = os.environ["SOURCE_DIR"]
for folder in ("driver", "install", "dialogs"):
    sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", folder))
import wdrive  # noqa: E402
import test_install as install  # noqa: E402
from test_dialogs import shot_of  # noqa: E402

IDS = wdrive.control_ids()
MAIN, CHOOSER, LICENCE, SHORTCUTS = "class:TForm2", "class:TDirChooser", "class:TFormLicencjaNL", "class:TForm3"
PROBE_WINDOW = "class:FitProbe"
SETUP = os.path.join(wdrive.DIST_DIR, "setup.exe")
FIT_PROBE = os.path.join(wdrive.BUILD_DIR, "tests", "dpi", "setup_fit_probe.exe")
REFERENCES = os.path.join(SOURCE_DIR, "tests", "dpi", "reference")
WINDOWS = ("main", "chooser", "licence", "shortcut")
DESKTOP = "HKCU\\Control Panel\\Desktop"
BASE = "C:\\dpi-tests"
WM_APP = 0x8000  # the probe shows the shortcut dialog
START_TIMEOUT = 120000  # a loaded machine's first start in a prefix that just changed


# ---- the prefix's dpi ------------------------------------------------------------

def log_pixels():
    """LogPixels as the prefix holds it (an int), or None."""
    code, out = install.wine("reg", "query", DESKTOP, "/v", "LogPixels")
    for line in out.splitlines() if code == 0 else ():
        cells = line.split()
        if cells[:2] == ["LogPixels", "REG_DWORD"]:
            return int(cells[2], 16)
    return None


def set_log_pixels(dpi):
    """LogPixels set to `dpi` (None: removed), and read back until it holds:
    under load a write can be lost, and the next test must not inherit a
    scale."""
    for _ in range(5):
        if dpi is None:
            install.wine("reg", "delete", DESKTOP, "/v", "LogPixels", "/f")
        else:
            install.wine("reg", "add", DESKTOP, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
        if log_pixels() == dpi:
            return
    raise RuntimeError("LogPixels not set to %s" % dpi)


@contextlib.contextmanager
def display_scale(dpi):
    """The prefix at `dpi` for the programs started meanwhile; afterwards at
    96 dpi again (the value removed when there was none), whatever happens."""
    missing = log_pixels() is None
    try:
        set_log_pixels(dpi)
        yield
    finally:
        after = None if missing else 96
        set_log_pixels(after)
        # The first program after a change of scale has Wine register its
        # fonts anew, which takes the emulated machine half a minute: that
        # program is this one, not the next test's.
        install.wine(wdrive.WDRIVE, "sleep", "0")
        if log_pixels() != after:
            set_log_pixels(after)


def start(exe):
    process = wdrive.start(exe)
    install.STARTED.append(process)  # killed at exit should a case stop half-way
    return process


def shot(d, name, window):
    """The window's screenshot: BUILD_DIR/screenshots/NAME-crop.png."""
    return os.path.splitext(shot_of(d, name, window)[0])[0] + "-crop.png"


def focus_off_text(d, window, control):
    """Tab until the focus has left `control`: no caret blinks in a screenshot."""
    d.key(window, "tab")
    wdrive.poll(lambda: d.focus(window), lambda focus: focus not in ("0", control), 5)


# ---- a whole installation, every window on the way -------------------------------

def tour(f, d, exe, tag, folder):
    """Installs with `exe` into `folder`, taking a screenshot of each window
    (BUILD_DIR/screenshots/TAG-WINDOW.png); returns their paths by window."""
    install.remove(BASE)
    install.fresh(folder)
    setup = start(exe)
    d.wait(MAIN, START_TIMEOUT)
    d.settext(MAIN, IDS["Form2_Edit1"], folder)
    shots = {"main": shot(d, tag + "-main", MAIN)}

    d.click(MAIN, IDS["Form2_Button1"])
    d.wait(CHOOSER)
    focus_off_text(d, CHOOSER, str(IDS["Chooser_Name"]))
    shots["chooser"] = shot(d, tag + "-chooser", CHOOSER)
    d.click(CHOOSER, IDS["Chooser_Cancel"])
    d.waitgone(CHOOSER)

    install.press_next(d)
    focus_off_text(d, LICENCE, str(IDS["Licence_Memo1"]))
    shots["licence"] = shot(d, tag + "-licence", LICENCE)
    install.accept_licence(d)
    f.check(tag + ": outcome", install.outcome(d), "installed")
    d.wait(SHORTCUTS)
    shots["shortcut"] = shot(d, tag + "-shortcut", SHORTCUTS)
    d.click(SHORTCUTS, IDS["Form3_BitBtn2"])
    d.waitgone(SHORTCUTS)
    f.check(tag + ": final buttons", wdrive.poll(lambda: install.buttons(d), lambda b: b == install.INSTALLED_BUTTONS, 10),
            install.INSTALLED_BUTTONS)
    shot(d, tag + "-main-installed", MAIN)
    install.close(f, d, setup, "Form2_BtnOK")
    install.check_installed(f, folder)
    d.regdelete(install.LOCALES, install.value_name(folder))
    install.remove(BASE)
    return shots


def differing_pixels(a, b, diff):
    """How many pixels of two pictures differ (None: not the same size)."""
    out = subprocess.run(["compare", "-metric", "AE", a, b, diff], capture_output=True, text=True)
    try:
        return int(float(out.stderr.split()[0]))
    except (ValueError, IndexError):
        return None


def same_at_96():
    f = wdrive.Failures()
    with display_scale(96), wdrive.Driver() as d:
        shots = tour(f, d, SETUP, "dpi-96-same", BASE + "\\target")
    for window in WINDOWS:
        reference = os.path.join(REFERENCES, window + ".png")
        diff = os.path.join(wdrive.BUILD_DIR, "screenshots", "dpi-96-%s-diff.png" % window)
        f.check(window + ": pixels unlike the reference", differing_pixels(shots[window], reference, diff), 0)
    f.done()


def install_at_144():
    f = wdrive.Failures()
    with display_scale(144), wdrive.Driver() as d:
        tour(f, d, SETUP, "dpi-144-install", BASE + "\\target")
    f.done()


def references(out, exe):
    f = wdrive.Failures()
    with display_scale(96), wdrive.Driver() as d:
        shots = tour(f, d, exe, "dpi-reference", BASE + "\\target")
    os.makedirs(out, exist_ok=True)
    for window in WINDOWS:
        subprocess.run(["convert", shots[window], "-strip", "-define", "png:exclude-chunks=date,time",
                        os.path.join(out, window + ".png")], check=True)
    f.done()


# ---- every text in its control, at every scale -----------------------------------

SCALES = (96, 120, 144, 192)
BS_TYPE, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON, BS_OWNERDRAW = 0xF, 3, 9, 0xB
ES_CENTER, ES_MULTILINE = 1, 4
# Button pictures as wide as setup.exe carries them for each scale step.
PICTURE_WIDTHS = {"next": (13, 20, 26), "other": (16, 24, 32)}


def scaled(value, dpi):
    return (value * dpi + 48) // 96


def picture_width(name, dpi):
    widths = PICTURE_WIDTHS["next" if name.endswith(("BtnDalej", "Licence_BitBtn1")) else "other"]
    return widths[2 if dpi >= 192 else 1 if dpi >= 144 else 0]


class Control:
    def __init__(self, cells):
        self.window, self.id, self.cls = cells[0], int(cells[1]), cells[2]
        self.style, self.visible = int(cells[3]), cells[4] == "1"
        self.x, self.y, self.w, self.h, self.tw, self.th = (int(c) for c in cells[5:11])
        self.outer = tuple(int(c) for c in cells[11:15])
        self.name = next((n for n, i in IDS.items() if int(i) == self.id), str(self.id))

    def rect(self):
        return self.x, self.y, self.w, self.h


def measure(d):
    """The probe's report: the dpi, and the controls by (window, name)."""
    lines = d.title(PROBE_WINDOW).strip("\n").split("\n")
    dpi = int(lines[0].split("\t")[1])
    controls = [Control(line.split("\t")) for line in lines[1:]]
    return dpi, {(c.window, c.name): c for c in controls}


def text_place(c, dpi):
    """(room, box): the part of the control that its text may take, and where
    its text is drawn, both (x, y, w, h); None for controls without a caption
    of their own."""
    kind = c.style & BS_TYPE
    if c.cls.lower() == "button" and kind in (BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON):
        lead = scaled(16, dpi)  # the box or circle and the gap after it
        return (c.x + lead, c.y, c.w - lead, c.h), (c.x + lead, c.y + (c.h - c.th) // 2, c.tw, c.th)
    if c.cls.lower() == "button" and kind == BS_OWNERDRAW:
        # Frame and outline; the picture and a gap left of the caption.
        inner = (c.x + 3, c.y + 3, c.w - 6, c.h - 6)
        width = c.tw + picture_width(c.name, dpi) + scaled(4, dpi)
        return inner, (c.x + (c.w - width) // 2, c.y + (c.h - c.th) // 2, width, c.th)
    if c.cls in ("TGroupBox", "TRadioGroup"):
        indent = scaled(8, dpi)
        return (c.x + indent, c.y, c.w - 2 * indent, c.h), (c.x + indent, c.y, c.tw, c.th)
    if c.cls.lower() == "static":
        return c.rect(), (c.x, c.y, c.tw, c.th)
    if c.cls.lower() == "edit":
        # The rectangle the field lays its text out in: a line wider than it
        # wraps, or scrolls out of sight.
        if c.style & ES_MULTILINE and not c.style & 0x00200000:  # WS_VSCROLL: its lines scroll
            x = c.x + (c.w - c.tw) // 2 if c.style & ES_CENTER else c.x
            return c.rect(), (x, c.y, c.tw, c.th)
        return c.rect(), (c.x, c.y, c.tw, min(c.th, c.h))
    return None


def inside(box, room):
    x, y, w, h = box
    rx, ry, rw, rh = room
    return w <= rw and h <= rh and x >= rx - 1 and y >= ry - 1 and x + w <= rx + rw + 1 and y + h <= ry + rh + 1


def overlap(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def contains(outer, inner):
    ox, oy, ow, oh = outer
    ix, iy, iw, ih = inner
    return ox <= ix and oy <= iy and ix + iw <= ox + ow and iy + ih <= oy + oh


def check_fit(f, dpi, controls):
    for c in controls.values():
        place = text_place(c, dpi)
        if not c.visible or not c.tw or not place:
            continue
        room, box = place
        what = "%d dpi: %s %s" % (dpi, c.window, c.name)
        f.check(what + ": text %dx%d fits %s" % (c.tw, c.th, room), inside(box, room), True)
        others = [o for o in controls.values() if o.window == c.window and o is not c and o.visible
                  and not contains(o.rect(), c.rect())]
        f.check(what + ": text overlaps", [o.name for o in others if overlap(box, o.rect())], [])


def check_scaled(f, dpi, controls, at_96):
    """Positions and sizes are the 96-dpi ones scaled, give or take the
    rounding of edges and of the bevels that docked controls sit inside (a
    drop-down list is as high as its font makes it), and texts grow with
    the scale."""
    for key, c in controls.items():
        base = at_96.get(key)
        if not base or not c.visible:
            continue
        want = tuple(scaled(v, dpi) for v in base.outer)
        got = c.outer[:3] if c.cls.lower() == "combobox" else c.outer
        what = "%d dpi: %s %s" % (dpi, c.window, c.name)
        f.check(what + " rectangle %s near %s" % (c.outer, want), all(abs(a - b) <= 2 for a, b in zip(got, want)), True)
        if base.th:
            f.check(what + " text height %d for %d at 96 dpi" % (c.th, base.th), c.th * 96 >= base.th * dpi * 0.85, True)


def fit():
    f = wdrive.Failures()
    at_96 = {}
    for dpi in SCALES:
        with display_scale(dpi), wdrive.Driver() as d:
            probe = start(FIT_PROBE)
            d.wait(MAIN, START_TIMEOUT)
            tag = "dpi-%d-" % dpi
            shot(d, tag + "main", MAIN)
            d.click(MAIN, IDS["Form2_Button1"])
            d.wait(CHOOSER)
            reported, controls = measure(d)
            f.check("dpi the program sees", reported, dpi)
            check_fit(f, dpi, controls)
            if dpi == 96:
                at_96 = controls
            check_scaled(f, dpi, controls, at_96)
            shot(d, tag + "chooser", CHOOSER)
            d.click(CHOOSER, IDS["Chooser_Cancel"])
            d.waitgone(CHOOSER)

            install.press_next(d)
            shot(d, tag + "licence", LICENCE)
            d.click(LICENCE, IDS["Licence_BitBtn2"])
            d.waitgone(LICENCE)

            d.post(PROBE_WINDOW, WM_APP)
            d.wait(SHORTCUTS)
            shot(d, tag + "shortcut", SHORTCUTS)
            d.click(SHORTCUTS, IDS["Form3_BitBtn2"])
            d.waitgone(SHORTCUTS)
            d.click(MAIN, IDS["Form2_BtnKoniec"])
            f.check("%d dpi: exit code, nothing installed" % dpi, wdrive.wait_exit(probe), 2)
    f.done()


if __name__ == "__main__":
    case = sys.argv[1]
    if case == "references":
        references(sys.argv[3], sys.argv[4])
    else:
        {"same_at_96": same_at_96, "fit": fit, "install_at_144": install_at_144}[case]()

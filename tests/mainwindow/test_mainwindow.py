"""The installer's main window, driven from another program as a user would.

Usage: test_mainwindow.py CASE, with CASE one of ready, close_box, titles,
no_manifest (see the functions of the same names). Screenshots are kept in
BUILD_DIR/screenshots.
"""
import os
import shutil
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "driver"))
import wdrive  # noqa: E402

IDS = wdrive.control_ids()
MAIN = "class:TForm2"
SETUP = os.path.join(wdrive.DIST_DIR, "setup.exe")
WITHOUT_MANIFEST = os.path.join(wdrive.BUILD_DIR, "installer", "setup_without_manifest.exe")
SKY_BLUE = (166, 202, 240)

GREETING = [" ", " ", "Dit programma installeert", "de Download Service Software",
            "Voor het CalVora beveiligingsysteem", " ", "Movra CALVORA", " ", "- TarviX -", " "]

# Control, position and size in its parent's client area (None: not
# checked), visible, enabled, text. Ready state, gauge hidden, so M1 fills
# the inside of Panel2's bevel.
MAIN_CONTROLS = [
    ("Form2_Panel1",    (0, 0, 1, 316),      True,  True,  ""),
    ("Form2_Image2",    (1, 0, 214, 316),    True,  True,  ""),
    ("Form2_Panel2",    (219, 3, 334, 233),  True,  True,  ""),
    ("Form2_M1",        (1, 1, 332, 231),    True,  True,  None),
    ("Form2_G1",        None,                False, True,  ""),
    ("Form2_Panel3",    None,                False, True,  ""),
    ("Form2_RG1",       (5, 2, 322, 42),     False, False, "Language version:"),
    ("Form2_RG1Item1",  None,                False, False, "Polish"),
    ("Form2_RG1Item2",  None,                False, False, "English"),
    ("Form2_GroupBox1", (219, 238, 336, 44), True,  True,  "Target folder:"),
    ("Form2_Edit1",     (7, 16, 243, 21),    True,  True,  "c:\\Program Files\\Movra\\CALVORA"),
    ("Form2_Button1",   (254, 13, 78, 25),   True,  True,  "Browse..."),
    ("Form2_BtnDalej",  (378, 288, 75, 24),  True,  True,  "Next"),
    ("Form2_BtnKoniec", (477, 288, 75, 24),  True,  True,  "Cancel"),
    ("Form2_BtnOK",     (477, 288, 75, 24),  False, True,  "OK"),
]

# The shortcut dialog, hidden, with the captions that the main window gave it.
SHORTCUT_TEXTS = [("Form3_GroupBox1", "Create shortcut:"), ("Form3_CheckBox1", "on desktop"),
                  ("Form3_CheckBox2", "in Menu Start"), ("Form3_BitBtn1", "Yes"), ("Form3_BitBtn2", "No")]

INSTALL_FOLDER = "c:\\Program Files\\Movra\\CALVORA"
LOCALES_KEY = "SOFTWARE\\Borland\\Locales"


Failures = wdrive.Failures


def traces_on_disk(d):
    """What a run could have written: the install folder and the registry value."""
    return (d.exists(INSTALL_FOLDER), d.exists("c:\\Program Files\\Movra"),
            d.reg(LOCALES_KEY, INSTALL_FOLDER + "\\tarviX.exe"))


def version_line(d):
    return d.text(MAIN, IDS["Form2_M1"]).split("\r\n")[-2]


def shot_of_window(d, name, window=MAIN):
    cw, ch, cx, cy, wx, wy, ww, wh = d.client(window)
    return wdrive.screenshot(name, crop=(wx, wy, ww, wh)), (cx, cy)


def check_pixels(f, shot, origin):
    """Colours as the user sees them, at client coordinates of the main window."""
    ox, oy = origin
    at = lambda x, y: wdrive.pixel(shot, ox + x, oy + y)  # noqa: E731
    f.check("window background between picture and text panel", at(217, 120), SKY_BLUE)
    f.check("M1 background", at(230, 15), SKY_BLUE)
    f.check("M1 background where the hidden gauge would be", at(300, 225), SKY_BLUE)
    f.check("strip right of the side picture", at(1 + 212, 100), SKY_BLUE)
    # The side picture unscaled at Image2's top-left: its own pixels, give or
    # take the JPEG decoder.
    jpeg = os.path.join(os.environ["SOURCE_DIR"], "installer", "assets", "side.jpg")
    for x, y in ((0, 0), (105, 150), (211, 311), (60, 40)):
        want, got = wdrive.pixel(jpeg, x, y), at(1 + x, y)
        if max(abs(a - b) for a, b in zip(want, got)) > 12:
            f.check("side picture pixel %d,%d" % (x, y), got, want)
    # Blue bold text on M1; green arrows on Next, a red cross on Cancel.
    colours = lambda x, y, w, h: wdrive.histogram(shot, ox + x, oy + y, w, h)  # noqa: E731
    f.check("blue text in M1", (0, 0, 255) in colours(220, 4, 330, 220), True)
    f.check("green picture on Next", any(g > 150 and r < 100 and b < 100 for r, g, b in colours(378, 288, 75, 24)), True)
    f.check("red picture on Cancel", any(r > 180 and g < 80 and b < 80 for r, g, b in colours(477, 288, 75, 24)), True)


def ready():
    """Start-up to Ready: title, texts, layout, hidden dialogs, tab order,
    screenshots; then Esc ends the program and nothing was written."""
    f = Failures()
    with wdrive.Driver() as d:
        before = traces_on_disk(d)
        setup = wdrive.start(SETUP)
        d.wait(MAIN)
        f.check("title", d.title(MAIN), "setup")
        f.check("M1 lines", d.text(MAIN, IDS["Form2_M1"]).split("\r\n"),
                GREETING + ["versie 1.05.001 Dutch (NL)", ""])

        cw, ch, cx, cy, wx, wy, ww, wh = d.client(MAIN)
        sw, sh = d.screen()
        f.check("client size", (cw, ch), (555, 316))
        f.check("centred", (wx, wy), ((sw - ww) // 2, (sh - wh) // 2))
        f.check("frame", d.frame(MAIN), dict(caption=True, sysmenu=True, minbox=False, maxbox=False,
                                             sizable=False, toolwindow=False))
        for name, rect, visible, enabled, text in MAIN_CONTROLS:
            state = d.state(MAIN, IDS[name])
            f.check(name + " visible", state[0], visible)
            f.check(name + " enabled", state[1], enabled)
            if rect:
                f.check(name + " rectangle", d.rect(MAIN, IDS[name]), rect)
            if text is not None:
                f.check(name + " text", d.text(MAIN, IDS[name]), text)
        f.check("RG1 English selected", d.state(MAIN, IDS["Form2_RG1Item2"])[2], True)
        f.check("RG1 Polish not selected", d.state(MAIN, IDS["Form2_RG1Item1"])[2], False)

        f.check("shortcut dialog visible", d.visible("class:TForm3"), False)
        f.check("shortcut dialog title", d.title("class:TForm3"), "Shorcut")
        for name, text in SHORTCUT_TEXTS:
            f.check(name, d.text("class:TForm3", IDS[name]), text)
        f.check("licence dialog visible", d.visible("class:TFormLicencjaNL"), False)
        f.check("licence dialog title", d.title("class:TFormLicencjaNL"), "Licence agreement")

        shot, origin = shot_of_window(d, "main-window")
        check_pixels(f, shot, origin)

        # Tab order: Next, Cancel, Browse (the folder field is no tab stop),
        # the text, and round again; Shift+Tab goes back.
        order = [d.focus(MAIN)]
        for key in ("tab", "tab", "tab", "tab", "shift+tab"):
            d.key(MAIN, key)
            order.append(wdrive.poll(lambda: d.focus(MAIN), lambda focus: focus != order[-1], 5))
        f.check("tab order", order, [IDS[n] for n in ("Form2_BtnDalej", "Form2_BtnKoniec", "Form2_Button1",
                                                      "Form2_M1", "Form2_BtnDalej", "Form2_M1")])
        d.key(MAIN, "tab")  # back on Next: Esc is the window's, not the text's
        wdrive.poll(lambda: d.focus(MAIN), lambda focus: focus == IDS["Form2_BtnDalej"], 5)

        d.key(MAIN, "esc")
        f.check("exit code after Esc: cancelled", wdrive.wait_exit(setup), 2)
        f.check("nothing written", traces_on_disk(d), before)
    f.done()


def close_box():
    """The close box ends the program from Ready; nothing is written."""
    f = Failures()
    with wdrive.Driver() as d:
        before = traces_on_disk(d)
        setup = wdrive.start(SETUP)
        d.wait(MAIN)
        d.close_window(MAIN)
        f.check("exit code after the close box: cancelled", wdrive.wait_exit(setup), 2)
        f.check("nothing written", traces_on_disk(d), before)
    f.done()


def titles():
    """The title is the program file's name without its last extension."""
    f = Failures()
    folder = os.path.join(wdrive.BUILD_DIR, "mainwindow-titles")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with wdrive.Driver() as d:
        for name, title in (("Setup_NL.exe", "Setup_NL"), ("inst.beta.exe", "inst.beta"), ("Setup_NL", "Setup_NL")):
            path = os.path.join(folder, name)
            shutil.copyfile(SETUP, path)
            pid = d.start("Z:" + path.replace("/", "\\"))
            d.wait(MAIN)
            f.check("title of " + name, d.title(MAIN), title)
            d.click(MAIN, IDS["Form2_BtnKoniec"])
            f.check("exit code of " + name + " after Cancel", d.waitexit(pid), 2)
    f.done()


def no_manifest():
    """A build without the manifest: the error box with the error's text,
    then the window with the initial version."""
    f = Failures()
    with wdrive.Driver() as d:
        setup = wdrive.start(WITHOUT_MANIFEST)
        caption, text = d.msgbox()
        f.check("error box caption", caption, "setup_without_manifest")
        f.check("error box text", text, "Resource file_lst not found")
        f.check("main window not shown yet", d.visible(MAIN), False)
        shot, _ = shot_of_window(d, "no-manifest-error", "class:#32770")
        cw, ch, cx, cy = d.client("class:#32770")[:4]
        f.check("error icon (red) in the box",
                any(r > 180 and g < 80 and b < 80 for r, g, b in wdrive.histogram(shot, cx, cy, 60, ch)), True)
        d.click("class:#32770", 1)  # OK
        d.wait(MAIN)
        f.check("title", d.title(MAIN), "setup_without_manifest")
        f.check("version line", version_line(d), "versie _____ Dutch (NL)")
        shot_of_window(d, "no-manifest-main-window")
        d.close_window(MAIN)
        f.check("exit code: setup could not start", wdrive.wait_exit(setup), 1)
    f.done()


if __name__ == "__main__":
    {"ready": ready, "close_box": close_box, "titles": titles, "no_manifest": no_manifest}[sys.argv[1]]()

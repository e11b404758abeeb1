"""The installation behind Next, on the real setup.exe, driven as a user would.

Usage: test_install.py CASE PAYLOAD_FOLDER, with CASE one of fresh, decline,
no_drive, over_earlier, failures (see the functions of the same names) and
PAYLOAD_FOLDER the folder of the payload files that the build embedded.
Every case works below C:\\install-tests of the build tree's own prefix and
removes its folders and registry values again. Screenshots are kept in
BUILD_DIR/screenshots.
"""
import atexit
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree

sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "driver"))
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "eventtext-table"))
import table  # noqa: E402
import wdrive  # noqa: E402

IDS = wdrive.control_ids()
MAIN = "class:TForm2"
LICENCE = "class:TFormLicencjaNL"
SHORTCUTS = "class:TForm3"
BOX = "class:#32770"
SETUP = os.path.join(wdrive.DIST_DIR, "setup.exe")
PAYLOAD = sys.argv[2] if len(sys.argv) > 2 else ""
DRIVE_C = os.path.join(wdrive.BUILD_DIR, "wineprefix", "drive_c")
BASE = "C:\\install-tests"
LOCALES = "SOFTWARE\\Borland\\Locales"

BLANKS = [" "] * 4
COPYING = BLANKS + ["Copy files to target folder..."]
INSTALLED = BLANKS + ["TARVIX installed successfully."]
COPY_FAILED = "Errors encountered during copying."
LANGUAGE_FAILED = "Errors encountered during installing language version."
REGISTRY_FAILED = "Errors encountered during creating registry keys."

# The names under which the two language files end up.
RENAMED = {"tarvix.nl": "tarviX.dll", "tovrelx.nl": "TovrelX.dll"}
OLDER_GENERATION = ["Tarvi64.dll", "Tovrel64.dll", "Tarvi64.cnt", "Tarvi64.hlp"]
# Files that the sequence neither writes, deletes nor renames.
BYSTANDERS = {"Tarvi64.ini": b"older settings\r\n", "tarviX.NL.bak": b"kept",
              "sub\\TovrelX.dll": b"not the one in the folder itself"}


def host(path):
    """The Linux path of a C: path of the prefix."""
    assert path[:3].upper() == "C:\\"
    return os.path.join(DRIVE_C, *path[3:].split("\\"))


def manifest_entries():
    with open(os.path.join(wdrive.SOURCE_DIR, "installer", "payload", "file.lst"), newline="") as f:
        return f.read().split("\r\n")[:-2]


def installed_files():
    """Each file of a complete installation, by its final name, with the
    file whose bytes it must hold."""
    files = {}
    for entry in manifest_entries():
        if entry.lower() == "file.lst":
            continue
        source = os.path.join(wdrive.DIST_DIR, "TovrelX.dll") if entry.lower() == "tovrelx.nl" \
            else os.path.join(PAYLOAD, entry)
        files[RENAMED.get(entry.lower(), entry)] = source
    return files


def listing(folder):
    """Every file and folder below a C: folder, as relative paths with
    backslashes; folders end in one."""
    found = set()
    root = host(folder)
    for here, dirs, files in os.walk(root):
        rel = os.path.relpath(here, root)
        prefix = "" if rel == "." else rel.replace("/", "\\") + "\\"
        found.update(prefix + d + "\\" for d in dirs)
        found.update(prefix + f for f in files)
    return found


def content(path):
    with open(host(path), "rb") as f:
        return f.read()


def same_bytes(f, folder, names):
    for name in names:
        with open(installed_files()[name], "rb") as src:
            f.check(name + " byte-identical to its payload", content(folder + "\\" + name) == src.read(), True)


def wine(*args):
    """A Wine command's exit code and output. Output goes through a file: a
    wineserver that the command starts keeps any pipe open."""
    with tempfile.TemporaryFile() as out:
        code = subprocess.run(wdrive.WINERUN + list(args), stdin=subprocess.DEVNULL, stdout=out,
                              stderr=subprocess.DEVNULL).returncode
        out.seek(0)
        return code, out.read().decode("cp1252")


def reg_query(name):
    """The data of a value under HKCU\\SOFTWARE\\Borland\\Locales as
    `wine reg query` shows it; None when it is missing."""
    code, out = wine("reg", "query", "HKCU\\" + LOCALES, "/v", name)
    if code != 0:
        return None
    for line in out.splitlines():
        cells = line.strip().split("    ")
        if len(cells) == 3 and cells[0] == name and cells[1] == "REG_SZ":
            return cells[2]
    return "unreadable: " + out


def value_name(folder):
    return folder + "\\tarviX.exe"


def fresh(path):
    """An empty C: folder; its parents are made as needed."""
    shutil.rmtree(host(path), ignore_errors=True)
    os.makedirs(host(path))
    return path


def remove(path):
    shutil.rmtree(host(path), ignore_errors=True)


def lines(d):
    return d.text(MAIN, IDS["Form2_M1"]).split("\r\n")


def buttons(d):
    """(visible, enabled) of Next, Browse, Cancel/Exit and OK, and Cancel's caption."""
    return tuple(d.state(MAIN, IDS[n])[:2] for n in ("Form2_BtnDalej", "Form2_Button1", "Form2_BtnKoniec",
                                                      "Form2_BtnOK")) + (d.text(MAIN, IDS["Form2_BtnKoniec"]),)


READY_BUTTONS = ((True, True), (True, True), (True, True), (False, True), "Cancel")
INSTALLED_BUTTONS = ((True, False), (True, False), (False, True), (True, True), "Cancel")
FAILED_BUTTONS = ((True, False), (True, False), (True, True), (False, True), "Exit")


STARTED = []
# A case that stops half-way leaves no setup.exe behind for the next test.
atexit.register(lambda: [p.kill() for p in STARTED if p.poll() is None])


def start(d, folder):
    """setup.exe in the background, its folder field set as Browse would."""
    setup = wdrive.start(SETUP)
    STARTED.append(setup)
    d.wait(MAIN)
    d.settext(MAIN, IDS["Form2_Edit1"], folder)
    return setup


def press_next(d):
    d.click(MAIN, IDS["Form2_BtnDalej"])
    d.wait(LICENCE)


def accept_licence(d):
    d.click(LICENCE, IDS["Licence_RadioButton1"])
    d.waitenabled(LICENCE, IDS["Licence_BitBtn1"])
    d.click(LICENCE, IDS["Licence_BitBtn1"])


def outcome(d):
    """'installed' once the shortcut dialog is up, or 'failed' once the
    report is in M1."""
    state = wdrive.poll(lambda: "installed" if d.visible(SHORTCUTS) else
                        "failed" if "Setup failed." in lines(d) else None,
                        lambda s: s is not None, 60)
    return state or "no outcome"


def install(f, d, folder, shot=None):
    """Next, the licence accepted, the shortcut dialog once (closed with No,
    so that no shortcut is made), and the Installed state."""
    press_next(d)
    accept_licence(d)
    result = outcome(d)
    f.check("outcome", result, "installed")
    if result != "installed":
        f.check("M1", lines(d), INSTALLED + [""])
        return
    f.check("M1 while the shortcut dialog is up", lines(d), INSTALLED + [""])
    # The main window takes no input meanwhile; its buttons have not changed yet.
    f.check("main window disabled under the shortcut dialog", d.enabled(MAIN), False)
    f.check("buttons shown while the shortcut dialog is up", [b[0] for b in buttons(d)[:4]] + [buttons(d)[4]],
            [b[0] for b in READY_BUTTONS[:4]] + [READY_BUTTONS[4]])
    d.click(SHORTCUTS, IDS["Form3_BitBtn2"])
    d.waitgone(SHORTCUTS)
    f.check("final buttons", wdrive.poll(lambda: buttons(d), lambda b: b == INSTALLED_BUTTONS, 10),
            INSTALLED_BUTTONS)
    f.check("shortcut dialog shown once", d.visible(SHORTCUTS), False)
    f.check("G1 visible", d.state(MAIN, IDS["Form2_G1"])[0], True)
    if shot:
        cw, ch, cx, cy, wx, wy, ww, wh = d.client(MAIN)
        wdrive.screenshot(shot, crop=(wx, wy, ww, wh))


def check_installed(f, folder, bystanders=()):
    """The folder holds the nine files, byte for byte, and the bystanders."""
    nine = installed_files()
    want = set(nine) | set(bystanders) | {b.rsplit("\\", 1)[0] + "\\" for b in bystanders if "\\" in b}
    f.check("files in " + folder, sorted(listing(folder)), sorted(want))
    same_bytes(f, folder, nine)


def close(f, d, setup, button):
    """Ends the program with BtnOK or BtnKoniec, whichever the state shows."""
    if not d.state(MAIN, IDS[button])[0]:
        button = "Form2_BtnKoniec" if button == "Form2_BtnOK" else "Form2_BtnOK"
    d.click(MAIN, IDS[button])
    f.check("exit code", wdrive.wait_exit(setup), 0)


# ---- cases ---------------------------------------------------------------------


def fresh_install():
    """A whole installation into a new folder three levels below an existing
    one, over an existing registry value; then a program that imports
    TovrelX.dll as TarviX does starts from that folder and gets its texts."""
    f = wdrive.Failures()
    parent = fresh(BASE + "\\fresh")
    folder = parent + "\\Movra\\CALVORA\\NL"
    name = value_name(folder)
    wine("reg", "add", "HKCU\\" + LOCALES, "/v", name, "/t", "REG_SZ", "/d", "an earlier value", "/f")
    f.check("value before", reg_query(name), "an earlier value")
    with wdrive.Driver() as d:
        setup = start(d, folder)
        install(f, d, folder, shot="install-installed")
        f.check("registry value (reg query)", reg_query(name), "DLL")
        f.check("registry value as stored (type, size, bytes)", d.regvalue(LOCALES, name), (1, 4, b"DLL\0"))
        close(f, d, setup, "Form2_BtnOK")
        check_installed(f, folder)
        check_installed_application(f, folder)
        d.regdelete(LOCALES, name)
    remove(BASE + "\\fresh")
    f.done()


def probe_expectations():
    """Codes to ask for and the line that each export must give for each:
    the first code of every class in the table of texts, and a code that no
    class knows."""
    rows = table.load(os.path.join(wdrive.SOURCE_DIR, "tests", "eventtext-table", "expected.tsv"))
    by_code = {(r.cls, r.code): r for r in rows}
    codes = []
    for cls in table.CLASSES:
        codes.append(min(r.code for r in rows if r.cls == cls))
    codes.append(min(c for c in range(1024) if all((cls, c) not in by_code for cls in table.CLASSES)))
    expected = []
    for code in codes:
        for cls in table.CLASSES:
            row = by_code.get((cls, code))
            for name, entry in (("ZdarzK", row and row.event), ("ZdaRe", row and row.restore)):
                if entry and entry.text is not None:
                    expected.append("%s%s\t%d\t46\t%s\t%d" % (name, cls, code, entry.text.ljust(46), entry.kind))
                else:
                    expected.append("%s%s\t%d\t10\t??????????\t0" % (name, cls, code))
    return codes, expected


def check_installed_application(f, folder):
    probe = os.path.join(wdrive.BUILD_DIR, "tests", "install", "tarvix_probe.exe")
    f.check("no TovrelX.dll beside the probe's build", os.path.exists(os.path.join(os.path.dirname(probe), "TovrelX.dll")),
            False)
    shutil.copy(probe, host(folder + "\\tarvix_probe.exe"))
    codes, expected = probe_expectations()
    code, out = wine(folder + "\\tarvix_probe.exe", *[str(c) for c in codes])
    f.check("the probe starts from the install folder and ends", code, 0)
    f.check("texts through the installed TovrelX.dll", out.splitlines(), expected)
    os.remove(host(folder + "\\tarvix_probe.exe"))


def decline():
    """Declining the licence, by Cancel and by the close box, changes
    nothing; each press of Next asks again; accepting then installs."""
    f = wdrive.Failures()
    remove(BASE + "\\decline")
    folder = BASE + "\\decline\\target"
    name = value_name(folder)
    with wdrive.Driver() as d:
        d.regdelete(LOCALES, name)
        setup = start(d, folder)
        ready = lines(d)
        for way in ("cancel", "close box"):
            press_next(d)
            if way == "cancel":
                d.click(LICENCE, IDS["Licence_BitBtn2"])
            else:
                d.close_window(LICENCE)
            d.waitgone(LICENCE)
            f.check("after %s: M1" % way, lines(d), ready)
            f.check("after %s: buttons" % way, wdrive.poll(lambda: buttons(d), lambda b: b == READY_BUTTONS, 5),
                    READY_BUTTONS)
            f.check("after %s: G1 hidden" % way, d.state(MAIN, IDS["Form2_G1"])[0], False)
            f.check("after %s: no folder" % way, os.path.exists(host(BASE + "\\decline")), False)
            f.check("after %s: no registry value" % way, d.regvalue(LOCALES, name), None)
        install(f, d, folder)
        f.check("registry value after acceptance", d.regvalue(LOCALES, name), (1, 4, b"DLL\0"))
        close(f, d, setup, "Form2_BtnOK")
        check_installed(f, folder)
        d.regdelete(LOCALES, name)
    remove(BASE + "\\decline")
    f.done()


def no_drive():
    """A folder on a drive that does not exist: the error box with the
    folder's text; the window stays Ready; another folder then installs."""
    f = wdrive.Failures()
    f.check("drive Q: absent from the prefix", os.path.lexists(os.path.join(wdrive.BUILD_DIR, "wineprefix", "dosdevices", "q:")),
            False)
    bad = "Q:\\x"
    good = BASE + "\\after-error"
    remove(good)
    with wdrive.Driver() as d:
        setup = start(d, bad)
        ready = lines(d)
        press_next(d)
        accept_licence(d)
        caption, text = d.msgbox()
        f.check("error box caption", caption, "Error")
        f.check("error box text", text, "Unable to create folder: Q:\\x. \rChose another one.")
        f.check("its one button", d.text(BOX, 1), "OK")
        for other in (2, 6, 7):
            try:
                d.text(BOX, other)
                f.check("button %d in the box" % other, "present", "absent")
            except wdrive.DriverError:
                pass
        cw, ch, cx, cy, wx, wy, ww, wh = d.client(BOX)
        shot = wdrive.screenshot("install-folder-error", crop=(wx, wy, ww, wh))
        f.check("error icon (red) in the box",
                any(r > 180 and g < 80 and b < 80 for r, g, b in wdrive.histogram(shot, cx, cy, 60, ch)), True)
        d.click(BOX, 1)
        d.waitgone(BOX)
        f.check("M1 unchanged", lines(d), ready)
        f.check("buttons", wdrive.poll(lambda: buttons(d), lambda b: b == READY_BUTTONS, 5), READY_BUTTONS)
        f.check("G1 hidden", d.state(MAIN, IDS["Form2_G1"])[0], False)
        f.check("no registry value", d.regvalue(LOCALES, value_name(bad)), None)

        d.settext(MAIN, IDS["Form2_Edit1"], good)
        install(f, d, good)
        close(f, d, setup, "Form2_BtnOK")
        check_installed(f, good)
        d.regdelete(LOCALES, value_name(good))
    remove(good)
    f.done()


# What a folder holds before the run: file name -> content.
EARLIER_INSTALLATION = {name: b"earlier " + name.encode() for name in
                        ("TarviX.cnt", "tarviX.exe", "TARVIX.HLP", "tarviX.dll", "TovrelX.dll",
                         "C128.def", "C24.def", "C32.def", "C64.def")}
OLDER_FILES = {name: b"older " + name.encode() for name in OLDER_GENERATION}

OVER = [
    ("earlier installation of this version", dict(EARLIER_INSTALLATION)),
    ("older generation only", dict(OLDER_FILES)),
    ("both generations", dict(EARLIER_INSTALLATION, **OLDER_FILES)),
]


def over_earlier():
    """Installing into folders that hold earlier files: the run succeeds,
    the older generation goes, every installed file is the new one, and the
    bystanders keep their bytes and times."""
    f = wdrive.Failures()
    with wdrive.Driver() as d:
        for number, (what, before) in enumerate(OVER):
            folder = fresh(BASE + "\\over-%d" % number)
            for name, data in dict(before, **BYSTANDERS).items():
                path = host(folder + "\\" + name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as out:
                    out.write(data)
                os.utime(path, (1000000000, 1000000000))
            setup = start(d, folder)
            sub = wdrive.Failures()
            install(sub, d, folder)
            close(sub, d, setup, "Form2_BtnOK")
            check_installed(sub, folder, BYSTANDERS)
            for name, data in BYSTANDERS.items():
                sub.check(name + " untouched", (content(folder + "\\" + name),
                                                int(os.stat(host(folder + "\\" + name)).st_mtime)), (data, 1000000000))
            sub.check("registry value", d.regvalue(LOCALES, value_name(folder)), (1, 4, b"DLL\0"))
            f.items += ["%s: %s" % (what, item) for item in sub.items]
            d.regdelete(LOCALES, value_name(folder))
            remove(folder)
    f.done()


# Each failure provoked for real. prepare: what stands in the folder before
# the run ("hold NAME": a file held open with no sharing by another process;
# "folder NAME": a folder of that name); volatile: HKCU\SOFTWARE\Borland is a
# volatile key, under which no non-volatile key can be made. Then the
# message line, whether the registry value is written, and what the folder
# holds afterwards (held files included; folders end in a backslash).
FAILURES = [
    ("executable in use", ["hold tarviX.exe"], False, LANGUAGE_FAILED, True,
     ["TarviX.cnt", "tarviX.exe"]),
    ("a folder where the second file goes", ["folder tarviX.exe"], False, LANGUAGE_FAILED, True,
     ["TarviX.cnt", "tarviX.exe\\"]),
    ("registry refused", [], True, REGISTRY_FAILED, False,
     ["TarviX.cnt", "tarviX.exe", "TARVIX.HLP", "tarviX.dll", "TovrelX.dll", "C128.def", "C24.def", "C32.def",
      "C64.def"]),
    ("registry refused and executable in use", ["hold tarviX.exe"], True, REGISTRY_FAILED, False,
     ["TarviX.cnt", "tarviX.exe"]),
    ("data file in use after the language files", ["hold C128.def"], False, COPY_FAILED, True,
     ["TarviX.cnt", "tarviX.exe", "TARVIX.HLP", "tarviX.dll", "TovrelX.dll", "C128.def"]),
]


def remove_borland_key():
    with wdrive.Driver() as d:
        d.regdelete("SOFTWARE\\Borland")


def failures():
    """Each class of failure with its one message line, the Failed state,
    and the registry value written or not."""
    f = wdrive.Failures()
    with wdrive.Driver() as d:
        for number, (what, prepare, volatile, message, registry, after) in enumerate(FAILURES):
            sub = wdrive.Failures()
            parent = fresh(BASE + "\\failure-%d" % number)
            folder = parent + "\\target"
            held = []
            for step in prepare:
                kind, name = step.split(" ", 1)
                os.makedirs(host(folder), exist_ok=True)
                if kind == "hold":
                    d.hold(folder + "\\" + name)
                    held.append(folder + "\\" + name)
                else:
                    os.makedirs(host(folder + "\\" + name))
            if volatile:
                d.regvolatile("SOFTWARE\\Borland")
                # Whatever happens, later tests get a non-volatile key again.
                atexit.register(remove_borland_key)
            setup = start(d, folder)
            press_next(d)
            accept_licence(d)
            sub.check("outcome", outcome(d), "failed")
            sub.check("M1", lines(d), COPYING + [message, "Setup failed.", ""])
            sub.check("buttons", buttons(d), FAILED_BUTTONS)
            sub.check("G1 visible", d.state(MAIN, IDS["Form2_G1"])[0], True)
            sub.check("no shortcut dialog", d.visible(SHORTCUTS), False)
            if message == COPY_FAILED and not volatile:
                cw, ch, cx, cy, wx, wy, ww, wh = d.client(MAIN)
                wdrive.screenshot("install-failed", crop=(wx, wy, ww, wh))
            sub.check("registry value", d.regvalue(LOCALES, value_name(folder)),
                      (1, 4, b"DLL\0") if registry else None)
            close(sub, d, setup, "Form2_BtnKoniec")
            for path in held:
                d.release(path)
            sub.check("folder afterwards", sorted(listing(folder)), sorted(after))
            same_bytes(sub, folder, [n for n in after if n in installed_files() and
                                     "hold " + n not in prepare])
            f.items += ["%s: %s" % (what, item) for item in sub.items]
            if volatile:
                d.regdelete("SOFTWARE\\Borland")
            else:
                d.regdelete(LOCALES, value_name(folder))
            remove(parent)
    f.done()


if __name__ == "__main__":
    {"fresh": fresh_install, "decline": decline, "no_drive": no_drive, "over_earlier": over_earlier,
     "failures": failures}[sys.argv[1]]()

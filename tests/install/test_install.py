"""The installation behind Next, on the real setup.exe, driven as a user would.

Usage: test_install.py CASE PAYLOAD_FOLDER, with CASE one of fresh, decline,
no_drive, over_earlier, failures, earlier, in_use, full_disk, read_only,
drive_root (see the functions of the same names) and PAYLOAD_FOLDER the
folder of the payload files that the build embedded. Every case works below
C:\\install-tests of the build tree's own prefix, or on drives of its own,
and removes its folders, drives and registry values again; only the earlier
installation that the upgrade cases start from stays for them. Screenshots
are kept in BUILD_DIR/screenshots.
"""
import atexit
import glob
import os
import re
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
# The uninstaller that setup.exe carries, as its build made it (signed with
# it in a signed build).
BUILT_UNINSTALLER = os.environ.get("UNINSTALLER", os.path.join(wdrive.BUILD_DIR, "uninstaller", "uninstall.exe"))
PAYLOAD = sys.argv[2] if len(sys.argv) > 2 else ""
HERE = os.path.join(wdrive.BUILD_DIR, "tests", "install")
# setup_earlier.exe installs an earlier edition, whose files it carries here.
SETUP_EARLIER = os.path.join(HERE, "setup_earlier.exe")
EARLIER_PAYLOAD = os.path.join(HERE, "payload-earlier")
PREFIX = os.path.join(wdrive.BUILD_DIR, "wineprefix")
BASE = "C:\\install-tests"
# The folder that the window offers on a machine without an installation.
DEFAULT_FOLDER = "c:\\Program Files\\Movra\\CALVORA"
# The earlier installation that the upgrade cases copy; made by `earlier`.
EARLIER = BASE + "\\earlier"
LOCALES = "SOFTWARE\\Borland\\Locales"
UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
with open(os.path.join(wdrive.SOURCE_DIR, "installer", "payload", "file.lst"), newline="") as manifest:
    VERSION = manifest.read().split("\r\n")[-2]  # the last line, before its CR LF
# What a successful installation adds beside the payload: the uninstaller and
# its record, under names of their own.
UNINSTALLER_NAME, RECORD_NAME = "TarviX-NL-uninstall.exe", "TarviX-NL-uninstall.dat"
UNINSTALLER = [UNINSTALLER_NAME, RECORD_NAME]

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


# A log line's time: ISO 8601, the local time with its offset from UTC.
LOG_TIME = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$")
# The steps of the lines that open every log of setup and the uninstaller.
LOG_HEADER = ["Program", "Command line", "Windows", "User", "Scope"]
# The scope line's outcome: the scope decided for its folder and by what,
# or none decided (a command line refused, another run at work, no record
# to read), with or without a folder.
LOG_SCOPE = re.compile(r"^per (user|machine) \(.+\)$|^not decided$")
# The line of a run that found no other run of this edition at work.
ONE_RUN = ("One run at a time", "Global\\Movra TarviX NL installation", "ok")


def log_header(path):
    """The first lines of a log, as (step, subject, outcome)."""
    with open(host(path), "rb") as log:
        return [tuple(line.split("\t")[1:]) for line in log.read().decode("cp1252").split("\r\n")[:len(LOG_HEADER)]]


def log_lines(f, path, program, mode, scope=None):
    """The lines of a log of setup or the uninstaller after its header, as
    (step, subject, outcome). Every line must split into the same four
    fields, the time first; the header must name the program and its
    version, the mode, Windows, the user with the rights, and the folder
    with its scope (`scope`, as (folder, outcome), when given); the last
    line must be the exit code's."""
    if not os.path.exists(host(path)):
        f.check("log written: " + path, False, True)
        return []
    with open(host(path), "rb") as log:
        text = log.read().decode("cp1252")
    f.check("log ends its last line", text.endswith("\r\n"), True)
    lines = []
    for line in text.split("\r\n")[:-1]:
        cells = line.split("\t")
        if len(cells) != 4 or not LOG_TIME.match(cells[0]):
            f.check("log line", line, "TIME\\tSTEP\\tSUBJECT\\tOUTCOME")
            continue
        lines.append(tuple(cells[1:]))
    header, rest = lines[:len(LOG_HEADER)], lines[len(LOG_HEADER):]
    f.check("log header's steps", [h[0] for h in header], LOG_HEADER)
    if len(header) == len(LOG_HEADER):
        f.check("log header: the program", (header[0][1].lower().endswith(".exe"), header[0][2]),
                (True, "%s %s" % (program, VERSION)))
        f.check("log header: the mode", header[1][2], mode)
        f.check("log header: Windows", bool(re.match(r"^Windows \d+\.\d+ build \d+$", header[2][1])) and
                header[2][2] in ("32-bit", "64-bit"), True)
        f.check("log header: the user", bool(re.match(r"^.+\\.+$", header[3][1])) and
                header[3][2] in ("administrator rights", "standard user rights", "SYSTEM"), True)
        f.check("log header: the scope", bool(LOG_SCOPE.match(header[4][2])) and
                (bool(header[4][1]) or header[4][2] == "not decided"), True)
        if scope:
            f.check("log header: the scope decided", header[4][1:], scope)
    f.check("log's last line", bool(rest) and rest[-1][0] == "End" and bool(re.match(r"^exit code \d+$", rest[-1][1])),
            True)
    return rest


def host(path):
    """The Linux path of a path on a drive of the prefix."""
    assert path[1:3] == ":\\"
    drive = os.path.realpath(os.path.join(PREFIX, "dosdevices", path[0].lower() + ":"))
    return os.path.join(drive, *[p for p in path[3:].split("\\") if p])


def manifest_entries():
    with open(os.path.join(wdrive.SOURCE_DIR, "installer", "payload", "file.lst"), newline="") as f:
        return f.read().split("\r\n")[:-2]


def installed_files(earlier=False):
    """Each file of a complete installation, by its final name, with the
    file whose bytes it must hold: of setup.exe's edition, or of the
    earlier one."""
    payload = EARLIER_PAYLOAD if earlier else PAYLOAD
    tovrelx = os.path.join(EARLIER_PAYLOAD if earlier else wdrive.DIST_DIR, "TovrelX.dll")
    files = {}
    for entry in manifest_entries():
        if entry.lower() == "file.lst":
            continue
        source = tovrelx if entry.lower() == "tovrelx.nl" else os.path.join(payload, entry)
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


def entries():
    """{key: {value name: data}} of every entry in the user's list of
    installed programs; DWORD data as numbers."""
    code, text = wine("reg", "query", "HKCU\\" + UNINSTALL_KEY, "/s")
    found, current = {}, None
    depth = UNINSTALL_KEY.count("\\") + 2  # HKEY_CURRENT_USER, the key, one more
    for line in text.splitlines():
        if line.startswith("HKEY_"):
            current = found.setdefault(line.split("\\")[-1], {}) if line.count("\\") == depth else None
        elif current is not None and line.strip():
            cells = line.strip().split("    ")
            if len(cells) == 3:
                current[cells[0]] = int(cells[2], 16) if cells[1] == "REG_DWORD" else cells[2]
    return found


def entries_of(folder):
    """The keys of the entries whose InstallLocation is `folder`."""
    return [k for k, v in entries().items() if v.get("InstallLocation") == folder]


def forget(d, folder):
    """Removes what an installation into `folder` registered: TarviX's
    Locales value and the entry in the list of installed programs."""
    d.regdelete(LOCALES, value_name(folder))
    for key in entries_of(folder):
        d.regdelete(UNINSTALL_KEY + "\\" + key)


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


def start(d, folder, exe=None):
    """setup.exe (or `exe`) in the background, its folder field set as
    Browse would."""
    setup = wdrive.start(exe or SETUP)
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
    finish_install(f, d, shot)


def finish_install(f, d, shot=None):
    """From the licence accepted on: the shortcut dialog once (closed with
    No) and the Installed state."""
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
    """The folder holds the nine files, byte for byte, the uninstaller, as
    built, and its record, and the bystanders."""
    nine = installed_files()
    want = set(nine) | set(UNINSTALLER) | set(bystanders) | {b.rsplit("\\", 1)[0] + "\\" for b in bystanders if "\\" in b}
    f.check("files in " + folder, sorted(listing(folder)), sorted(want))
    same_bytes(f, folder, nine)
    with open(BUILT_UNINSTALLER, "rb") as built:
        f.check("the uninstaller byte-identical to the built one (it travels compressed)",
                content(folder + "\\" + UNINSTALLER_NAME) == built.read(), True)


def close(f, d, setup, button):
    """Ends the program with BtnOK or BtnKoniec, whichever the state shows;
    the exit code is that of an installation (0) or of a failed one (4)."""
    if not d.state(MAIN, IDS[button])[0]:
        button = "Form2_BtnKoniec" if button == "Form2_BtnOK" else "Form2_BtnOK"
    d.click(MAIN, IDS[button])
    f.check("exit code", wdrive.wait_exit(setup), 0 if button == "Form2_BtnOK" else 4)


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
        forget(d, folder)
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
        forget(d, folder)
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
        forget(d, good)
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
            forget(d, folder)
            remove(folder)
    f.done()


# Each failure provoked for real in a fresh folder, where the check for
# files in use sees nothing. prepare: folders that stand where files go;
# volatile: a key made volatile, under which no non-volatile key can be
# made (SOFTWARE\\Borland: the registry value cannot be written; the list of
# installed programs: the entry cannot be). Then the message line, and what
# the folder holds afterwards (folders end in a backslash): a failed step
# takes back the whole installation, so no file of it stays behind, and
# neither the registry value nor an entry.
BORLAND = "SOFTWARE\\Borland"
FAILURES = [
    ("a folder where the second file goes", ["tarviX.exe"], None, COPY_FAILED, ["tarviX.exe\\"]),
    ("a folder where the renamed resource library goes", ["tarviX.dll"], None, LANGUAGE_FAILED, ["tarviX.dll\\"]),
    ("a folder where the uninstaller goes", [UNINSTALLER_NAME], None, COPY_FAILED, [UNINSTALLER_NAME + "\\"]),
    ("a folder where the record goes", [RECORD_NAME], None, COPY_FAILED, [RECORD_NAME + "\\"]),
    ("registry refused", [], BORLAND, REGISTRY_FAILED, []),
    ("registry refused and a folder where the second file goes", ["tarviX.exe"], BORLAND, REGISTRY_FAILED,
     ["tarviX.exe\\"]),
    ("the list of installed programs refused", [], UNINSTALL_KEY, REGISTRY_FAILED, []),
]


def run_to_failure(f, d, folder, message):
    """setup.exe into `folder`, Next, the licence accepted: the run must end
    in the Failed state with `message`. Returns the running setup.exe."""
    setup = start(d, folder)
    press_next(d)
    accept_licence(d)
    f.check("outcome", outcome(d), "failed")
    f.check("M1", lines(d), COPYING + [message, "Setup failed.", ""])
    f.check("buttons", buttons(d), FAILED_BUTTONS)
    return setup


def remove_key(key):
    with wdrive.Driver() as d:
        d.regdelete(key)


def failures():
    """Each class of failure with its one message line and the Failed
    state; nothing of the installation stays."""
    f = wdrive.Failures()
    with wdrive.Driver() as d:
        for number, (what, prepare, volatile, message, after) in enumerate(FAILURES):
            sub = wdrive.Failures()
            parent = fresh(BASE + "\\failure-%d" % number)
            folder = parent + "\\target"
            for name in prepare:
                os.makedirs(host(folder + "\\" + name))
            if volatile:
                d.regvolatile(volatile)
                # Whatever happens, later tests get a non-volatile key again.
                atexit.register(remove_key, volatile)
            setup = run_to_failure(sub, d, folder, message)
            sub.check("G1 visible", d.state(MAIN, IDS["Form2_G1"])[0], True)
            sub.check("no shortcut dialog", d.visible(SHORTCUTS), False)
            if message == COPY_FAILED and not volatile:
                cw, ch, cx, cy, wx, wy, ww, wh = d.client(MAIN)
                wdrive.screenshot("install-failed", crop=(wx, wy, ww, wh))
            sub.check("no registry value", d.regvalue(LOCALES, value_name(folder)), None)
            sub.check("no entry in the list of installed programs", entries_of(folder), [])
            close(sub, d, setup, "Form2_BtnKoniec")
            sub.check("folder afterwards", sorted(listing(folder)), sorted(after))
            f.items += ["%s: %s" % (what, item) for item in sub.items]
            if volatile:
                d.regdelete(volatile)
            remove(parent)
    f.done()

# ---- upgrades ------------------------------------------------------------------
#
# An earlier installation, made once by setup_earlier.exe (the same installer
# with an earlier edition's files), is copied into each case's folder; then
# setup.exe installs over it while something gets in its way.


def edition_of(data, name):
    """'earlier' or 'newer' when the bytes are the whole file of that
    edition, else 'mixed'."""
    for edition, earlier in (("earlier", True), ("newer", False)):
        with open(installed_files(earlier)[name], "rb") as src:
            if src.read() == data:
                return edition
    return "mixed"


def copy_earlier(folder):
    """The earlier installation into `folder`, which is made as needed."""
    os.makedirs(host(folder), exist_ok=True)
    for name in installed_files():
        shutil.copy(host(EARLIER) + os.sep + name, host(folder) + os.sep + name)


def check_upgrade(f, folder, edition):
    """The folder holds TarviX's files and nothing else (no temporary file)
    but the uninstaller and its record, each whole and all of one edition,
    and TarviX starts from it."""
    f.check("files in " + folder, sorted(listing(folder) - set(UNINSTALLER)), sorted(installed_files()))
    editions = {name: edition_of(content(folder + "\\" + name), name)
                for name in installed_files() if os.path.exists(host(folder + "\\" + name))}
    f.check("editions", editions, {name: edition for name in installed_files()})
    check_installed_application(f, folder)


def upgrade_fails(f, d, folder, message):
    """setup.exe over the earlier installation in `folder`: it must fail
    with `message`; the folder is then for check_upgrade to look at."""
    close(f, d, run_to_failure(f, d, folder, message), "Form2_BtnKoniec")


def written_size(entry):
    """The size of the file that setup.exe writes for a manifest entry."""
    if entry.lower() == "tovrelx.nl":
        return os.path.getsize(os.path.join(wdrive.DIST_DIR, "TovrelX.dll"))
    if entry.lower() == "file.lst":
        return os.path.getsize(os.path.join(wdrive.SOURCE_DIR, "installer", "payload", "file.lst"))
    return os.path.getsize(os.path.join(PAYLOAD, entry))


def earlier():
    """The earlier installation that the upgrade cases start from, made by
    setup_earlier.exe; its files differ from setup.exe's, all of them."""
    f = wdrive.Failures()
    folder = fresh(EARLIER)
    with wdrive.Driver() as d:
        setup = start(d, folder, SETUP_EARLIER)
        install(f, d, folder)
        close(f, d, setup, "Form2_BtnOK")
        forget(d, folder)
    check_upgrade(f, folder, "earlier")
    for name in installed_files():
        with open(installed_files()[name], "rb") as newer:
            f.check(name + " differs between the editions", content(folder + "\\" + name) != newer.read(), True)
    f.done()


def message_box(d, expected_text, timeout=30):
    """The message box's caption and text once its text is `expected_text`
    (a box that closes and opens again keeps its class)."""
    def read():
        try:
            return d.title(BOX), d.text(BOX, 65535)
        except wdrive.DriverError:
            return None
    return wdrive.poll(read, lambda v: v is not None and v[1] == expected_text, timeout)


def in_use_text(paths):
    return "These files are in use by another program:\r\n" + "".join("\r\n" + p for p in paths) + \
        "\r\n\r\nClose TarviX and its help, then press Retry."


def in_use():
    """Files of the earlier installation held open by another program (the
    first, the help file in the middle, the last): before anything is
    written a box names them and offers Retry and Cancel. Cancel changes
    nothing and leaves the window Ready; Retry looks again; once the files
    are released, Retry installs."""
    f = wdrive.Failures()
    folder = fresh(BASE + "\\in-use")
    copy_earlier(folder)
    held = [folder + "\\" + name for name in ("TarviX.cnt", "TARVIX.HLP", "C64.def")]
    with wdrive.Driver() as d:
        d.regdelete(LOCALES, value_name(folder))
        for path in held:
            d.hold(path)
        setup = start(d, folder)
        ready = lines(d)
        press_next(d)
        accept_licence(d)
        f.check("the box", message_box(d, in_use_text(held)), ("Files in use", in_use_text(held)))
        f.check("its buttons", (d.text(BOX, 4), d.text(BOX, 2)), ("&Retry", "Cancel"))
        cw, ch, cx, cy, wx, wy, ww, wh = d.client(BOX)
        wdrive.screenshot("install-files-in-use", crop=(wx, wy, ww, wh))
        d.click(BOX, 2)
        d.waitgone(BOX)
        f.check("after Cancel: M1", lines(d), ready)
        f.check("after Cancel: buttons", wdrive.poll(lambda: buttons(d), lambda b: b == READY_BUTTONS, 5),
                READY_BUTTONS)
        f.check("after Cancel: G1 hidden", d.state(MAIN, IDS["Form2_G1"])[0], False)
        f.check("after Cancel: no registry value", d.regvalue(LOCALES, value_name(folder)), None)
        for path in held:
            d.release(path)
        check_upgrade(f, folder, "earlier")
        for path in held:
            d.hold(path)

        press_next(d)
        accept_licence(d)
        message_box(d, in_use_text(held))
        d.release(held[0])
        d.click(BOX, 4)
        f.check("Retry looks again", message_box(d, in_use_text(held[1:]))[1], in_use_text(held[1:]))
        for path in held[1:]:
            d.release(path)
        d.click(BOX, 4)
        finish_install(f, d)
        close(f, d, setup, "Form2_BtnOK")
        f.check("registry value", d.regvalue(LOCALES, value_name(folder)), (1, 4, b"DLL\0"))
        forget(d, folder)
    check_upgrade(f, folder, "newer")
    remove(folder)
    f.done()


def pages(size):
    return (size + 4095) // 4096


class SmallDrive:
    """A tmpfs of a given size below `folder`, linked as the prefix's drive
    `letter`; mounting needs root. Gone again at the end of the test."""

    def __init__(self, folder, letter):
        self.mount = os.path.join(folder, "drive-" + letter)
        self.link = os.path.join(PREFIX, "dosdevices", letter + ":")
        os.makedirs(self.mount, exist_ok=True)
        atexit.register(self.remove)

    def make(self, size):
        """False when this machine does not let the test mount it."""
        self.remove()
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % size, "tmpfs", self.mount]).returncode:
            return False
        os.symlink(self.mount, self.link)
        return True

    def grow(self, size):
        subprocess.run(["mount", "-o", "remount,size=%d" % size, self.mount], check=True)

    def remove(self):
        if os.path.lexists(self.link):
            os.remove(self.link)
        subprocess.run(["umount", "-l", self.mount], stderr=subprocess.DEVNULL)


def full_disk():
    """A disk that fills up while the newer files are written beside the
    earlier ones, the write ending in the first large file, in the middle
    one and in the last: nothing of the earlier installation is touched and
    nothing half-written stays. Each disk is a tmpfs just large enough for
    the earlier installation and the newer files before the one that ends
    the write, and half of that one."""
    f = wdrive.Failures()
    if os.getuid() != 0:
        print("SKIPPED: a full disk is a small tmpfs, and mounting one needs root")
        sys.exit(77)
    drive = SmallDrive(HERE, "u")
    earlier_pages = sum(pages(os.path.getsize(src)) for src in installed_files(True).values())
    entries = manifest_entries()
    folder = "U:\\CALVORA"
    with wdrive.Driver() as d:
        for last in ("tarviX.exe", "tarviX.NL", "C64.def"):
            before = entries[:entries.index(last)]
            size = (earlier_pages + sum(pages(written_size(e)) for e in before) + pages(written_size(last)) // 2) * 4096
            if not drive.make(size):
                print("SKIPPED: this machine does not let root mount a tmpfs")
                sys.exit(77)
            copy_earlier(folder)
            sub = wdrive.Failures()
            setup = run_to_failure(sub, d, folder, COPY_FAILED)
            # The gauge shows how far the writing went.
            cw, ch, cx, cy, wx, wy, ww, wh = d.client(MAIN)
            wdrive.screenshot("install-full-disk-" + last, crop=(wx, wy, ww, wh))
            close(sub, d, setup, "Form2_BtnKoniec")
            sub.check("no registry value", d.regvalue(LOCALES, value_name(folder)), None)
            # Room for the probe that starts TarviX's way from the folder.
            drive.grow(size + 16 * 1024 * 1024)
            check_upgrade(sub, folder, "earlier")
            f.items += ["full while writing %s: %s" % (last, item) for item in sub.items]
    drive.remove()
    f.done()


def drive_root():
    """An upgrade into the root of a drive: the registry value and the
    shortcuts' target name the drive's root with one backslash, the field
    still shows the folder as chosen, and the earlier files are replaced."""
    f = wdrive.Failures()
    root = os.path.join(HERE, "drive-root")
    link = os.path.join(PREFIX, "dosdevices", "r:")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(root, link)
    atexit.register(lambda: os.path.lexists(link) and os.remove(link))
    folder = "R:\\"
    copy_earlier(folder)
    links = [shell_folder("Desktop") + "\\TarviX.lnk", shell_folder("Programs") + "\\Movra\\TarviX.lnk"]
    for path in links:
        if os.path.exists(host(path)):
            os.remove(host(path))
    with wdrive.Driver() as d:
        d.regdelete(LOCALES, "R:\\tarviX.exe")
        setup = start(d, folder)
        press_next(d)
        accept_licence(d)
        f.check("outcome", outcome(d), "installed")
        d.click(SHORTCUTS, IDS["Form3_BitBtn1"])
        d.waitgone(SHORTCUTS)
        f.check("the field", d.text(MAIN, IDS["Form2_Edit1"]), "R:\\")
        close(f, d, setup, "Form2_BtnOK")
        f.check("registry value R:\\tarviX.exe", d.regvalue(LOCALES, "R:\\tarviX.exe"), (1, 4, b"DLL\0"))
        f.check("no value R:\\\\tarviX.exe", d.regvalue(LOCALES, "R:\\\\tarviX.exe"), None)
        forget(d, folder)
    check_upgrade(f, folder, "newer")
    for path in links:
        f.check(path + ": target and working folder", link_paths(host(path)), ("R:\\TarviX.exe", "R:\\"))
        if os.path.exists(host(path)):
            os.remove(host(path))
    os.remove(link)
    shutil.rmtree(root, ignore_errors=True)
    f.done()


def read_only():
    """Read-only files and folders, which the check for files in use does
    not see, as a user without the right to write them (Wine run as root
    writes read-only files all the same). The user runs everything from a
    private folder: a copy of the prefix, setup.exe, the driver and the
    probe, and reads nothing of the build tree. A read-only file among
    those that are replaced, or the folder itself, fails the copying; a
    read-only event-text library, which the rename must replace, fails the
    language version; either way the earlier installation stays whole."""
    global PREFIX, SETUP
    f = wdrive.Failures()
    if os.getuid() != 0:
        print("SKIPPED: another user is started with setpriv, which needs root")
        sys.exit(77)
    private = tempfile.mkdtemp(prefix="tarvix-read-only-")
    os.chmod(private, 0o755)
    nobody = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
    # To the Wine helpers, copied in, the private folder is a build tree of
    # that user's: Wine runs there with the test run's environment and fonts.
    tools = os.path.join(private, "tools")

    def cleanup():
        subprocess.run(nobody + ["env", "WINEPREFIX=" + os.path.join(private, "wineprefix"), "wineserver", "-k"],
                       stderr=subprocess.DEVNULL)
        shutil.rmtree(private, ignore_errors=True)
    atexit.register(cleanup)
    subprocess.run(["cp", "-a", PREFIX, os.path.join(private, "wineprefix")], check=True)
    # This Wine names its server's folder in a file of the prefix: the copy gets its own.
    if os.path.lexists(os.path.join(private, "wineprefix", "wineserver")):
        os.remove(os.path.join(private, "wineprefix", "wineserver"))
    os.makedirs(os.path.join(private, "winehome"))
    os.makedirs(tools)
    for helper in glob.glob(os.path.join(wdrive.SOURCE_DIR, "tools", "wine*")):
        shutil.copy(helper, tools)
    for exe in (SETUP, wdrive.WDRIVE):
        shutil.copy(exe, private)
    subprocess.run(["chown", "-R", "65534:65534", private], check=True)
    subprocess.run(nobody + [os.path.join(tools, "wineprefix-init"), private], check=True)
    PREFIX = os.path.join(private, "wineprefix")
    SETUP = os.path.join(private, "setup.exe")
    wdrive.WDRIVE = os.path.join(private, "wdrive.exe")
    wdrive.WINERUN = nobody + ["env", "DISPLAY=" + wdrive.display(), os.path.join(tools, "winerun"), private]

    cases = [("a read-only file in the middle of those replaced", ["TARVIX.HLP"], COPY_FAILED),
             ("the folder read-only", [""], COPY_FAILED),
             ("a read-only event-text library", ["TovrelX.dll"], LANGUAGE_FAILED)]
    with wdrive.Driver() as d:
        for number, (what, read_only, message) in enumerate(cases):
            sub = wdrive.Failures()
            folder = BASE + "\\read-only-%d" % number
            copy_earlier(folder)
            subprocess.run(["chown", "-R", "65534:65534", host(BASE)], check=True)
            for name in read_only:
                os.chmod(host(folder + "\\" + name) if name else host(folder), 0o555 if not name else 0o444)
            upgrade_fails(sub, d, folder, message)
            sub.check("no registry value", d.regvalue(LOCALES, value_name(folder)), None)
            for name in read_only:
                os.chmod(host(folder + "\\" + name) if name else host(folder), 0o755 if not name else 0o644)
            check_upgrade(sub, folder, "earlier")
            f.items += ["%s: %s" % (what, item) for item in sub.items]
    f.done()


def shell_folder(name):
    code, out = wine("reg", "query", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                     "/v", name)
    for line in out.splitlines():
        cells = line.strip().split("    ")
        if len(cells) == 3 and cells[0] == name:
            return cells[2]
    raise RuntimeError("no Shell Folders value " + name)


def link_paths(path):
    """The target and the working folder that a .lnk file holds, as lnkinfo
    reads them; None when there is no such file."""
    if not os.path.exists(path):
        return None
    out = subprocess.run(["lnkinfo", path], capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        key, _, value = line.partition(":")
        found.setdefault(key.strip(), value.strip())
    return found.get("Local path"), found.get("Working directory")



if __name__ == "__main__":
    {"fresh": fresh_install, "decline": decline, "no_drive": no_drive, "over_earlier": over_earlier,
     "failures": failures, "earlier": earlier, "in_use": in_use, "full_disk": full_disk,
     "drive_root": drive_root, "read_only": read_only}[sys.argv[1]]()

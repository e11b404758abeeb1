"""Removing an installation with the uninstaller that setup.exe leaves in the
folder, on the real programs under Wine: installed through the windows as a
user would, then removed interactively or quietly.

Usage: test_uninstall.py CASE PAYLOAD_FOLDER, CASE one of the functions at
the end. Each case plants bystanders before it installs (a file of the
user's, another folder's Locales value, a shortcut of the user's, another
program's entry) and compares the prefix's folders, registry and shortcuts
with what they were before the install.
"""
import os
import pwd
import time
import shutil
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "driver"))
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "install"))
import test_install as ti  # noqa: E402
import wdrive  # noqa: E402

IDS = ti.IDS
BASE = "C:\\uninstall-tests"
UNINSTALL_KEY = ti.UNINSTALL_KEY
SHELL_FOLDERS = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"
TITLE = "TarviX uninstall"
QUIET = ["/VERYSILENT", "/SUPPRESSMSGBOXES"]
VERSION = ti.VERSION


def wine_path_to_host(path):
    """A C: path, following the prefix's links (the desktop is the Linux home)."""
    return os.path.realpath(ti.host(path))


class Prefix:
    """The places an installation touches, read from the prefix."""

    def __init__(self, d):
        self.d = d
        self.desktop = d.reg(SHELL_FOLDERS, "Desktop")
        self.programs = d.reg(SHELL_FOLDERS, "Programs")
        code, out = ti.wine("cmd", "/c", "echo", "%TEMP%")
        self.temp = out.strip()

    def files(self):
        """Every file and folder below the test folder, the desktop, the
        Start menu's programs and the temporary folder, with sizes."""
        found = {}
        for where in (BASE, self.desktop, self.programs, self.temp):
            root = wine_path_to_host(where)
            for here, dirs, files in os.walk(root):
                for name in dirs + files:
                    path = os.path.join(here, name)
                    key = where + "\\" + os.path.relpath(path, root).replace("/", "\\")
                    found[key] = None if os.path.isdir(path) else os.path.getsize(path)
        return found

    def registry(self):
        """The Locales values and the entries of installed programs, as
        `reg query` lists them."""
        out = []
        for key in ("HKCU\\SOFTWARE\\Borland\\Locales", "HKCU\\" + UNINSTALL_KEY):
            code, text = ti.wine("reg", "query", key, "/s")
            out += [line.rstrip() for line in text.splitlines() if line.strip()]
        return out

    def snapshot(self):
        return self.files(), self.registry()


def locales_values():
    """The Locales values, name and data, as `reg query` lists them."""
    code, text = ti.wine("reg", "query", "HKCU\\" + ti.LOCALES)
    return [tuple(line.strip().split("    REG_SZ    ")) for line in text.splitlines() if "    REG_SZ    " in line]


def entry_of(folder):
    """The values of the one entry whose InstallLocation is `folder`; None
    when there is none."""
    keys = ti.entries_of(folder)
    assert len(keys) <= 1, keys
    return ti.entries()[keys[0]] if keys else None


def expected_entry(folder):
    sizes = sum(os.path.getsize(ti.host(folder + "\\" + n)) for n in ti.installed_files())
    sizes += os.path.getsize(ti.host(folder + "\\" + ti.UNINSTALLER_NAME))
    uninstaller = '"%s\\%s"' % (folder, ti.UNINSTALLER_NAME)
    return {"DisplayName": "TarviX Dutch edition (NL)", "DisplayVersion": VERSION, "Publisher": "Movra",
            "InstallLocation": folder, "DisplayIcon": folder + "\\tarviX.exe", "UninstallString": uninstaller,
            "QuietUninstallString": uninstaller + " /VERYSILENT /SUPPRESSMSGBOXES",
            "EstimatedSize": (sizes + 1023) // 1024, "NoModify": 1, "NoRepair": 1}


def install(f, d, folder, shortcuts=True, expect="installed"):
    """setup.exe through its windows; with shortcuts, both made."""
    setup = wdrive.start(ti.SETUP)
    ti.STARTED.append(setup)
    d.wait(ti.MAIN, 90000)  # a busy machine starts it slowly
    d.settext(ti.MAIN, IDS["Form2_Edit1"], folder)
    ti.press_next(d)
    ti.accept_licence(d)
    result = ti.outcome(d)
    f.check("install into %s" % folder, result, expect)
    if result == "installed":
        d.click(ti.SHORTCUTS, IDS["Form3_BitBtn1" if shortcuts else "Form3_BitBtn2"])
        d.waitgone(ti.SHORTCUTS)
        wdrive.poll(lambda: d.state(ti.MAIN, IDS["Form2_BtnOK"])[0], bool, 60)
        d.click(ti.MAIN, IDS["Form2_BtnOK"])
    else:
        d.click(ti.MAIN, IDS["Form2_BtnKoniec"])
    code = wdrive.wait_exit(setup)
    if expect == "installed":
        f.check("setup's exit code", code, 0)


def uninstall(d, folder, *switches):
    """The uninstaller of `folder` started with exactly these switches; its
    process id."""
    return int(d.start(folder + "\\" + ti.UNINSTALLER_NAME, *switches))


def answer(d, button, box):
    """Presses `button` in the message box `box` (caption, text) and gives
    the next box, None when none comes within a minute. The same box may
    stay up a moment after the press."""
    d.click(ti.BOX, button)
    following = wdrive.poll(lambda: next_box(d), lambda b: b is not None and b != box, 60)
    return following if following != box else None


def next_box(d):
    """The message box on the screen, once it has its caption; else None."""
    try:
        box = d.msgbox(timeout=200)
    except wdrive.DriverError:
        return None
    return box if box[0] else None


def finish(d, pid):
    """The uninstaller's exit code, once its copy, which ends a moment
    after it, has ended too."""
    code = d.waitexit(pid, 120000)
    d.waitnoprocess(ti.UNINSTALLER_NAME)
    return code


def installed_among_bystanders(f, d, folder):
    """The bystanders planted, the prefix's snapshot taken, then TarviX
    installed into `folder`: the prefix, the bystanders and the snapshot."""
    ti.forget(d, folder)  # what an interrupted run may have left
    prefix = Prefix(d)
    by = Bystanders(d, prefix)
    # What earlier runs left for the next start of Windows goes first, so
    # that the restart after the removal takes only what the removal left.
    ti.wine("wineboot", "-r")
    before = prefix.snapshot()
    install(f, d, folder)
    return prefix, by, before


def as_before(f, prefix, before, by):
    """The prefix's files and registry as in the snapshot `before`, once
    Windows has started again; the bystanders still there, then removed."""
    prefix.d.waitnoprocess(ti.UNINSTALLER_NAME)
    restart(f, prefix.temp)
    after = prefix.snapshot()
    f.check("files as before", changes(before[0], after[0]), [])
    f.check("registry as before", after[1], before[1])
    by.check(f)
    by.remove()


SESSION_MANAGER = "HKLM\\System\\CurrentControlSet\\Control\\Session Manager"


def pending_deletions():
    """The files and folders that Windows deletes when it next starts."""
    code, out = ti.wine("reg", "query", SESSION_MANAGER, "/v", "PendingFileRenameOperations")
    data = "".join(line.split("REG_MULTI_SZ", 1)[1].strip() for line in out.splitlines() if "REG_MULTI_SZ" in line)
    return [p[4:] if p.startswith("\\??\\") else p for p in data.split("\\0") if p]


def restart(f, temp):
    """What the removals left for the next start of Windows, checked: only
    the uninstaller's copies, each with its private folder in `temp` or, for
    the cases that run beside this one in the same prefix, in the prefix's
    own %TEMP%; then Windows started again, which deletes them."""
    private = temp + "\\TarviX-uninstall-"
    shared = "C:\\users\\%s\\Temp\\TarviX-uninstall-" % pwd.getpwuid(os.getuid()).pw_name

    def is_copy(path):
        for start in (private, shared):
            rest = path[len(start):].split("\\")
            if path.lower().startswith(start.lower()) and rest[1:] in ([], [ti.UNINSTALLER_NAME]):
                return True
        return False
    f.check("left for the next start: the copies in %TEMP%", [p for p in pending_deletions() if not is_copy(p)], [])
    # A copy that ends while Windows starts again keeps its file: the next
    # start takes what is still left for it. Each copy's folder is gone then.
    copies = os.path.dirname(ti.host(private + "x"))
    for _ in range(5):
        ti.wine("wineboot", "-r")
        left = [n for n in os.listdir(copies) if n.startswith("TarviX-uninstall-")]
        if not left:
            break
        time.sleep(1)


class Bystanders:
    """What the user and other programs keep beside the installation."""

    def __init__(self, d, prefix):
        self.d, self.prefix = d, prefix
        self.other_folder = BASE + "\\another\\TarviX"
        self.value = self.other_folder + "\\tarviX.exe"
        self.group = prefix.programs + "\\Movra"
        self.link = self.group + "\\Read me.lnk"
        ti.wine("reg", "add", "HKCU\\SOFTWARE\\Borland\\Locales", "/v", self.value, "/d", "DLL", "/f")
        ti.wine("reg", "add", "HKCU\\" + UNINSTALL_KEY + "\\Another program", "/v", "DisplayName", "/d",
                "Another program", "/f")
        os.makedirs(wine_path_to_host(self.group), exist_ok=True)
        with open(wine_path_to_host(self.link), "wb") as out:
            out.write(b"a shortcut of the user's")

    def check(self, f):
        f.check("another folder's Locales value", self.d.regvalue("SOFTWARE\\Borland\\Locales", self.value),
                (1, 4, b"DLL\0"))
        f.check("another program's entry", self.d.reg(UNINSTALL_KEY + "\\Another program", "DisplayName"),
                "Another program")
        f.check("the user's shortcut", open(wine_path_to_host(self.link), "rb").read(), b"a shortcut of the user's")

    def remove(self):
        self.d.regdelete("SOFTWARE\\Borland\\Locales", self.value)
        self.d.regdelete(UNINSTALL_KEY + "\\Another program")
        os.remove(wine_path_to_host(self.link))
        os.rmdir(wine_path_to_host(self.group))


def log_steps(f, path):
    """The log's lines after its header, as [step, subject, outcome], its
    format checked."""
    return [list(line) for line in ti.log_lines(f, path, "TarviX uninstall", "/VERYSILENT")]


# ---- cases ---------------------------------------------------------------------


def changes(before, after):
    """Paths added, removed or resized between two file snapshots."""
    return sorted(p for p in set(before) | set(after) if before.get(p, "gone") != after.get(p, "gone"))


def quiet():
    """The unattended removal with a log, after the user has changed a file,
    put a file of their own into the folder and replaced the desktop
    shortcut: those stay and the log names them; the rest goes. Then the
    uninstaller once more (a copy kept from before): no record, exit 4,
    nothing touched."""
    f = wdrive.Failures()
    ti.remove(BASE)
    os.makedirs(ti.host(BASE))
    folder = BASE + "\\quiet\\NL"
    log = "C:\\uninstall-logs\\quiet.log"  # outside the places compared
    ti.remove("C:\\uninstall-logs")
    os.makedirs(ti.host("C:\\uninstall-logs"))
    with wdrive.Driver() as d:
        prefix, by, before = installed_among_bystanders(f, d, folder)
        kept_uninstaller = os.path.join(wdrive.BUILD_DIR, "uninstall-kept.exe")
        shutil.copy(ti.host(folder + "\\" + ti.UNINSTALLER_NAME), kept_uninstaller)
        with open(ti.host(folder + "\\C64.def"), "ab") as out:
            out.write(b"; the user's own settings")
        with open(ti.host(folder + "\\notes.txt"), "wb") as out:
            out.write(b"the user's notes")
        desktop_link = prefix.desktop + "\\TarviX.lnk"
        with open(wine_path_to_host(desktop_link), "wb") as out:
            out.write(b"the user's own shortcut")
        kept = {folder + "\\C64.def", folder + "\\notes.txt", desktop_link}

        f.check("exit code", finish(d, uninstall(d, folder, *QUIET, "/LOG=" + log)), 0)
        restart(f, prefix.temp)
        after = prefix.snapshot()
        f.check("what is left", changes(before[0], after[0]),
                sorted(kept | {BASE + "\\quiet", folder}))
        f.check("registry as before the install", after[1], before[1])
        by.check(f)
        steps = log_steps(f, log)
        for step in (list(ti.ONE_RUN),
                     ["keep file", folder + "\\C64.def", "changed since the installation"],
                     ["keep shortcut", desktop_link, "does not start TarviX in this folder"],
                     ["keep folder", folder, "not empty"],
                     ["keep folder", BASE + "\\quiet", "not empty"],
                     ["remove file", folder + "\\tarviX.exe", "ok"],
                     ["End", "exit code 0", "removed"]):
            f.check("log: " + " ".join(step[:2]), step in steps, True)
        f.check("log: the scope, from the record", ti.log_header(log)[4][1:], (folder, "per user (its record)"))
        os.remove(ti.host(log))

        # Once more, with no installation left to remove.
        shutil.copy(kept_uninstaller, ti.host(folder + "\\" + ti.UNINSTALLER_NAME))
        again = prefix.snapshot()
        f.check("second run's exit code", finish(d, uninstall(d, folder, *QUIET, "/LOG=" + log)), 4)
        f.check("second run changes nothing", prefix.snapshot(), again)
        f.check("second run: no scope without a record", ti.log_header(log)[4][1:], (folder, "not decided"))
        steps = [step[:2] for step in log_steps(f, log)]
        f.check("second run's log", steps[-3::2], [["read record", folder + "\\" + ti.RECORD_NAME], ["End", "exit code 4"]])
        os.remove(kept_uninstaller)
        os.remove(wine_path_to_host(desktop_link))
        by.remove()
    ti.remove(BASE)
    ti.remove("C:\\uninstall-logs")
    f.done()


def interactive():
    """Install with both shortcuts into a new folder three levels down; a
    failed installation over it keeps its entry. With TarviX running (its
    program file held open) the quiet removal ends with 7, and the interactive
    one asks, then offers Retry and Cancel, removing nothing until the file
    is free; Retry then removes everything and reports it: the prefix is as
    before the install, bystanders and all."""
    f = wdrive.Failures()
    ti.remove(BASE)
    os.makedirs(ti.host(BASE))
    folder = BASE + "\\Movra\\CALVORA\\NL"
    held = folder + "\\tarviX.exe"
    with wdrive.Driver() as d:
        prefix, by, before = installed_among_bystanders(f, d, folder)
        entry = entry_of(folder)
        f.check("entry after the install", entry, expected_entry(folder))
        f.check("both shortcuts made", [os.path.exists(wine_path_to_host(p)) for p in
                                        (prefix.desktop + "\\TarviX.lnk", prefix.programs + "\\Movra\\TarviX.lnk")],
                [True, True])
        # A failed installation over it: no key can be made under a volatile
        # one, so the registry value cannot be written.
        # Every value goes with the key, other installations' too: all are
        # put back as they were.
        values = locales_values()
        d.regvolatile("SOFTWARE\\Borland")
        install(f, d, folder, expect="failed")
        d.regdelete("SOFTWARE\\Borland")
        for value, data in values:
            ti.wine("reg", "add", "HKCU\\" + ti.LOCALES, "/v", value, "/d", data, "/f")
        f.check("entry after a failed installation over it", entry_of(folder), entry)
        d.hold(held)
        installed = prefix.snapshot()

        f.check("quiet: exit code", finish(d, uninstall(d, folder, *QUIET)), 7)
        f.check("quiet: nothing removed", prefix.snapshot(), installed)

        for choice in ("Cancel", "Retry"):
            pid = uninstall(d, folder)
            question = d.msgbox(60000)
            f.check("%s: the question" % choice, question, (TITLE, "Remove TarviX %s from %s?" % (VERSION, folder)))
            if choice == "Retry":
                wdrive.screenshot("uninstall-question")
            caption, text = answer(d, 6, question) or ("no box", "")
            f.check("%s: the box" % choice, (caption, text.split("\r\n")[:2]),
                    (TITLE, ["TarviX seems to be running: these files are in use:", "tarviX.exe"]))
            f.check("%s: its buttons" % choice, [d.text(ti.BOX, b) for b in (4, 2)], ["&Retry", "Cancel"])
            if choice == "Cancel":
                wdrive.screenshot("uninstall-files-in-use")
                d.click(ti.BOX, 2)
                f.check("Cancel: exit code", finish(d, pid), 7)
                f.check("Cancel: nothing removed", prefix.snapshot(), installed)
            else:
                d.release(held)
                caption, text = answer(d, 4, (caption, text)) or ("no report", "")
                wdrive.screenshot("uninstall-report")
                d.click(ti.BOX, 1)
                report = text.split("\r\n")
                went = "2 shortcuts, 3 folders, the registry value, the entry in the list of installed programs."
                f.check("Retry: the report", (caption, report[0], report[2][:9], report[2][-len(went):]),
                        (TITLE, "TarviX %s was removed from %s." % (VERSION, folder), "Removed: ", went))
                f.check("Retry: exit code", finish(d, pid), 0)
        as_before(f, prefix, before, by)
    ti.remove(BASE)
    f.done()


def two_folders():
    """Two installations in two folders, each with its own entry; removing
    one leaves the other whole, its shortcuts too (they point into it now).
    Then an installation over the other one, whose entry an older version
    wrote: the entry is updated, not doubled, and the removal takes all."""
    f = wdrive.Failures()
    ti.remove(BASE)
    os.makedirs(ti.host(BASE + "\\two"))
    first, second = BASE + "\\two\\A", BASE + "\\two\\B\\NL"
    with wdrive.Driver() as d:
        for folder in (first, second):
            ti.forget(d, folder)  # what an interrupted run may have left
        prefix = Prefix(d)
        by = Bystanders(d, prefix)
        ti.wine("wineboot", "-r")  # as in installed_among_bystanders
        before = prefix.snapshot()
        install(f, d, first)
        install(f, d, second)
        keys = ti.entries_of(first) + ti.entries_of(second)
        f.check("two entries", len(set(keys)), 2)
        for folder in (first, second):
            f.check("entry of " + folder, entry_of(folder), expected_entry(folder))
        kept = prefix.snapshot()

        f.check("first removed: exit code", finish(d, uninstall(d, first, *QUIET)), 0)
        restart(f, prefix.temp)
        now = prefix.snapshot()
        f.check("first removed: files", changes(kept[0], now[0]),
                sorted(p for p in kept[0] if p == first or p.startswith(first + "\\")))
        f.check("first removed: the second's entry", entry_of(second), expected_entry(second))
        f.check("first removed: the second's value", d.regvalue(ti.LOCALES, ti.value_name(second)), (1, 4, b"DLL\0"))
        f.check("first removed: no entry of its own", entry_of(first), None)

        key = ti.entries_of(second)[0]
        ti.wine("reg", "add", "HKCU\\" + UNINSTALL_KEY + "\\" + key, "/v", "DisplayVersion", "/d", "1.04.000", "/f")
        ti.wine("reg", "add", "HKCU\\" + UNINSTALL_KEY + "\\" + key, "/v", "EstimatedSize", "/t", "REG_DWORD",
                "/d", "1", "/f")
        install(f, d, second, shortcuts=False)
        f.check("after the upgrade: one entry", ti.entries_of(second), [key])
        f.check("after the upgrade: its values", entry_of(second), expected_entry(second))

        f.check("second removed: exit code", finish(d, uninstall(d, second, *QUIET)), 0)
        as_before(f, prefix, before, by)
    ti.remove(BASE)
    f.done()


if __name__ == "__main__":
    {"interactive": interactive, "quiet": quiet, "two_folders": two_folders}[sys.argv[1]]()

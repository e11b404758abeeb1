"""What keeps setup.exe and the uninstaller from reporting a success that is
none, on the real programs under Wine: a damaged setup.exe refused, the
entry in the list of installed programs written last and taken back with the
rest, the key of that entry, the question before a newer version is
replaced, and one run of this edition at a time. Every log that these runs
write is read with its format checked (tests/install/test_install.py).

Usage: test_safeguards.py CASE PAYLOAD_FOLDER, CASE one of the functions at
the end. Each case works below C:\\safeguard-tests and removes its folders,
registry values, entries and shortcuts again.
"""
import os
import re
import sys
import zlib

sys.dont_write_bytecode = True  # nothing written into the source tree

sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "driver"))
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "install"))
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "unattended"))
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tools"))
import peimage  # noqa: E402
import test_install as ti  # noqa: E402
import test_unattended as tu  # noqa: E402
import wdrive  # noqa: E402

IDS = ti.IDS
BASE = "C:\\safeguard-tests"
LOGS = "C:\\safeguard-logs"  # outside the folders compared
HERE = os.path.join(wdrive.BUILD_DIR, "tests", "safeguards")
SETUP = tu.SETUP
# The same installer with the version line 9.99.999 (CMakeLists.txt).
SETUP_NEWER = "Z:" + os.path.join(HERE, "setup_newer.exe").replace("/", "\\")
NEWER = "9.99.999"
QUIET = ["/VERYSILENT", "/SUPPRESSMSGBOXES", "/NOICONS"]
ANOTHER_RUN = "another setup or uninstall of TarviX is running"
DAMAGED = "This setup program is damaged: fetch it again."
Driver = tu.Driver


def win(path):
    """A Linux path as Wine's Z: drive names it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(d, exe, *arguments):
    """A program started with exactly these arguments: its exit code."""
    return d.waitexit(d.start(exe, *arguments), 120000)


def install(d, folder, exe=SETUP):
    """An installation without questions or shortcuts; its exit code."""
    return run(d, exe, *QUIET, '/DIR="%s"' % folder)


def state(folder):
    """What an installation consists of: the folder's files with their
    bytes, TarviX's registry value, and the entries of ours that name the
    folder with their values."""
    files = {}
    for name in sorted(ti.listing(folder)):
        if not name.endswith("\\"):
            files[name] = ti.content(folder + "\\" + name)
    return files, ti.reg_query(ti.value_name(folder)), {k: ti.entries()[k] for k in ti.entries_of(folder)}


def forget(d, folder):
    ti.forget(d, folder)
    ti.remove(folder)


def log_of(f, path, program="TarviX setup", mode="/VERYSILENT"):
    """The log's lines after its header, its format checked; the file goes."""
    lines = ti.log_lines(f, path, program, mode)
    os.remove(ti.host(path))
    return lines


def begin():
    """A case's start: its folders empty, its failures none yet."""
    for folder in (BASE, LOGS):
        ti.remove(folder)
        os.makedirs(ti.host(folder))
    return wdrive.Failures()


def end(f):
    for folder in (BASE, LOGS):
        ti.remove(folder)
    f.done()


def put_entry(key, values):
    """An entry under `key` with the values (name: text or number) given."""
    for name, data in values.items():
        kind = "REG_DWORD" if isinstance(data, int) else "REG_SZ"
        ti.wine("reg", "add", "HKCU\\%s\\%s" % (ti.UNINSTALL_KEY, key), "/v", name, "/t", kind, "/d", str(data), "/f")


# ---- a damaged setup.exe -------------------------------------------------------

# One byte changed in one resource of setup.exe: a payload file, the licence
# text, the uninstaller that it carries. The file that the log names for it.
DAMAGES = [("TARVIX_EXE", "tarviX.exe"), (21, "LicencjaTXnl.txt"), ("UNINSTALLER", "uninstall.exe")]


def damaged_copy(resource):
    """A copy of setup.exe with one bit of one byte in the middle of the
    resource flipped, as a bad download or a bad copy leaves it; its Z:
    path. A signed setup.exe is damaged all the same: its signature is not
    what setup checks."""
    with open(ti.SETUP, "rb") as built:
        data = bytearray(built.read())
    found = {k[1]: v for k, v in peimage.resources(peimage.Image(bytes(data))).items() if k[0] == 10}
    at, size = found[resource]
    data[at + size // 2] ^= 0x10
    path = os.path.join(HERE, "setup-damaged-%s.exe" % resource)
    with open(path, "wb") as out:
        out.write(data)
    return win(path)


def damaged():
    """Each damaged copy of setup.exe into a new folder and over an
    installation: exit code 4, nothing made or changed, and the log names
    the damaged file and says that setup must be fetched again. The window
    of an interactive run reports a failed copy."""
    f = begin()
    installed = BASE + "\\installed"
    with Driver() as d:
        f.check("the installation to damage", install(d, installed), 0)
        before = state(installed)
        shown = False
        for resource, file in DAMAGES:
            sub = wdrive.Failures()
            setup = damaged_copy(resource)
            for folder in (BASE + "\\new\\TarviX", installed):
                log = LOGS + "\\damaged.log"
                sub.check("exit code into " + folder, run(d, setup, *QUIET, "/DIR=" + folder, "/LOG=" + log), 4)
                if not shown:
                    print("The log of a damaged setup.exe's run:")
                    with open(ti.host(log), "rb") as out:
                        print(out.read().decode("cp1252"))
                    shown = True
                lines = log_of(sub, log)
                sub.check("the log names the file", damage_lines(lines),
                          [("Check file", file, "damaged: CRC-32 <found> where the build recorded <built>. " + DAMAGED)])
                sub.check("the log's end", lines[-2:], [("Result", folder, ti.COPY_FAILED),
                                                        ("End", "exit code 4", "the installation failed")])
            sub.check("nothing made", os.path.exists(ti.host(BASE + "\\new")), False)
            sub.check("no entry for the new folder", ti.entries_of(BASE + "\\new\\TarviX"), [])
            sub.check("the installation as it was", state(installed), before)
            f.items += ["%s damaged: %s" % (file, item) for item in sub.items]

        # Through the window: the licence is accepted, then the copy fails.
        pid = d.start(damaged_copy("TARVIX_EXE"))
        d.wait(ti.MAIN, 60000)
        d.settext(ti.MAIN, IDS["Form2_Edit1"], BASE + "\\window")
        ti.press_next(d)
        ti.accept_licence(d)
        f.check("the window's report", ti.outcome(d), "failed")
        f.check("M1", ti.lines(d), ti.COPYING + [ti.COPY_FAILED, "Setup failed.", ""])
        d.click(ti.MAIN, IDS["Form2_BtnKoniec"])
        f.check("interactive: exit code", d.waitexit(pid), 4)
        f.check("interactive: nothing made", os.path.exists(ti.host(BASE + "\\window")), False)
        forget(d, installed)
    for resource, file in DAMAGES:
        os.remove(os.path.join(HERE, "setup-damaged-%s.exe" % resource))
    end(f)


def damage_lines(lines):
    """The log's lines about damaged files, the checksums in them as <found>
    and <built>."""
    return [(step, subject, re.sub(r"CRC-32 [0-9A-F]{8} where the build recorded [0-9A-F]{8}",
                                   "CRC-32 <found> where the build recorded <built>", outcome))
            for step, subject, outcome in lines if step == "Check file"]


# ---- the entry as part of the installation --------------------------------------


def legacy_key(folder):
    """The entry's key that earlier editions gave a folder: the CRC-32 of its
    name as typed, in upper case."""
    return "TarviX NL %08X" % zlib.crc32(folder.upper().encode("cp1252"))


def registration():
    """Over an installation, a run whose uninstaller cannot be put in place
    (the earlier one held open) and a run whose entry cannot be written (the
    list of installed programs volatile, the earlier entry under an earlier
    edition's key): exit code 4, the earlier installation whole, its
    registry value as it was and its entry where it was. Then an upgrade
    from the earlier edition's key keeps one entry, under the new key."""
    f = begin()
    folder = BASE + "\\registered"
    log = LOGS + "\\registration.log"
    with Driver() as d:
        f.check("the installation", install(d, folder), 0)
        # Its value as another program left it: it must come back as it was.
        ti.wine("reg", "add", "HKCU\\" + ti.LOCALES, "/v", ti.value_name(folder), "/d", "an earlier value", "/f")
        before = state(folder)

        d.hold(folder + "\\" + ti.UNINSTALLER_NAME)
        code = run(d, SETUP, *QUIET, "/DIR=" + folder, "/LOG=" + log)
        d.release(folder + "\\" + ti.UNINSTALLER_NAME)
        f.check("uninstaller held: exit code", code, 4)
        f.check("uninstaller held: the installation as it was", state(folder), before)
        lines = tu.reasons(log_of(f, log))
        f.check("uninstaller held: the failed move, the value back, the end",
                [line for line in lines if line[1].startswith("%s\\%s ->" % (folder, ti.UNINSTALLER_NAME)) or
                 line[0] in ("Undo", "Result", "End")],
                [("Move file", "%s\\%s -> %s\\%s~old" % (folder, ti.UNINSTALLER_NAME, folder, ti.UNINSTALLER_NAME),
                  "error 32: <message>"),
                 ("Undo", "every move of this run, last first", "moving back"),
                 ("Undo", "HKEY_CURRENT_USER\\%s value %s" % (ti.LOCALES, ti.value_name(folder)), "as it was"),
                 ("Result", folder, ti.COPY_FAILED),
                 ("End", "exit code 4", "the installation failed")])

        # The entry under the key of an earlier edition, in a volatile list.
        key, values = next(iter(before[2].items()))
        earlier = legacy_key(folder)
        d.regvolatile(ti.UNINSTALL_KEY)
        d.regvolatile(ti.UNINSTALL_KEY + "\\" + earlier)
        put_entry(earlier, values)
        earlier_state = state(folder)
        f.check("the earlier edition's entry", list(earlier_state[2]), [earlier])
        code = run(d, SETUP, *QUIET, "/DIR=" + folder, "/LOG=" + log)
        f.check("entry refused: exit code", code, 4)
        f.check("entry refused: the installation as it was", state(folder), earlier_state)
        lines = tu.reasons(log_of(f, log))
        f.check("entry refused: the value written, then the entry refused, all taken back",
                [line[:2] for line in lines if line[0] in ("Write registry value", "Undo", "Result", "End")],
                [("Write registry value", "HKEY_CURRENT_USER\\%s value %s" % (ti.LOCALES, ti.value_name(folder))),
                 ("Write registry value", "HKEY_CURRENT_USER\\%s\\%s value DisplayName" % (ti.UNINSTALL_KEY, key)),
                 ("Undo", "HKEY_CURRENT_USER\\%s value %s" % (ti.LOCALES, ti.value_name(folder))),
                 ("Undo", "every move of this run, last first"),
                 ("Result", folder),
                 ("End", "exit code 4")])
        f.check("entry refused: the message", [line for line in lines if line[0] == "Result"],
                [("Result", folder, ti.REGISTRY_FAILED)])

        # The same earlier entry in a list that takes new keys: one entry.
        d.regdelete(ti.UNINSTALL_KEY)
        put_entry(earlier, values)
        f.check("upgrade: exit code", install(d, folder), 0)
        f.check("upgrade: one entry, under the new key", state(folder)[2], before[2])
        forget(d, folder)
    end(f)


def short_name(folder):
    """The 8.3 form of an existing folder's path, as cmd gives it."""
    script = BASE + "\\short.bat"
    with open(ti.host(script), "w", newline="\r\n") as out:
        out.write('@for %%%%I in ("%s") do @echo %%%%~sI\n' % folder)
    code, text = ti.wine("cmd", "/c", script)
    os.remove(ti.host(script))
    return text.strip()


def detection():
    """The entry's key: in the default folder the product's own, which
    package managers match; in another folder one of its own, the same
    whether its name is written short or long, so that installing by both
    names keeps one entry."""
    f = begin()
    # The default folder as a user might type it.
    default = "c:\\program files\\movra\\CALVORA"
    with Driver() as d:
        forget(d, default)
        f.check("default folder: exit code", install(d, default), 0)
        f.check("default folder: the product's key", list(state(default)[2]), ["TarviX NL"])
        ti.forget(d, default)
        # The folder that setup made, its name as typed (Wine's drive lies on
        # a file system that tells letter cases apart).
        ti.remove("C:\\Program Files\\movra")

        folder = BASE + "\\A Long Folder Name\\TarviX"
        os.makedirs(ti.host(folder))
        short = short_name(folder)
        f.check("a short name of its own", short != folder and "~" in short, True)
        f.check("by its short name: exit code", install(d, short), 0)
        keys = ti.entries_of(short)
        f.check("by its short name: one entry of its own", len(keys) == 1 and keys[0] != "TarviX NL", True)
        f.check("by its long name: exit code", install(d, folder), 0)
        f.check("by its long name: one entry, the same key", ti.entries_of(folder) + ti.entries_of(short), keys)
        f.check("another folder: another key", install(d, BASE + "\\another"), 0)
        f.check("another folder's key", ti.entries_of(BASE + "\\another") in ([], keys), False)
        for installed in (folder, BASE + "\\another"):
            forget(d, installed)
    end(f)


# ---- a newer version installed -------------------------------------------------


def question(folder):
    return "A newer version (%s) of TarviX is installed in %s. Replace it with %s?" % (NEWER, folder, ti.VERSION)


def downgrade():
    """setup.exe over an installation of a newer version: interactively it
    asks; No leaves the window Ready and changes nothing, Yes installs.
    Unattended with /SUPPRESSMSGBOXES the answer is No: exit code 2, the log
    names both versions. The same version again asks nothing."""
    f = begin()
    folder = BASE + "\\newer"
    log = LOGS + "\\downgrade.log"
    with Driver() as d:
        f.check("the newer edition", install(d, folder, SETUP_NEWER), 0)
        newer = state(folder)
        f.check("its entry's version", [v["DisplayVersion"] for v in newer[2].values()], [NEWER])

        pid = d.start(SETUP)
        d.wait(ti.MAIN, 60000)
        d.settext(ti.MAIN, IDS["Form2_Edit1"], folder)
        ready = ti.lines(d)
        for answer in ("No", "Yes"):
            ti.press_next(d)
            ti.accept_licence(d)
            f.check("%s: the question" % answer, ti.message_box(d, question(folder)), ("setup", question(folder)))
            f.check("%s: its buttons" % answer, (d.text(ti.BOX, 6), d.text(ti.BOX, 7)), ("&Yes", "&No"))
            if answer == "No":
                cw, ch, cx, cy, wx, wy, ww, wh = d.client(ti.BOX)
                wdrive.screenshot("safeguards-newer-version", crop=(wx, wy, ww, wh))
                d.click(ti.BOX, 7)
                d.waitgone(ti.BOX)
                f.check("No: M1", ti.lines(d), ready)
                f.check("No: buttons", wdrive.poll(lambda: ti.buttons(d), lambda b: b == ti.READY_BUTTONS, 5),
                        ti.READY_BUTTONS)
                f.check("No: nothing changed", state(folder), newer)
            else:
                d.click(ti.BOX, 6)
                ti.finish_install(f, d)
        d.click(ti.MAIN, IDS["Form2_BtnOK"])
        f.check("Yes: exit code", d.waitexit(pid), 0)
        f.check("Yes: the entry's version", [v["DisplayVersion"] for v in state(folder)[2].values()], [ti.VERSION])
        f.check("the same version again: no question", install(d, folder), 0)

        # No after the question, then the window closed: cancelled.
        f.check("the newer edition again", install(d, folder, SETUP_NEWER), 0)
        pid = d.start(SETUP)
        d.wait(ti.MAIN, 60000)
        d.settext(ti.MAIN, IDS["Form2_Edit1"], folder)
        ti.press_next(d)
        ti.accept_licence(d)
        ti.message_box(d, question(folder))
        d.click(ti.BOX, 7)
        d.waitgone(ti.BOX)
        d.key(ti.MAIN, "esc")
        f.check("No, then Esc: exit code", d.waitexit(pid), 2)

        newer = state(folder)
        f.check("unattended: exit code", run(d, SETUP, *QUIET, "/DIR=" + folder, "/LOG=" + log), 2)
        f.check("unattended: nothing changed", state(folder), newer)
        lines = log_of(f, log)
        f.check("unattended: the log names both versions", lines[4:],
                [("Installed version", folder, "%s, newer than this setup's %s" % (NEWER, ti.VERSION)),
                 ("Message box", question(folder), "No (its default answer, /SUPPRESSMSGBOXES)"),
                 ("End", "exit code 2", "cancelled before anything was installed")])
        forget(d, folder)
    end(f)


# ---- one run at a time ---------------------------------------------------------


def one_at_a_time():
    """While one setup.exe runs (its window open), another setup.exe and the
    uninstaller of an installation each say so and change nothing: exit
    code 1618, unattended and interactively."""
    f = begin()
    installed = BASE + "\\installed"
    log = LOGS + "\\second.log"
    with Driver() as d:
        f.check("the installation", install(d, installed), 0)
        before = state(installed)
        first = d.start(SETUP)
        d.wait(ti.MAIN, 60000)

        f.check("second setup: exit code", run(d, SETUP, *QUIET, "/DIR=" + BASE + "\\second", "/LOG=" + log), 1618)
        f.check("second setup: nothing made", os.path.exists(ti.host(BASE + "\\second")), False)
        f.check("second setup: its log", log_of(f, log),
                [("One run at a time", ti.ONE_RUN[1], ANOTHER_RUN),
                 ("Message box", "Another setup or uninstall of TarviX is running.    Let it finish, then start this "
                                 "one again.", "OK (its default answer, /SUPPRESSMSGBOXES)"),
                 ("End", "exit code 1618", ANOTHER_RUN)])

        f.check("uninstaller: exit code",
                run(d, installed + "\\" + ti.UNINSTALLER_NAME, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/LOG=" + log), 1618)
        f.check("uninstaller: nothing removed", state(installed), before)
        f.check("uninstaller: its log", log_of(f, log, "TarviX uninstall")[-1], ("End", "exit code 1618", ANOTHER_RUN))

        pid = d.start(SETUP)
        f.check("interactive: the box", d.msgbox(60000),
                ("setup", "Another setup or uninstall of TarviX is running.\r\n\r\n"
                          "Let it finish, then start this one again."))
        cw, ch, cx, cy, wx, wy, ww, wh = d.client(ti.BOX)
        wdrive.screenshot("safeguards-another-run", crop=(wx, wy, ww, wh))
        d.click(ti.BOX, 1)
        f.check("interactive: exit code", d.waitexit(pid), 1618)

        d.click(ti.MAIN, IDS["Form2_BtnKoniec"])
        f.check("the first setup's exit code", d.waitexit(first), 2)
        f.check("then the uninstaller runs", run(d, installed + "\\" + ti.UNINSTALLER_NAME, "/VERYSILENT", "/SUPPRESSMSGBOXES"),
                0)
        forget(d, installed)
    end(f)


if __name__ == "__main__":
    {"damaged": damaged, "registration": registration, "detection": detection, "downgrade": downgrade,
     "one_at_a_time": one_at_a_time}[sys.argv[1]]()

"""Uninstall and upgrade touch only what is theirs, on the real setup.exe and
its uninstaller under Wine, started with exact command lines through
tests/driver/wdrive. Each case is a table whose rows share one fixture, and
each row checks the bystanders: what the user and other programs keep
beside the installation.

Usage: test_confine.py CASE PAYLOAD_FOLDER, CASE one of
  records   the uninstaller acts only on a whole record of its own folder;
  setup     an upgrade keeps the user's changes, other products' files and
            the user's file.lst; a killed run is completed; a failed run
            takes its folders away again;
  self      the uninstaller leaves without a shell: names with %VAR% and
            %TEMP% on another drive, and no usable %TEMP% at all.
Every case works below C:\\confine-tests (logs in C:\\confine-logs) and on
drives of its own, and removes them again.
"""
import atexit
import datetime
import hashlib
import os
import random
import shutil
import signal
import sys
import time
import zlib

sys.dont_write_bytecode = True  # nothing written into the source tree

for area in ("driver", "install", "uninstall", "unattended"):
    sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", area))
import test_install as ti  # noqa: E402
import test_unattended as tua  # noqa: E402
import test_uninstall as tu  # noqa: E402
import wdrive  # noqa: E402

BASE = "C:\\confine-tests"
LOGS = "C:\\confine-logs"
QUIET = ["/VERYSILENT", "/SUPPRESSMSGBOXES"]
SETUP = tua.SETUP
SETUP_EARLIER = "Z:" + os.path.abspath(ti.SETUP_EARLIER).replace("/", "\\")
BOX = "class:#32770"
RUN_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Run"
HERE = os.path.join(wdrive.BUILD_DIR, "tests", "confine")


def run(d, exe, *arguments):
    return d.waitexit(d.start(exe, *arguments), 180000)


def install(d, exe, folder, log=None):
    """setup.exe (or the earlier edition's) into `folder`, no shortcuts: its exit code."""
    return run(d, exe, *QUIET, "/NOICONS", '/DIR="%s"' % folder, *(['/LOG="%s"' % log] if log else []))


def uninstaller(folder):
    return folder + "\\" + ti.UNINSTALLER_NAME


def remove(d, folder, log):
    """The uninstaller of `folder`, quietly: its exit code."""
    return tu.finish(d, d.start(uninstaller(folder), *QUIET, '/LOG="%s"' % log))


def new_log(name):
    path = LOGS + "\\" + name + ".log"
    if os.path.exists(ti.host(path)):
        os.remove(ti.host(path))
    return path


def logged(f, path, program="TarviX uninstall", mode="/VERYSILENT"):
    """The lines of a log after its first lines, as (step, subject, outcome),
    its format checked."""
    return ti.log_lines(f, path, program, mode)


def has_line(lines, step, subject_start="", outcome_start=""):
    return any(s == step and subject.startswith(subject_start) and outcome.startswith(outcome_start)
               for s, subject, outcome in lines)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()[:12]


def files(*roots):
    """Every file and folder below C: folders, with a digest of each file."""
    found = {}
    for where in roots:
        root = ti.host(where)
        for here, dirs, names in os.walk(root):
            for name in dirs + names:
                path = os.path.join(here, name)
                key = where + "\\" + os.path.relpath(path, root).replace("/", "\\")
                found[key] = None if os.path.isdir(path) else digest(path)
    return found


def registry():
    """TarviX's Locales values, the list of installed programs and the
    user's Run key: every value, each with its key, as `reg query` lists
    them (a key that is missing and one that is empty alike)."""
    out = []
    for key in ("HKCU\\" + ti.LOCALES, "HKCU\\" + ti.UNINSTALL_KEY, "HKCU\\" + RUN_KEY):
        code, text = ti.wine("reg", "query", key, "/s")
        for line in text.splitlines():
            if line.startswith("HKEY_"):
                key = line.strip()
            elif "    REG_" in line:
                out.append(key + ": " + line.strip())
    return out


def changed(before, after):
    return sorted(p for p in set(before) | set(after) if before.get(p, "gone") != after.get(p, "gone"))


def entry_values(folder):
    keys = ti.entries_of(folder)
    return ti.entries()[keys[0]] if len(keys) == 1 else keys


def start_clean():
    for path in (BASE, LOGS):
        ti.remove(path)
        os.makedirs(ti.host(path))


def write(path, data):
    os.makedirs(os.path.dirname(ti.host(path)), exist_ok=True)
    with open(ti.host(path), "wb") as out:
        out.write(data)


def box_shot(d, name):
    """The message box on the screen: caption and text, its picture kept."""
    caption, text = d.msgbox(60000)
    cw, ch, cx, cy, wx, wy, ww, wh = d.client(BOX)
    wdrive.screenshot(name, crop=(wx, wy, ww, wh))
    return caption, text


# ---- records: faults 1, 2 and 4 ------------------------------------------------

def with_checksum(lines):
    """A record's bytes: the lines, then the end line with their CRC-32."""
    body = "".join(line + "\r\n" for line in lines).encode("cp1252")
    return body + b"end\t%08X\r\n" % (zlib.crc32(body) & 0xFFFFFFFF)


def record_lines(data):
    lines = data.decode("cp1252").split("\r\n")
    assert lines[-2].startswith("end\t") and lines[-1] == "", lines[-2:]
    return lines[:-2]


def crafted(lines, victims, other, other_short, own):
    """Records with a valid checksum that name what is not the installation
    in `own`: (what, lines). The victim file is named with its real size and
    CRC-32, so that it would count as unchanged."""
    victim = victims + "\\important.txt"
    with open(ti.host(victim), "rb") as f:
        data = f.read()
    sized = "\t%08X\t%08X" % (len(data), zlib.crc32(data) & 0xFFFFFFFF)
    program = "\t" + own + "\\TarviX.exe"
    folder_at = next(i for i, line in enumerate(lines) if line.startswith("folder\t"))
    return [
        ("a file above the folder", lines + ["file\t..\\..\\victims\\important.txt" + sized]),
        ("a file by its full path", lines + ["file\t" + victim + sized]),
        ("a file from the drive's root", lines + ["file\t" + victim[2:] + sized]),
        ("a file's stream", lines + ["file\ttarviX.exe:hidden" + sized]),
        ("a folder name with a trailing dot", lines + ["file\t.. .\\important.txt" + sized]),
        ("another value of the user's", lines + ["value\t" + RUN_KEY + "\tUserTool"]),
        ("another folder's Locales value", lines + ["value\t" + ti.LOCALES + "\t" + other + "\\tarviX.exe"]),
        ("another key for the entry", lines + ["entry\t..\\..\\Run"]),
        ("a made folder elsewhere", lines + ["made\t" + victims + "\\empty"]),
        ("a Start-menu group elsewhere", lines + ["group\t" + victims + "\\empty"]),
        ("a shortcut elsewhere", lines + ["link\t" + victim + program]),
        ("a line of no kind that setup writes", lines + ["delete\t" + victim]),
        ("a second folder line", lines + ["folder\t" + other]),
        ("another installation's folder", lines[:folder_at] + ["folder\t" + other] + lines[folder_at + 1:]),
        ("another folder by its short name",
         lines[:folder_at] + ["folder\t" + other_short] + lines[folder_at + 1:]),
    ]


def damaged(data):
    """Records that are not whole: (what, bytes)."""
    body = data[:data.rindex(b"end\t")]
    first = data[:data.index(b"\r\n") + 2]
    noise = random.Random(23).randbytes(600)
    flipped = bytearray(data)
    flipped[len(first) + 3] ^= 0x20
    return [
        ("truncated in the middle", data[:len(data) // 2]),
        ("a valid first line and random bytes", first + noise),
        ("one byte changed", bytes(flipped)),
        ("no end line", body),
    ]


def records():
    """One installation with bystanders around it: a victim file and an
    empty folder of the user's, a value in the user's Run key, another
    installation. For each record in the table, written into the
    installation's folder, the quiet uninstaller exits with 4 and changes
    nothing, and its log says why; two of them once more interactively, for
    the boxes. Then the folder renamed and another installation made in its
    place: its uninstaller refuses, the new one stays whole. Then an
    installation made through the short name of its folder: its uninstaller,
    started by the long name, removes it."""
    f = wdrive.Failures()
    start_clean()
    own = BASE + "\\installations\\CALVORA"
    other = BASE + "\\installation-two\\CALVORA"
    victims = BASE + "\\victims"
    write(victims + "\\important.txt", b"the user's important file")
    os.makedirs(ti.host(victims + "\\empty"))
    with tua.Driver() as d:
        prefix = tu.Prefix(d)
        ti.wine("reg", "add", "HKCU\\" + RUN_KEY, "/v", "UserTool", "/d", victims + "\\tool.exe", "/f")
        for folder in (own, other):
            ti.forget(d, folder)
            f.check("install into " + folder, install(d, SETUP, folder), 0)
        record = ti.host(own + "\\" + ti.RECORD_NAME)
        with open(record, "rb") as r:
            original = r.read()
        lines = record_lines(original)
        before = files(BASE, prefix.temp), registry()
        rows = [(what, with_checksum(body), "refuse record")
                for what, body in crafted(lines, victims, other, d.shortname(other), own)]
        rows += [(what, data, "read record") for what, data in damaged(original)]
        for number, (what, data, step) in enumerate(rows):
            sub = wdrive.Failures()
            write(record_path(own), data)
            log = new_log("record-%d" % number)
            sub.check("exit code", remove(d, own, log), 4)
            write(record_path(own), original)
            sub.check("nothing touched", (changed(before[0], files(BASE, prefix.temp)), registry()), ([], before[1]))
            lines_logged = logged(sub, log)
            if step == "refuse record":
                sub.check("the log says why", has_line(lines_logged, step), True)
            else:
                sub.check("the log says damaged", has_line(lines_logged, step, record_path(own), "damaged"), True)
                sub.check("the log says how to remove by hand", has_line(lines_logged, "remove by hand", own), True)
            f.items += ["%s: %s" % (what, item) for item in sub.items]

        # The same refusals as the user sees them.
        for what, data, start in ((rows[0][0], rows[0][1], "The record %s names what is not the installation"),
                                  (rows[-1][0], rows[-1][1], "The record of the installation, %s, is damaged.")):
            with open(record, "wb") as r:
                r.write(data)
            pid = d.start(uninstaller(own))
            caption, text = box_shot(d, "confine-" + ("refused" if "names" in start else "damaged"))
            f.check(what + ": the box", (caption, text[:len(start % record_path(own))]),
                    (tu.TITLE, start % record_path(own)))
            d.click(BOX, 1)
            f.check(what + ": exit code", tu.finish(d, pid), 4)
            with open(record, "wb") as r:
                r.write(original)
        f.check("nothing touched by the boxes", (changed(before[0], files(BASE, prefix.temp)), registry()),
                ([], before[1]))

        # Fault 1 as found: the folder renamed, TarviX installed again into its name.
        renamed = own + "-old"
        os.rename(ti.host(own), ti.host(renamed))
        ti.forget(d, own)
        f.check("installed again into " + own, install(d, SETUP, own), 0)
        now = files(BASE, prefix.temp), registry()
        log = new_log("renamed")
        f.check("the renamed folder's uninstaller: exit code", remove(d, renamed, log), 4)
        f.check("the renamed folder's uninstaller: nothing touched",
                (changed(now[0], files(BASE, prefix.temp)), registry()), ([], now[1]))
        f.check("the renamed folder's uninstaller: the log says why",
                has_line(logged(f, log), "refuse record", "folder " + own + ": not the folder of this uninstaller"),
                True)

        # Fault 4, the uninstaller's side: one folder, two names.
        long_name = BASE + "\\short-named\\CALVORA"
        os.makedirs(ti.host(long_name))
        short = d.shortname(long_name)
        f.check("a short name to install through", short != long_name, True)
        ti.forget(d, short)
        f.check("install through the short name", install(d, SETUP, short), 0)
        now = files(BASE, prefix.temp), registry()
        log = new_log("short-name")
        f.check("removed by the long name: exit code", remove(d, long_name, log), 0)
        tu.restart(f, prefix.temp)
        f.check("removed by the long name: the folder's files", os.listdir(ti.host(long_name)), [])
        f.check("removed by the long name: its value", d.regvalue(ti.LOCALES, short + "\\tarviX.exe"), None)
        f.check("removed by the long name: its entry", ti.entries_of(short), [])
        f.check("removed by the long name: nothing else",
                [p for p in changed(now[0], files(BASE, prefix.temp)) if not p.startswith(long_name + "\\")], [])
        f.check("the other installations' values", [d.regvalue(ti.LOCALES, ti.value_name(x)) for x in (own, other)],
                [(1, 4, b"DLL\0")] * 2)
        f.check("the user's Run value", d.reg(RUN_KEY, "UserTool"), victims + "\\tool.exe")

        for folder in (own, other, renamed, short):
            ti.forget(d, folder)
        d.regdelete(RUN_KEY, "UserTool")
    for path in (BASE, LOGS):
        ti.remove(path)
    f.done()


def record_path(folder):
    return folder + "\\" + ti.RECORD_NAME


# ---- setup: faults 5, 6, 7 and 9 ------------------------------------------------

def today():
    return datetime.date.today().isoformat()


def payload_bytes(name):
    with open(ti.installed_files()[name], "rb") as f:
        return f.read()


def edited_earlier(f, d, folder):
    """The earlier edition installed into `folder`, then a line added to its
    C64.def by the user: the bytes of that file."""
    ti.forget(d, folder)
    f.check("earlier edition installed into " + folder, install(d, SETUP_EARLIER, folder), 0)
    with open(ti.host(folder + "\\C64.def"), "ab") as out:
        out.write(b"; a line the user added\r\n")
    return ti.content(folder + "\\C64.def")


def user_changes(f, d):
    """Fault 5: the user's edited C64.def survives an upgrade beside the new
    one, and the uninstaller keeps it; a failed upgrade leaves no copy."""
    folder = BASE + "\\upgrade\\CALVORA"
    edited = edited_earlier(f, d, folder)
    log = new_log("upgrade")
    dates = {today()}
    f.check("upgrade: exit code", install(d, SETUP, folder, log), 0)
    dates.add(today())
    copies = [n for n in ti.listing(folder) if n.startswith("C64.def.changed-")]
    kept = copies[0] if len(copies) == 1 else "one copy, not %r" % copies
    f.check("upgrade: the copy's date", kept[len("C64.def.changed-"):] in dates, True)
    f.check("upgrade: the folder", sorted(ti.listing(folder)), sorted(list(ti.installed_files()) + ti.UNINSTALLER + [kept]))
    f.check("upgrade: C64.def is the new one", ti.content(folder + "\\C64.def") == payload_bytes("C64.def"), True)
    f.check("upgrade: the user's C64.def kept", ti.content(folder + "\\" + kept) == edited, True)
    f.check("upgrade: the log says where",
            has_line(logged(f, log, "TarviX setup"), "Keep changed file", "%s\\C64.def -> %s\\%s" % (folder, folder, kept), "ok"), True)
    log = new_log("upgrade-removed")
    f.check("removed: exit code", remove(d, folder, log), 0)
    f.check("removed: the user's copy stays", sorted(ti.listing(folder)), [kept])

    # An upgrade that fails (a folder where the resource library is to be
    # placed) keeps the user's file and makes no copy.
    folder = BASE + "\\failed-upgrade\\CALVORA"
    edited = edited_earlier(f, d, folder)
    os.makedirs(ti.host(folder + "\\tarviX.NL"))
    earlier = files(folder)
    f.check("failed upgrade: exit code", install(d, SETUP, folder), 4)
    f.check("failed upgrade: the folder as it was", changed(earlier, files(folder)), [])
    f.check("failed upgrade: C64.def the user's", ti.content(folder + "\\C64.def") == edited, True)
    ti.forget(d, folder)


def other_products(f, d):
    """Fault 6: another product's uninstall.exe and uninstall.dat and the
    user's file.lst in the folder stay as they are through the install and
    the removal; the entry names TarviX's own uninstaller. A file of one of
    the uninstaller's own names that TarviX did not write stops the install
    before anything is written."""
    folder = BASE + "\\shared\\Tools"
    theirs = {"uninstall.exe": b"another product's uninstaller", "uninstall.dat": b"another product's record",
              "file.lst": b"the user's list"}
    for name, data in theirs.items():
        write(folder + "\\" + name, data)
    other_key = ti.UNINSTALL_KEY + "\\Another product"
    ti.wine("reg", "add", "HKCU\\" + other_key, "/v", "UninstallString", "/d", folder + "\\uninstall.exe", "/f")
    ti.forget(d, folder)
    f.check("shared: exit code", install(d, SETUP, folder), 0)
    f.check("shared: their files", {n: ti.content(folder + "\\" + n) for n in theirs}, theirs)
    f.check("shared: the entry starts TarviX's uninstaller", entry_values(folder).get("UninstallString"),
            '"%s"' % uninstaller(folder))
    f.check("shared: their entry", d.reg(other_key, "UninstallString"), folder + "\\uninstall.exe")
    f.check("shared removed: exit code", remove(d, folder, new_log("shared")), 0)
    f.check("shared removed: their files", sorted(ti.listing(folder)), sorted(theirs))
    f.check("shared removed: their entry", d.reg(other_key, "UninstallString"), folder + "\\uninstall.exe")
    d.regdelete(other_key)

    for number, (name, data) in enumerate(((ti.RECORD_NAME, b"not a record of TarviX's"),
                                           (ti.UNINSTALLER_NAME, b"another product's program"))):
        folder = BASE + "\\taken-%d\\Tools" % number
        write(folder + "\\" + name, data)
        ti.forget(d, folder)
        before = files(folder)
        log = new_log("taken-%d" % number)
        if number == 0:
            f.check(name + " taken: exit code", install(d, SETUP, folder, log), 4)
        else:
            # /SILENT without /SUPPRESSMSGBOXES: the box as the user sees it.
            pid = d.start(SETUP, "/SILENT", "/NOICONS", '/DIR="%s"' % folder, '/LOG="%s"' % log)
            caption, text = box_shot(d, "confine-name-taken")
            f.check(name + " taken: the box", (caption, text),
                    ("Error", "The folder holds %s\\%s, which TarviX did not write. Setup replaces no such file: "
                              "choose another folder, or move that file away." % (folder, name)))
            d.click(BOX, 1)
            f.check(name + " taken: exit code", d.waitexit(pid, 60000), 4)
        f.check(name + " taken: the folder", changed(before, files(folder)), [])
        f.check(name + " taken: no value", d.regvalue(ti.LOCALES, ti.value_name(folder)), None)
        f.check(name + " taken: no entry", ti.entries_of(folder), [])
        f.check(name + " taken: the log says why",
                has_line(logged(f, log, "TarviX setup", "/VERYSILENT" if number == 0 else "/SILENT"), "Uninstaller's name", folder + "\\" + name, "taken by a file"), True)


def between_the_renames(d, folder):
    """What an upgrade killed between its two renames leaves: every new file
    placed, each earlier one aside (~old), the resource library renamed but
    not the event-text library; and a staged file (~new) of a run killed
    still earlier."""
    placed = [e for e in ti.manifest_entries() if e.lower() != "file.lst"]
    for entry in placed:
        path = ti.host(folder + "\\" + entry)
        if entry.lower() not in ti.RENAMED:
            os.rename(path, path + "~old")
        source = os.path.join(wdrive.DIST_DIR, "TovrelX.dll") if entry.lower() == "tovrelx.nl" else \
            os.path.join(ti.PAYLOAD, entry)
        shutil.copy(source, path)
    for name in ("tarviX.dll", "TovrelX.dll"):
        os.rename(ti.host(folder + "\\" + name), ti.host(folder + "\\" + name) + "~old")
    os.rename(ti.host(folder + "\\tarviX.NL"), ti.host(folder + "\\tarviX.dll"))
    write(folder + "\\C64.def~new", b"half a file")


def kill_when(name):
    """setup.exe over the folder, killed (its Linux process, at once) as
    soon as `name` appears in it: the commit's moves take milliseconds."""
    def kill(d, folder):
        watched = ti.host(folder + "\\" + name)
        setup = wdrive.start(ti.SETUP, *QUIET, "/NOICONS", "/DIR=" + folder)
        deadline = time.monotonic() + 60
        while not os.path.exists(watched) and setup.poll() is None and time.monotonic() < deadline:
            pass
        setup.send_signal(signal.SIGKILL)
        setup.wait()
        print("killed when %s appeared, leaving: %s" % (name, sorted(n for n in ti.listing(folder) if "~" in n)))
    return kill


# How the earlier run ended: the state it leaves is made as it would be,
# or setup.exe is killed for real at a moment that it shows in the folder
# (where it then stands varies from run to run: every state must do).
KILLS = [
    ("killed between the two renames", between_the_renames),
    ("killed while writing the files", kill_when("C64.def~new")),
    ("killed while putting them in place", kill_when("tarviX.exe~old")),
]


def killed(f, d):
    """Fault 7: after an upgrade that was killed, the next run completes
    the installation with no left-overs, TarviX starts from it, and its
    uninstaller then removes the folder whole."""
    for number, (what, kill) in enumerate(KILLS):
        sub = wdrive.Failures()
        folder = BASE + "\\killed-%d\\CALVORA" % number
        ti.forget(d, folder)
        sub.check("earlier edition installed", install(d, SETUP_EARLIER, folder), 0)
        kill(d, folder)
        log = new_log("killed-%d" % number)
        sub.check("the next run: exit code", install(d, SETUP, folder, log), 0)
        ti.check_upgrade(sub, folder, "newer")
        if kill == between_the_renames:
            lines = logged(sub, log, "TarviX setup")
            sub.check("the event-text library put back first",
                      has_line(lines, "Restore left-over", folder + "\\TovrelX.dll~old -> "), True)
            sub.check("the staged left-over gone", has_line(lines, "Remove left-over", folder + "\\C64.def~new"), True)
        sub.check("removed after it: exit code", remove(d, folder, new_log("killed-removed-%d" % number)), 0)
        sub.check("removed after it: the folder gone", os.path.exists(ti.host(BASE + "\\killed-%d" % number)), False)
        f.items += ["%s: %s" % (what, item) for item in sub.items]


def failed_install(f, d):
    """Fault 9: a run that fails takes away the folders it made: after a
    folder name that cannot be created, and after a full disk (a small
    tmpfs as drive V:, as root)."""
    bad = BASE + "\\H1\\H2\\bad<name"
    f.check("invalid name: exit code", install(d, SETUP, bad), 4)
    f.check("invalid name: no folder made", os.path.exists(ti.host(BASE + "\\H1")), False)
    if os.getuid() != 0:
        print("full disk not tried: mounting a tmpfs needs root")
        return
    drive = ti.SmallDrive(HERE, "v")
    if not drive.make(512 * 1024):
        print("full disk not tried: this machine does not let root mount a tmpfs")
        return
    folder = "V:\\NEW\\CALVORA"
    ti.forget(d, folder)
    f.check("full disk: exit code", install(d, SETUP, folder), 4)
    f.check("full disk: nothing left on the drive", os.listdir(drive.mount), [])
    ti.forget(d, folder)  # the value is written whatever the copying gave
    drive.remove()


def setup():
    f = wdrive.Failures()
    start_clean()
    with tua.Driver() as d:
        prefix = tu.Prefix(d)
        before = registry()
        user_changes(f, d)
        other_products(f, d)
        killed(f, d)
        failed_install(f, d)
        tu.restart(f, prefix.temp)
        f.check("the registry as before", registry(), before)
    for path in (BASE, LOGS):
        ti.remove(path)
    f.done()


# ---- self: fault 8 ----------------------------------------------------------------

def self_removal():
    """Fault 8: no shell sees the uninstaller's paths. A folder whose name
    holds %OS%, with %TEMP% on another drive: everything goes, the
    uninstaller's file too, and the folder that %OS% would expand to keeps
    its files. With no usable %TEMP%: everything but the uninstaller goes,
    the report says so (exit code 3), and the file goes at the next start
    of Windows."""
    f = wdrive.Failures()
    start_clean()
    temp_drive = os.path.join(HERE, "temp-drive")
    link = os.path.join(ti.PREFIX, "dosdevices", "s:")
    shutil.rmtree(temp_drive, ignore_errors=True)
    os.makedirs(os.path.join(temp_drive, "temp"))
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(temp_drive, link)
    atexit.register(lambda: os.path.lexists(link) and os.remove(link))
    folder = BASE + "\\P %OS% Q\\CALVORA"
    expanded = BASE + "\\P Windows_NT Q\\CALVORA"
    bystanders = {uninstaller(expanded): b"a bystander of the same name", expanded + "\\notes.txt": b"notes"}
    for path, data in bystanders.items():
        write(path, data)
    with tua.Driver() as d:
        prefix = tu.Prefix(d)
        for name in ("TEMP", "TMP"):
            d.setenv(name, "S:\\temp")
        ti.forget(d, folder)
        # /DIR has its variables expanded: the name comes through one that
        # holds the percent sign.
        d.setenv("PERCENT", "%")
        f.check("%OS%: installed", install(d, SETUP, folder.replace("%", "%PERCENT%")), 0)
        f.check("%OS%: removed", remove(d, folder, new_log("os-variable")), 0)
        f.check("%OS%: the folders that setup made are gone", os.path.exists(ti.host(BASE + "\\P %OS% Q")), False)
        f.check("%OS%: the bystanders", {p: ti.content(p) for p in bystanders}, bystanders)
        tu.restart(f, "S:\\temp")
        f.check("%OS%: the temporary folder empty after a restart", os.listdir(os.path.join(temp_drive, "temp")), [])

        for name in ("TEMP", "TMP"):
            d.setenv(name, "Q:\\no-such-drive")
        folder = BASE + "\\no-temp\\CALVORA"
        ti.forget(d, folder)
        f.check("no %TEMP%: installed", install(d, SETUP, folder), 0)
        log = new_log("no-temp")
        pid = d.start(uninstaller(folder), '/LOG="%s"' % log)
        caption, text = d.msgbox(60000)
        f.check("no %TEMP%: the question", (caption, text.startswith("Remove TarviX")), (tu.TITLE, True))
        d.click(BOX, 6)
        d.waitgone(BOX)
        caption, text = box_shot(d, "confine-no-temp")
        report = text.split("\r\n")
        f.check("no %TEMP%: the report", (caption, report[0], report[-2:]),
                (tu.TITLE, "TarviX %s was removed from %s, all but its uninstaller." % (tu.VERSION, folder),
                 ["Left: " + uninstaller(folder),
                  "There is no usable %TEMP% to run the uninstaller from, and a program cannot delete itself while "
                  "it runs. Delete it by hand, or restart Windows."]))
        d.click(BOX, 1)
        f.check("no %TEMP%: exit code", tu.finish(d, pid), 3)
        f.check("no %TEMP%: what is left", sorted(ti.listing(folder)), [ti.UNINSTALLER_NAME])
        f.check("no %TEMP%: no value, no entry", (d.regvalue(ti.LOCALES, ti.value_name(folder)),
                                                 ti.entries_of(folder)), (None, []))
        f.check("no %TEMP%: left for the next start", tu.pending_deletions(),
                [uninstaller(folder), folder, BASE + "\\no-temp"])
        ti.wine("wineboot", "-r")
        f.check("no %TEMP%: gone after a restart", os.path.exists(ti.host(BASE + "\\no-temp")), False)
    os.remove(link)
    shutil.rmtree(temp_drive, ignore_errors=True)
    for path in (BASE, LOGS):
        ti.remove(path)
    f.done()


if __name__ == "__main__":
    {"records": records, "setup": setup, "self": self_removal}[sys.argv[1]]()

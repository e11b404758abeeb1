"""setup.exe started with switches, as a deployment tool starts it.

Usage: test_unattended.py CASE PAYLOAD_FOLDER, with CASE one of verysilent,
silent, refused, failures, interactive (the functions of the same names).
Command lines reach setup.exe exactly as written here: wdrive starts it
with CreateProcess (wine itself would quote the arguments anew). Every case
works below C:\\unattended-tests and removes its folders, registry values
and shortcuts again.
"""
import glob
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "driver"))
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "install"))
import test_install as installation  # noqa: E402
import wdrive  # noqa: E402

IDS = wdrive.control_ids()
MAIN = "class:TForm2"
LICENCE = "class:TFormLicencjaNL"
BOX = "class:#32770"
SETUP = "Z:" + os.path.abspath(installation.SETUP).replace("/", "\\")
BASE = "C:\\unattended-tests"
SHELL_FOLDERS = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"
host, fresh, remove, value_name = installation.host, installation.fresh, installation.remove, installation.value_name
LOCALES = installation.LOCALES

TIME = installation.LOG_TIME
# The lines that open every log: the program, the command line, Windows,
# the user, the scope.
HEADER = installation.LOG_HEADER
ONE_RUN = installation.ONE_RUN


class Driver(wdrive.Driver):
    """The driver, and setup.exe started with exactly the arguments given; a
    setup that still runs when the case ends (it failed half-way) is ended."""

    def __init__(self):
        super().__init__()
        self.started = []

    def start(self, path, *arguments):
        pid = super().start(path, *arguments)
        self.started.append(pid)
        return pid

    def close(self):
        for pid in self.started:
            try:
                self.kill(pid)
            except (wdrive.DriverError, OSError):
                pass
        super().close()


def run(d, *arguments, timeout=120000):
    """setup.exe with exactly these arguments: its exit code."""
    return d.waitexit(d.start(SETUP, *arguments), timeout)


def log_lines(f, path, mode="/VERYSILENT", scope=None):
    """The log's lines after its header as (step, subject, outcome); each
    line's fields and time checked, and the header's lines (its scope line
    as (folder, outcome) when `scope` is given)."""
    return installation.log_lines(f, path, "TarviX setup", mode, scope)


def default_scope(folder):
    """The scope line of an administrator's run that names no scope, for an
    installation into `folder`."""
    return (folder, "per user (no switch names one)")


def links():
    """The two shortcuts' C: paths: on the desktop and in the Start menu's group."""
    with Driver() as d:
        desktop = d.reg(SHELL_FOLDERS, "Desktop")
        programs = d.reg(SHELL_FOLDERS, "Programs")
    return [desktop + "\\TarviX.lnk", programs + "\\Movra\\TarviX.lnk"]


def remove_links():
    for link in links():
        if os.path.exists(host(link)):
            os.remove(host(link))


def installation_lines(folder, exit_code=0, shortcuts=()):
    """The log of a whole installation into a folder that had to be made:
    every file written beside its name, then moved into place, then the two
    language files renamed."""
    entries = installation.manifest_entries()
    path = lambda entry: folder + "\\" + entry
    written = entries + installation.UNINSTALLER
    keys = installation.entries_of(folder)
    return ([ONE_RUN,
             ("Read manifest", "file_lst", "version 1.05.001"),
             ("Licence agreement", "", "accepted: unattended run"),
             ("Check setup", SETUP, "ok: every file as built"),
             ("Create folder", folder, "ok")] +
            [("Write file", path(e) + "~new", "ok") for e in written] +
            [("Move file", "%s~new -> %s" % (path(e), path(e)), "ok") for e in written if e.lower() != "file.lst"] +
            [("Move file", "%s -> %s" % (path("tarviX.nl"), path("tarviX.dll")), "ok"),
             ("Move file", "%s -> %s" % (path("TovrelX.nl"), path("TovrelX.dll")), "ok"),
             ("Write registry value", "HKEY_CURRENT_USER\\%s value %s" % (LOCALES, value_name(folder)), "ok: DLL"),
             ("Write entry", "HKEY_CURRENT_USER\\%s\\%s" % (installation.UNINSTALL_KEY, keys[0] if keys else "?"),
              "ok")] +
            [("Save shortcut", link, "ok") for link in shortcuts] +
            [("Result", folder, "TARVIX installed successfully."),
             ("End", "exit code %d" % exit_code, "installed")])


def temp_logs():
    """The unnamed logs in the user's temporary folder (Wine's: C:\\users\\NAME\\Temp)."""
    drive_c = host("C:\\")
    return set(glob.glob(os.path.join(drive_c, "users", "*", "Temp", "TarviX setup *.log")) +
               glob.glob(os.path.join(drive_c, "users", "*", "AppData", "Local", "Temp", "TarviX setup *.log")))


def verysilent():
    """A whole installation with nothing shown into a new folder three levels
    down (a name with a space), the log where /LOG says; then the same again
    over it with /NOICONS and the log in %TEMP%."""
    f = wdrive.Failures()
    remove(BASE)
    folder = BASE + "\\Movra CALVORA\\TarviX\\NL"
    log = BASE + "\\logs\\setup run.log"
    fresh(BASE + "\\logs")
    remove_links()
    with Driver() as d:
        pid = d.start(SETUP, "/VERYSILENT", "/SuppressMsgBoxes", '/DIR="%s"' % folder, '/log="%s"' % log)
        seen = set()
        while True:
            seen.add(shown(d, MAIN))
            try:
                code = d.waitexit(pid, 200)
                break
            except wdrive.DriverError:
                continue
        f.check("exit code", code, 0)
        f.check("the main window never shown", True in seen, False)
        installation.check_installed(f, folder)
        f.check("registry value", d.regvalue(LOCALES, value_name(folder)), (1, 4, b"DLL\0"))
        made = links()
        f.check("both shortcuts", [os.path.exists(host(link)) for link in made], [True, True])
        f.check("the command line in the log", installation.log_header(log)[1],
                ("Command line", '"%s" /VERYSILENT /SuppressMsgBoxes /DIR="%s" /log="%s"' % (SETUP, folder, log),
                 "/VERYSILENT"))
        f.check("log", log_lines(f, log, scope=default_scope(folder)), installation_lines(folder, 0, made))

        remove_links()
        before = temp_logs()
        f.check("over the earlier installation, /NOICONS",
                run(d, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/NOICONS", '"/DIR=%s"' % folder, "/LOG"), 0)
        installation.check_installed(f, folder)
        f.check("no shortcuts", [os.path.exists(host(link)) for link in made], [False, False])
        new = sorted(temp_logs() - before)
        f.check("one new log in %TEMP%", len(new), 1)
        for path in new:
            steps = log_lines(f, "C:\\" + os.path.relpath(path, host("C:\\")).replace("/", "\\"))
            f.check("the folder was there", [s for s in steps if s[0] == "Target folder"],
                    [("Target folder", folder, "exists")])
            f.check("no shortcut in that log", [s for s in steps if s[0] == "Save shortcut"], [])
            f.check("its end", steps[-2:], [("Result", folder, "TARVIX installed successfully."),
                                            ("End", "exit code 0", "installed")])
            os.remove(path)
        installation.forget(d, folder)

        # Showing nothing, setup needs no display: a deployment agent may
        # start it where there is none. Making no shortcut either, it loads
        # none of the libraries that it binds at their first call.
        bare = BASE + "\\no-display"
        code, loaded = without_display(SETUP, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/NOICONS", "/DIR=" + bare)
        f.check("with no display: exit code", code, 0)
        f.check("with no display: the trace names the libraries it loaded", "kernel32.dll" in loaded, True)
        f.check("with no display: window, drawing, common-control, component-object or shell libraries loaded",
                sorted(loaded & LATE_LIBRARIES), [])
        installation.check_installed(f, bare)
        installation.forget(d, bare)
    remove(BASE)
    f.done()


# The libraries that setup loads only at the first call of one of their
# functions (installer/DelayLoad.cpp).
LATE_LIBRARIES = {"user32.dll", "gdi32.dll", "comctl32.dll", "ole32.dll", "oleaut32.dll", "shell32.dll"}
LOADED = re.compile(r'^([0-9a-f]+):[0-9a-f]+:trace:loaddll:\w+ Loaded L"([^"]*)"')


def without_display(program, *arguments):
    """A Windows program's exit code, run with no X display to draw on (the
    one it is given has no server), and the names of the DLLs that its
    process loaded, from Wine's trace of them."""
    env = dict(wdrive.wine_environment(), DISPLAY=":65535", WINEDEBUG="+pid,+loaddll")
    env.pop("WAYLAND_DISPLAY", None)
    run = subprocess.run(["wine", program] + list(arguments), env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    loads = [m.groups() for m in map(LOADED.match, run.stderr.decode("utf-8", "replace").splitlines()) if m]
    name = lambda path: path.split("\\")[-1].lower()
    # Wine's own processes, started with the first program, are traced too.
    process = next((pid for pid, path in loads if name(path) == name(program)), None)
    return run.returncode, {name(path) for pid, path in loads if pid == process}


def shown(d, window):
    """Whether the window is visible; None when there is none. No message
    is sent to it: setup takes none while it installs."""
    try:
        return d.visible(window)
    except wdrive.DriverError:
        return None


def silent():
    """/SILENT: the main window shows the install and is gone at the end."""
    f = wdrive.Failures()
    remove(BASE)
    folder = BASE + "\\silent"
    with Driver() as d:
        pid = d.start(SETUP, "/SILENT", "/NOICONS", "/DIR=" + folder)
        visible = wdrive.poll(lambda: shown(d, MAIN), bool, 60)
        f.check("main window seen during the run", visible, True)
        # For review only: Wine puts a busy program's drawing on the screen
        # now and then, so the shot may show the window still empty.
        try:
            cw, ch, cx, cy, wx, wy, ww, wh = d.client(MAIN)
            wdrive.screenshot("unattended-silent", crop=(wx, wy, ww, wh))
        except wdrive.DriverError:
            pass
        f.check("exit code", d.waitexit(pid, 120000), 0)
        f.check("main window after the end", shown(d, MAIN), None)
        installation.check_installed(f, folder)
        installation.forget(d, folder)
    remove(BASE)
    f.done()


# Command lines that setup refuses before it does anything: the arguments
# after the log's, and the fault that the log names. A folder that the run
# would make is given each time, and none is made.
NEVER = BASE + "\\never"
REFUSED = [
    (["/VERYSILENT", "/DIR=" + NEVER, "/FOO"], "Unknown switch: /FOO"),
    (["/VERYSILENT", "/DIR=" + NEVER, "-SILENT"], "Unknown switch: -SILENT"),
    (["/VERYSILENT", "/DIR="], "Malformed switch: /DIR="),
    (["/VERYSILENT", '/DIR="C:\\unattended-tests\\never'], 'Malformed switch: /DIR="C:\\unattended-tests\\never'),
    (["/VERYSILENT", "/DIR=" + NEVER + "\\" + "x" * 250],
     "Malformed switch: /DIR=%s\\%s is no folder that setup can take (too long, or outside the code page)" % (NEVER, "x" * 250)),
    (["/VERYSILENT", "/NOICONS=1", "/DIR=" + NEVER], "Malformed switch: /NOICONS=1"),
]


def refused():
    """A bad command line: exit code 1, nothing written but the log; with
    /SUPPRESSMSGBOXES no box, without it the help box. /HELP likewise."""
    f = wdrive.Failures()
    remove(BASE)
    log = BASE + "\\refused.log"
    fresh(BASE)
    with Driver() as d:
        for arguments, fault in REFUSED:
            sub = wdrive.Failures()
            sub.check("exit code", run(d, "/SUPPRESSMSGBOXES", "/LOG=" + log, *arguments), 1)
            sub.check("nothing made", os.path.exists(host(NEVER)), False)
            sub.check("no registry value", d.regvalue(LOCALES, value_name(NEVER)), None)
            sub.check("log", log_lines(sub, log, "/VERYSILENT" if "/VERYSILENT" in arguments else "interactive"),
                      [("Command line", " ".join(["/SUPPRESSMSGBOXES", "/LOG=" + log] + arguments), fault),
                       ("Message box", "the switches and exit codes", "not shown (/SUPPRESSMSGBOXES)"),
                       ("End", "exit code 1", "setup could not start")])
            sub.check("no scope decided for it", installation.log_header(log)[4][2], "not decided")
            os.remove(host(log))
            f.items += ["%s: %s" % (" ".join(arguments)[:60], item) for item in sub.items]

        f.check("a log that cannot be written", run(d, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/DIR=" + NEVER,
                                                    "/LOG=Q:\\x\\setup.log"), 1)
        f.check("nothing made for it", os.path.exists(host(NEVER)), False)

        # Only where someone may answer it: an unattended run shows none.
        for arguments, caption, start in ((["/dir=" + NEVER, "/Silentt"], "setup",
                                           "Unknown switch: /Silentt\r\n\r\nUsage: setup [switches]\r\n"),
                                          (["/?"], "setup", "Usage: setup [switches]\r\n")):
            pid = d.start(SETUP, *arguments)
            got_caption, text = d.msgbox(60000)
            f.check("help box caption", got_caption, caption)
            f.check("help box text", text[:len(start)], start)
            f.check("help box lists the exit codes", text.endswith("\r\n7  files in use, and Cancel\r\n"
                                                                   "1618  another setup is running"), True)
            if arguments == ["/?"]:
                cw, ch, cx, cy, wx, wy, ww, wh = d.client(BOX)
                wdrive.screenshot("unattended-help", crop=(wx, wy, ww, wh))
            d.click(BOX, 1)
            f.check("exit code after the help box", d.waitexit(pid), 1)
            f.check("nothing made", os.path.exists(host(NEVER)), False)
    remove(BASE)
    f.done()


def failures():
    """A file in use: exit code 7, nothing written, the log naming the file;
    a folder that cannot be created: exit code 4 and the system's reason."""
    f = wdrive.Failures()
    remove(BASE)
    log = BASE + "\\failed.log"
    with Driver() as d:
        # A file held open, as a running TarviX holds its executable.
        folder = fresh(BASE + "\\in-use")
        held = folder + "\\tarviX.exe"
        d.hold(held)
        code = run(d, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/NOICONS", "/DIR=" + folder, "/LOG=" + log)
        d.release(held)
        f.check("file in use: exit code", code, 7)
        lines = reasons(log_lines(f, log))
        f.check("file in use: the file, the box's default answer, the end", lines[5:],
                [("File in use", held, "error 32: <message>"),
                 ("Message box", "These files are in use by another program:    %s    Close TarviX and its help, "
                                 "then press Retry." % held, "Cancel (its default answer, /SUPPRESSMSGBOXES)"),
                 ("End", "exit code 7", "files in use, and the answer was Cancel")])
        f.check("file in use: nothing written", sorted(installation.listing(folder)), ["tarviX.exe"])
        f.check("file in use: no registry value", d.regvalue(LOCALES, value_name(folder)), None)
        print("The log of a run that found a file in use:")
        with open(host(log), "rb") as out:
            print(out.read().decode("cp1252"))
        os.remove(host(log))

        # A folder that cannot be created: a drive that does not exist.
        code = run(d, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/DIR=Q:\\TarviX", "/LOG=" + log)
        f.check("no drive: exit code", code, 4)
        f.check("no drive: log", reasons(log_lines(f, log)[2:]),
                [("Licence agreement", "", "accepted: unattended run"),
                 ("Check setup", SETUP, "ok: every file as built"),
                 ("Create folder", "Q:\\TarviX", "error 2: <message>"),
                 ("Message box", "Unable to create folder: Q:\\TarviX.  Chose another one.",
                  "OK (its default answer, /SUPPRESSMSGBOXES)"),
                 ("End", "exit code 4", "the installation failed")])
        f.check("no drive: no registry value", d.regvalue(LOCALES, value_name("Q:\\TarviX")), None)
    remove(BASE)
    f.done()


def reasons(lines):
    """Log lines with each failure's words as <message> once they are there:
    the system's words differ between Windows versions and Wine."""
    return [(step, subject, re.sub(r"^(error \d+): .+$", r"\1: <message>", outcome)) for step, subject, outcome in lines]


def interactive():
    """The interactive run's exit codes: cancelled in Ready after a declined
    licence (2), and a folder that could not be created (4); the log of an
    interactive run."""
    f = wdrive.Failures()
    remove(BASE)
    log = BASE + "\\interactive.log"
    fresh(BASE)
    with Driver() as d:
        pid = d.start(SETUP, "/LOG=" + log)
        d.wait(MAIN, 60000)
        d.click(MAIN, IDS["Form2_BtnDalej"])
        d.wait(LICENCE)
        d.click(LICENCE, IDS["Licence_BitBtn2"])
        d.waitgone(LICENCE)
        d.close_window(MAIN)
        f.check("declined, then closed: exit code", d.waitexit(pid), 2)
        f.check("its log", log_lines(f, log, "interactive", default_scope(installation.DEFAULT_FOLDER)),
                [ONE_RUN,
                 ("Read manifest", "file_lst", "version 1.05.001"),
                 ("Licence agreement", "", "declined"),
                 ("End", "exit code 2", "cancelled before anything was installed")])

        pid = d.start(SETUP)
        d.wait(MAIN, 60000)
        d.settext(MAIN, IDS["Form2_Edit1"], "Q:\\TarviX")
        d.click(MAIN, IDS["Form2_BtnDalej"])
        d.wait(LICENCE)
        installation.accept_licence(d)
        f.check("the error box", d.msgbox()[0], "Error")
        d.click(BOX, 1)
        d.waitgone(BOX)
        d.key(MAIN, "esc")
        f.check("no folder, then Esc: exit code", d.waitexit(pid), 4)
    remove(BASE)
    f.done()


if __name__ == "__main__":
    {"verysilent": verysilent, "silent": silent, "refused": refused, "failures": failures,
     "interactive": interactive}[sys.argv[1]]()

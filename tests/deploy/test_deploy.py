"""Deploying across a fleet, on the real setup.exe and uninstaller under Wine:
installations for every user and for one, as a package manager and a
distribution system start them, and the command lines that they pass.

Usage: test_deploy.py CASE PAYLOAD_FOLDER, CASE one of machine, user, lines
(the functions of the same names). Command lines reach the programs exactly
as written here (tests/driver/wdrive starts them with CreateProcess). Wine
runs every program as an administrator: the cases for the other accounts
are the table of tests/deploy/scope_test.cpp. Each case leaves the prefix's
lists of programs, keys of the machine and shortcut folders as it found
them; its own files lie below C:\\deploy-tests.
"""
import hashlib
import os
import shlex
import shutil
import subprocess
import sys

import yaml

sys.dont_write_bytecode = True  # nothing written into the source tree

sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "driver"))
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "install"))
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "unattended"))
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "uninstall"))
import test_install as ti  # noqa: E402
import test_unattended as tu  # noqa: E402
import test_uninstall as tun  # noqa: E402
import wdrive  # noqa: E402

BASE = "C:\\deploy-tests"
HERE = os.path.join(wdrive.BUILD_DIR, "tests", "deploy")
MACHINE_FOLDER = ti.DEFAULT_FOLDER
UNINSTALL = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
COMPONENTS = "SOFTWARE\\Microsoft\\Active Setup\\Installed Components"
SHELL_FOLDERS = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"
# Every key that an installation for every user or for one may touch.
LOCALES_KEY = "HKLM\\" + ti.LOCALES
KEYS = ["HKLM\\" + UNINSTALL, "HKLM\\SOFTWARE\\Borland", "HKLM\\" + COMPONENTS, "HKCU\\" + UNINSTALL,
        "HKCU\\SOFTWARE\\Borland"]
# What deployment tools add to an installer's line; accepted, changing nothing.
NOT_USED = ["/NORESTART", "/NOCANCEL", "/SP-", "/CLOSEAPPLICATIONS", "/NOCLOSEAPPLICATIONS", "/FORCECLOSEAPPLICATIONS",
            "/RESTARTAPPLICATIONS", "/NORESTARTAPPLICATIONS", "/LANG=nl", "/RESTARTEXITCODE=3010"]


def reg_lines(key):
    """A key with everything below it as `reg query /s` lists it; [] when
    it is missing."""
    code, text = ti.wine("reg", "query", key, "/s")
    return [line.rstrip() for line in text.splitlines() if line.strip()] if code == 0 else []


def reg_values(key):
    """{name: data} of one key, DWORDs as numbers; None when it is missing."""
    code, text = ti.wine("reg", "query", key)
    if code != 0:
        return None
    found = {}
    for line in text.splitlines():
        cells = line.strip().split("    ")
        if len(cells) == 3 and not line.startswith("HKEY_"):
            found[cells[0]] = int(cells[2], 16) if cells[1] == "REG_DWORD" else cells[2]
    return found


def reg_entries(root):
    """{key: values} of the entries in a list of installed programs ("HKLM"
    or "HKCU")."""
    found = {}
    for line in reg_lines(root + "\\" + UNINSTALL):
        if line.startswith("HKEY_") and line.count("\\") == UNINSTALL.count("\\") + 2:
            key = line.rsplit("\\", 1)[1]
            found[key] = reg_values(root + "\\" + UNINSTALL + "\\" + key)
    return found


def entries_of(root, folder):
    """{key: values} of the entries in a list of installed programs whose
    InstallLocation is `folder`."""
    return {key: values for key, values in reg_entries(root).items() if values.get("InstallLocation") == folder}


def machine_folder(name):
    code, out = ti.wine("reg", "query", "HKLM\\" + SHELL_FOLDERS, "/v", name)
    return next(line.strip().split("    ")[2] for line in out.splitlines() if line.strip().startswith(name + "  "))


def expand(text):
    """A text with the prefix's environment variables, as cmd expands them
    (wine quotes an argument with spaces, and echo keeps the quotes)."""
    return ti.wine("cmd", "/c", "echo", text)[1].strip().strip('"')


def run_command(line):
    """A command line as Windows runs an Active Setup component's: the
    program and its arguments, no shell. wine passes them on as the same
    arguments (it quotes them anew); the output goes into a file. Its exit
    code."""
    arguments = [a.strip('"') for a in shlex.split(line, posix=False)]
    return ti.wine(*arguments)[0]


class Places:
    """The shortcut folders of the user and of all users."""

    def __init__(self, d):
        self.user = {"desktop": d.reg(SHELL_FOLDERS, "Desktop"), "programs": d.reg(SHELL_FOLDERS, "Programs")}
        self.machine = {"desktop": machine_folder("Common Desktop"), "programs": machine_folder("Common Programs")}
        # Where an installation for one user goes by default.
        self.local = expand("%LOCALAPPDATA%") + "\\Programs"

    def links(self, scope):
        """Where the two shortcuts of an installation of `scope` go."""
        where = self.machine if scope == "machine" else self.user
        return [where["desktop"] + "\\TarviX.lnk", where["programs"] + "\\Movra\\TarviX.lnk"]

    def targets(self, scope):
        """What each of those shortcuts starts, None for one that is not there."""
        return [ti.link_paths(tun.wine_path_to_host(link)) for link in self.links(scope)]

    def clear_empty_groups(self):
        """An empty Start-menu group that another test left: the uninstaller
        takes an empty group away, so it would seem to be this case's."""
        for where in (self.user, self.machine):
            try:
                os.rmdir(tun.wine_path_to_host(where["programs"] + "\\Movra"))
            except OSError:
                pass

    def snapshot(self):
        """The shortcut folders' files, the machine's program folder and the keys."""
        files = {}
        for where in list(self.user.values()) + list(self.machine.values()) + [MACHINE_FOLDER, self.local]:
            root = tun.wine_path_to_host(where)
            for here, dirs, names in os.walk(root):
                for name in dirs + names:
                    files[os.path.join(here, name)] = None
        return sorted(files), [reg_lines(key) for key in KEYS]


def log_steps(f, path, mode="/VERYSILENT", program="TarviX setup"):
    """The log's lines without their times, the header's scope line first
    and then those after the header; the log is removed."""
    found = [ti.log_header(path)[4]] + ti.log_lines(f, path, program, mode)
    os.remove(ti.host(path))
    return found


def winget_manifests(f, url):
    """The manifests that `make winget` writes for this build, read back:
    {file name: fields}."""
    out = os.path.join(HERE, "winget")
    shutil.rmtree(out, ignore_errors=True)
    subprocess.run([os.path.join(wdrive.SOURCE_DIR, "tools", "winget-manifests"), wdrive.BUILD_DIR, ti.SETUP, url, out],
                   check=True, stdout=subprocess.DEVNULL)
    found = {}
    for name in sorted(os.listdir(out)):
        with open(os.path.join(out, name), encoding="utf-8") as manifest:
            found[name] = yaml.safe_load(manifest)
    f.check("the manifest's files", sorted(found), ["Movra.TarviX.NL.installer.yaml",
                                                      "Movra.TarviX.NL.locale.en-US.yaml", "Movra.TarviX.NL.yaml"])
    return found


def winget_installer(f, manifests, scope, url):
    """The installer of `scope`, its common fields checked against the build."""
    manifest = manifests["Movra.TarviX.NL.installer.yaml"]
    with open(ti.SETUP, "rb") as setup:
        digest = hashlib.sha256(setup.read()).hexdigest().upper()
    for name, fields in manifests.items():
        f.check(name + ": schema, package, version",
                (fields["ManifestVersion"], fields["PackageIdentifier"], fields["PackageVersion"]),
                ("1.10.0", "Movra.TarviX.NL", tun.VERSION))
    f.check("exit codes that are no success", [(c["InstallerReturnCode"], c["ReturnResponse"])
                                               for c in manifest["ExpectedReturnCodes"]],
            [(1, "invalidParameter"), (2, "cancelledByUser"), (7, "packageInUse"), (1618, "installInProgress")])
    f.check("installer type", manifest["InstallerType"], "exe")
    found = [i for i in manifest["Installers"] if i["Scope"] == scope]
    f.check("one installer of scope " + scope, len(found), 1)
    f.check(scope + ": the address and the digest of setup.exe", (found[0]["InstallerUrl"], found[0]["InstallerSha256"]),
            (url, digest))
    return dict(manifest["InstallerSwitches"], **found[0]["InstallerSwitches"]), found[0]


def winget_line(switches, log, folder=None):
    """setup.exe's arguments as the package manager makes them: silent, the
    installer's own switches, the log, and a folder where its user names one."""
    line = switches["Silent"].split() + [switches["Custom"], switches["Log"].replace("<LOGPATH>", log)]
    return line + ([switches["InstallLocation"].replace("<INSTALLPATH>", folder)] if folder else [])


def check_entry_in_manifest(f, installer, key, entry):
    """The manifest's product code and its entry as the installation wrote them."""
    listed = installer["AppsAndFeaturesEntries"][0]
    f.check("manifest's entry: name, publisher, version", (listed["DisplayName"], listed["Publisher"],
                                                            listed["DisplayVersion"]),
            (entry["DisplayName"], entry["Publisher"], entry["DisplayVersion"]))
    # The default folders of both scopes give the one key on every machine.
    f.check("manifest's product code: the entry's key", (installer.get("ProductCode"), listed.get("ProductCode"), key),
            ("TarviX NL", "TarviX NL", "TarviX NL"))


def window_starts_in(f, d, folder, shot):
    """setup.exe started with no switch shows the earlier installation's
    folder in its field; Esc closes it."""
    setup = wdrive.start(ti.SETUP)
    ti.STARTED.append(setup)
    d.wait(ti.MAIN, 90000)
    f.check("the window's folder field", d.text(ti.MAIN, ti.IDS["Form2_Edit1"]), folder)
    cw, ch, cx, cy, wx, wy, ww, wh = d.client(ti.MAIN)
    wdrive.screenshot(shot, crop=(wx, wy, ww, wh))
    d.key(ti.MAIN, "esc")
    f.check("the window closed: exit code", wdrive.wait_exit(setup), 2)


def uninstall(f, d, entry, log):
    """The entry's QuietUninstallString, as a package manager runs it, with
    what deployment tools add; its log once the copy that does the work has
    ended too and Windows has started again."""
    program, arguments = entry["QuietUninstallString"][1:].split('" ', 1)
    pid = d.start(program, arguments + " /NORESTART /LOG=" + log)
    f.check("uninstall: exit code", tun.finish(d, pid), 0)
    # The copy in %TEMP% goes when Windows next starts: now, so that it is
    # no later case's.
    tun.restart(f, tun.Prefix(d).temp)
    return log_steps(f, log, program="TarviX uninstall")


class Case:
    """One case's installation of `scope` ("machine" or "user") into
    `folder`: the shortcut folders, the prefix as the case found it, and
    at the end, also when the case stops half-way, whatever such an
    installation leaves taken away (the machine's Locales key too, made by
    the installation, which the uninstaller takes away once it is empty)."""

    def __init__(self, d, scope, folder):
        self.d, self.scope, self.folder = d, scope, folder
        self.root = "HKLM" if scope == "machine" else "HKCU"

    def __enter__(self):
        self.places = Places(self.d)
        self.forget()  # what an interrupted run left
        self.places.clear_empty_groups()
        self.made = self.folder  # the highest folder that an installation makes
        while not os.path.exists(ti.host(self.made.rsplit("\\", 1)[0])):
            self.made = self.made.rsplit("\\", 1)[0]
        # A new prefix has HKLM\\SOFTWARE\\Borland (Wine's settings of
        # Borland's database engine), but no Locales key below it.
        self.keys_made = [k for k in ("HKLM\\SOFTWARE\\Borland", LOCALES_KEY) if not reg_lines(k)][:1]
        self.before = self.places.snapshot()
        return self

    def __exit__(self, *exc):
        self.forget()
        self.remove_keys_made()

    def remove_keys_made(self):
        for key in self.keys_made:
            ti.wine("reg", "delete", key, "/f")

    def forget(self):
        for key in entries_of(self.root, self.folder):
            ti.wine("reg", "delete", "%s\\%s\\%s" % (self.root, UNINSTALL, key), "/f")
            ti.wine("reg", "delete", "HKLM\\%s\\%s" % (COMPONENTS, key), "/f")
        ti.wine("reg", "delete", "HKLM\\" + ti.LOCALES, "/v", ti.value_name(self.folder), "/f")
        self.d.regdelete(ti.LOCALES, ti.value_name(self.folder))
        for link in self.places.links(self.scope):
            if os.path.exists(tun.wine_path_to_host(link)):
                os.remove(tun.wine_path_to_host(link))
        ti.remove(getattr(self, "made", self.folder))

    def check_as_before(self, f):
        """The prefix as the case found it, once the installation is removed:
        the keys that it made are gone too, and only those."""
        after = self.places.snapshot()
        f.check("files as before", tun.changes(dict.fromkeys(self.before[0]), dict.fromkeys(after[0])), [])
        for key, was, now in zip(KEYS, self.before[1], after[1]):
            f.check(key + " as before", now, was)


# ---- cases ---------------------------------------------------------------------


def machine():
    """For every user, as the package manager installs with its machine
    installer: the machine's entry, value and Active Setup component, whose
    command (run here, as Windows runs it at a user's logon) writes the
    user's value; the installing user's value at once; the all-users
    shortcuts. /CURRENTUSER into its folder is refused; an upgrade without
    a switch, from a distribution system's line, keeps the scope and the
    folder, and so does the window's field. The manifest's product code is
    the entry's key. The quiet removal leaves the prefix as it was, but for
    a component that names another folder by now."""
    f = wdrive.Failures()
    ti.remove(BASE)
    os.makedirs(ti.host(BASE))
    log = BASE + "\\machine.log"
    url = "https://downloads.example.com/tarvix/1.05.001/setup.exe"
    with tu.Driver() as d, Case(d, "machine", MACHINE_FOLDER) as case:
        places = case.places
        manifests = winget_manifests(f, url)
        switches, installer = winget_installer(f, manifests, "machine", url)
        f.check("install: exit code", tu.run(d, *winget_line(switches, log)), 0)
        ti.check_installed(f, MACHINE_FOLDER)
        steps = log_steps(f, log)
        f.check("log: the scope", [s for s in steps if s[0] == "Scope"],
                [("Scope", MACHINE_FOLDER, "per machine (/ALLUSERS)")])
        program = ti.value_name(MACHINE_FOLDER)
        entries = entries_of("HKLM", MACHINE_FOLDER)
        f.check("one entry in the machine's list", len(entries), 1)
        f.check("none in the user's", entries_of("HKCU", MACHINE_FOLDER), {})
        key, entry = next(iter(entries.items()), ("none", {}))
        f.check("the entry", entry, tun.expected_entry(MACHINE_FOLDER))
        check_entry_in_manifest(f, installer, key, entry)
        f.check("the machine's value", reg_values("HKLM\\" + ti.LOCALES).get(program), "DLL")
        f.check("the installing user's value", d.regvalue(ti.LOCALES, program), (1, 4, b"DLL\0"))
        component = reg_values("HKLM\\%s\\%s" % (COMPONENTS, key)) or {}
        stub = component.get("StubPath", "")
        f.check("the component", {k: v for k, v in component.items() if k != "StubPath"},
                {"(Default)": "TarviX Dutch edition (NL)", "Version": tun.VERSION.replace(".", ","), "IsInstalled": 1})
        f.check("all users' shortcuts", places.targets("machine"), [(MACHINE_FOLDER + "\\TarviX.exe", MACHINE_FOLDER)] * 2)
        f.check("no shortcut of the user's", places.targets("user"), [None, None])

        # A user's first logon: Windows runs the command, with no shell.
        d.regdelete(ti.LOCALES, program)
        f.check("the component runs the system's reg.exe", stub.lower().startswith('"c:\\windows\\system32\\reg.exe" '),
                True)
        f.check("the component's command: exit code", run_command(stub), 0)
        f.check("the user's value, from the component", d.regvalue(ti.LOCALES, program), (1, 4, b"DLL\0"))

        # Started by hand with the other scope: the box says why, before any window.
        installed = places.snapshot()
        pid = d.start(tu.SETUP, "/CURRENTUSER", '"/DIR=%s"' % MACHINE_FOLDER, "/LOG=" + log)
        f.check("/CURRENTUSER into its folder: the box", d.msgbox(60000),
                ("setup", "TarviX is installed in this folder for all users:\r\n%s\r\n\r\n/CURRENTUSER cannot "
                 "change that. Start setup without /CURRENTUSER to update that installation, or choose another "
                 "folder." % MACHINE_FOLDER))
        cw, ch, cx, cy, wx, wy, ww, wh = d.client(ti.BOX)
        wdrive.screenshot("deploy-other-scope", crop=(wx, wy, ww, wh))
        d.click(ti.BOX, 1)
        f.check("/CURRENTUSER: exit code", d.waitexit(pid), 1)
        f.check("/CURRENTUSER: the log", [s[0] for s in log_steps(f, log, "interactive")],
                ["Scope", "One run at a time", "Message box", "End"])
        f.check("/CURRENTUSER: nothing changed", places.snapshot(), installed)

        # A distribution system's upgrade: no scope, no folder named.
        f.check("upgrade: exit code", tu.run(d, "/VERYSILENT", "/SUPPRESSMSGBOXES", *NOT_USED, "/LOG=" + log), 0)
        steps = log_steps(f, log)
        f.check("upgrade: scope kept, switches accepted", steps[:len(NOT_USED) + 2],
                [("Scope", MACHINE_FOLDER, "per machine (the installation in this folder)"), ti.ONE_RUN] +
                [("Switch", s, "accepted, not used") for s in NOT_USED])
        f.check("upgrade: the same entry", list(entries_of("HKLM", MACHINE_FOLDER)), [key])
        f.check("upgrade: none in the user's list", entries_of("HKCU", MACHINE_FOLDER), {})

        window_starts_in(f, d, MACHINE_FOLDER, "deploy-machine-folder")

        # The component written since for another folder of the same key is
        # that installation's: it stays.
        component_key = "HKLM\\%s\\%s" % (COMPONENTS, key)
        ti.wine("reg", "add", component_key, "/v", "StubPath", "/d", stub.replace(MACHINE_FOLDER, "C:\\another"), "/f")
        steps = uninstall(f, d, entry, log)
        for step in (("Scope", MACHINE_FOLDER, "per machine (its record)"), ("Switch", "/NORESTART", "accepted, not used"),
                     ("remove value", "HKLM\\%s\\%s" % (ti.LOCALES, program), "ok"),
                     ("remove component", component_key, "not this folder's"),
                     ("remove entry", "HKLM\\%s\\%s" % (UNINSTALL, key), "ok")):
            f.check("uninstall log: " + step[0], step in steps, True)
        # The machine's Locales key, when this installation made it, and
        # only then.
        removed = ("remove key", LOCALES_KEY, "ok")
        f.check("uninstall log: the key made", removed in steps, bool(case.keys_made))
        f.check("another folder's component kept", (reg_values(component_key) or {}).get("StubPath"),
                stub.replace(MACHINE_FOLDER, "C:\\another"))
        ti.wine("reg", "delete", component_key, "/f")
        case.check_as_before(f)
    ti.remove(BASE)
    f.done()


def user():
    """For one user, as the package manager installs with its user
    installer: the default folder below the user's local application data,
    the user's entry, value and shortcuts, nothing of the machine's; /ALLUSERS
    into that folder, named with a variable, is refused; the window offers
    the folder; the folder written in other letters keeps the entry's key.
    The manifest's entry is the one written. The quiet removal leaves the
    prefix as it was."""
    f = wdrive.Failures()
    ti.remove(BASE)
    os.makedirs(ti.host(BASE))
    log = BASE + "\\user.log"
    url = "https://downloads.example.com/tarvix/setup.exe"
    folder = expand("%LOCALAPPDATA%") + "\\Programs\\Movra\\CALVORA"
    with tu.Driver() as d, Case(d, "user", folder) as case:
        places = case.places
        switches, installer = winget_installer(f, winget_manifests(f, url), "user", url)
        f.check("install: exit code", tu.run(d, *winget_line(switches, log)), 0)
        ti.check_installed(f, folder)
        f.check("log: the scope", [s for s in log_steps(f, log) if s[0] == "Scope"],
                [("Scope", folder, "per user (/CURRENTUSER)")])
        entries = entries_of("HKCU", folder)
        f.check("one entry in the user's list", len(entries), 1)
        key, entry = next(iter(entries.items()), ("none", {}))
        f.check("the entry", entry, tun.expected_entry(folder))
        check_entry_in_manifest(f, installer, key, entry)
        f.check("the user's value", d.regvalue(ti.LOCALES, ti.value_name(folder)), (1, 4, b"DLL\0"))
        f.check("the user's shortcuts", places.targets("user"), [(folder + "\\TarviX.exe", folder)] * 2)
        f.check("no shortcut for all users", places.targets("machine"), [None, None])
        installed = places.snapshot()
        f.check("nothing of the machine's", installed[1][:3], case.before[1][:3])

        f.check("/ALLUSERS into its folder: exit code",
                tu.run(d, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/ALLUSERS",
                       "/DIR=%LOCALAPPDATA%\\Programs\\Movra\\CALVORA", "/LOG=" + log), 1)
        f.check("/ALLUSERS: the scope and the message", [s[:2] for s in log_steps(f, log)[:3:2]],
                [("Scope", folder), ("Message box", "TarviX is installed in this folder for one user only:  %s    "
                                     "/ALLUSERS cannot change that. Start setup without /ALLUSERS to update that "
                                     "installation, or choose another folder." % folder)])
        f.check("/ALLUSERS: nothing changed", places.snapshot(), installed)
        window_starts_in(f, d, folder, "deploy-user-folder")

        # The default folder however its name is written keeps the one key.
        f.check("the folder in other letters: exit code",
                tu.run(d, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/NOICONS", "/DIR=%LOCALAPPDATA%\\PROGRAMS\\movra\\Calvora"),
                0)
        f.check("the folder in other letters: its entry", [k for k, v in reg_entries("HKCU").items()
                                                             if v.get("InstallLocation", "").lower() == folder.lower()],
                [key])

        f.check("uninstall log: the entry", ("remove entry", "HKCU\\%s\\%s" % (UNINSTALL, key), "ok")
                in uninstall(f, d, entry, log), True)
        case.check_as_before(f)
    ti.remove(BASE)
    f.done()


# Command lines refused before anything is written: the arguments, and the
# fault that the log names. No /SUPPRESSMSGBOXES: an unattended run shows
# no box all the same. A folder that the run would make is named each time.
NEVER = BASE + "\\never"
NOT_FULL = " is not a full path (a drive and a folder, or \\\\server\\share\\folder)"
REFUSED = [
    (["/VERYSILENT", "/NORESTART", "/DIR=" + NEVER, "/FOO"], "Unknown switch: /FOO"),
    (["/SILENT", "/DIR=" + NEVER, "/TYPE=full"], "Unknown switch: /TYPE=full"),
    (["/VERYSILENT", "/LANG="], "Malformed switch: /LANG="),
    (["/VERYSILENT", "/DIR=deploy-never\\TarviX"], "Malformed switch: /DIR=deploy-never\\TarviX" + NOT_FULL),
    (["/VERYSILENT", "/DIR=C:deploy-never"], "Malformed switch: /DIR=C:deploy-never" + NOT_FULL),
    (["/VERYSILENT", "/DIR=\\deploy-never"], "Malformed switch: /DIR=\\deploy-never" + NOT_FULL),
    (["/VERYSILENT", "/DIR=%DEPLOY_NOT_SET%\\TarviX"],
     "Malformed switch: /DIR=%DEPLOY_NOT_SET%\\TarviX names a variable that is not set: %DEPLOY_NOT_SET%"),
    (["/VERYSILENT", "/ALLUSERS", "/CURRENTUSER", "/DIR=" + NEVER],
     "Malformed switch: /ALLUSERS and /CURRENTUSER name two scopes"),
]


def run_below_volatile(f, d, key, folder, log):
    """An installation for every user into `folder` while the machine's
    `key` is volatile, so that no key can be made below it: its exit code.
    The key and what it held (a new prefix has some of its own) are put
    back."""
    saved = os.path.join(HERE, "volatile.reg")
    kept = ti.wine("reg", "export", key, "Z:" + saved.replace("/", "\\"), "/y")[0] == 0
    d.regvolatile(key)
    code = tu.run(d, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/ALLUSERS", "/NOICONS", "/DIR=" + folder, "/LOG=" + log)
    d.regdelete(key)
    if kept:
        f.check(key + " put back", ti.wine("reg", "import", "Z:" + saved.replace("/", "\\"))[0], 0)
        os.remove(saved)
    return code


def never_made():
    """Where a refused line would have written: the folder it names, and
    the folders its relative forms mean (the current one, drive C's
    current one and the current drive's root)."""
    return [p for p in (ti.host(NEVER), os.path.join(os.getcwd(), "deploy-never"), ti.host("C:\\deploy-never"),
                        "/deploy-never") if os.path.exists(p)]


def lines():
    """The lines that deployment tools pass: refused ones end with exit
    code 1 and the log's reason, without a box in an unattended run and
    without writing anything; the uninstaller likewise. /DIR with variables
    installs where they point, and a share is taken as a full path (here
    there is none: exit code 4). The machine's value that cannot be written
    fails the run for every user, and so does the machine's entry, after
    which the machine's value and the Active Setup component are taken back
    with the user's value."""
    f = wdrive.Failures()
    ti.remove(BASE)
    os.makedirs(ti.host(BASE))
    log = BASE + "\\lines.log"
    with tu.Driver() as d:
        for arguments, fault in REFUSED:
            sub = wdrive.Failures()
            pid = d.start(tu.SETUP, *arguments, "/LOG=" + log)
            try:
                sub.check("exit code", d.waitexit(pid, 60000), 1)
            except wdrive.DriverError:
                sub.check("no box waits", tun.next_box(d), None)
            steps = log_steps(sub, log, "/VERYSILENT" if "/VERYSILENT" in arguments else "/SILENT")
            sub.check("log", [steps[0][2]] + steps[1:],
                      ["not decided",
                       ("Command line", " ".join(arguments + ["/LOG=" + log]), fault),
                       ("Message box", "the switches and exit codes", "not shown (unattended run)"),
                       ("End", "exit code 1", "setup could not start")])
            sub.check("nothing made", never_made(), [])
            f.items += ["%s: %s" % (" ".join(arguments)[:60], item) for item in sub.items]

        # The uninstaller, with no installation beside it: the line is read first.
        lone = BASE + "\\lone"
        os.makedirs(ti.host(lone))
        shutil.copy(ti.BUILT_UNINSTALLER, ti.host(lone + "\\" + ti.UNINSTALLER_NAME))
        pid = d.start(lone + "\\" + ti.UNINSTALLER_NAME, "/VERYSILENT", "/NORESTART", "/RESTARTEXITCODE=3010", "/Bogus",
                      "/LOG=" + log)
        f.check("uninstaller, unknown switch: exit code", d.waitexit(pid, 60000), 1)
        f.check("uninstaller, unknown switch: log", [s[:3] for s in tun.log_steps(f, log)],
                [["command line", "Unknown switch: /Bogus", "unknown or malformed"],
                 ["help", "the switches and exit codes", "not shown (unattended run)"],
                 ["End", "exit code 1", "bad command line"]])
        f.check("uninstaller, unknown switch: no scope decided", ti.log_header(log)[4][1:], (lone, "not decided"))
        os.remove(ti.host(log))

        folder = expand("%SystemDrive%\\deploy-tests\\%USERNAME% via %OS%")
        f.check("variables: exit code", tu.run(d, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/NOICONS",
                                                '"/DIR=%SystemDrive%\\deploy-tests\\%USERNAME% via %OS%"'), 0)
        ti.check_installed(f, folder)
        f.check("variables: the entry's folder", len(ti.entries_of(folder)), 1)
        ti.forget(d, folder)

        # The machine's value that cannot be written. The run fails as any
        # registry write does.
        folder = BASE + "\\volatile"
        code = run_below_volatile(f, d, "HKLM\\SOFTWARE\\Borland", folder, log)
        # Taken back whole: the installing user's value too, the files and
        # the folder that the run made.
        f.check("machine's value fails: the user's value", d.regvalue(ti.LOCALES, ti.value_name(folder)), None)
        d.regdelete(ti.LOCALES, ti.value_name(folder))
        f.check("machine's value fails: exit code", code, 4)
        f.check("machine's value fails: the folder", os.path.exists(ti.host(folder)), False)
        steps = tu.reasons(log_steps(f, log))
        name = ti.value_name(folder)
        f.check("machine's value fails: log",
                [s for s in steps if s in (("Write registry value", "HKEY_LOCAL_MACHINE\\%s value %s" % (ti.LOCALES, name),
                                            "error 1021: <message>"),
                                           ("Undo", "HKEY_CURRENT_USER\\%s value %s" % (ti.LOCALES, name), "removed"))] +
                steps[-2:-1],
                [("Write registry value", "HKEY_LOCAL_MACHINE\\%s value %s" % (ti.LOCALES, name), "error 1021: <message>"),
                 ("Undo", "HKEY_CURRENT_USER\\%s value %s" % (ti.LOCALES, name), "removed"),
                 ("Result", folder, "Errors encountered during creating registry keys.")])
        f.check("machine's value fails: no entry", entries_of("HKLM", folder), {})

        # The machine's entry that cannot be written, the list volatile: what
        # the run wrote for every user before it goes again.
        folder = BASE + "\\entry"
        code = run_below_volatile(f, d, "HKLM\\" + UNINSTALL, folder, log)
        f.check("machine's entry fails: exit code", code, 4)
        steps = tu.reasons(log_steps(f, log))
        name = ti.value_name(folder)
        component = next((s[1] for s in steps if s[0] == "Write Active Setup component"), "no component written")
        f.check("machine's entry fails: taken back",
                [s for s in steps if s[0] == "Undo" and s[1].endswith(" value " + name)] +
                [s for s in steps if s[0] == "Undo" and s[1] == component] + steps[-2:-1],
                [("Undo", "HKEY_LOCAL_MACHINE\\%s value %s" % (ti.LOCALES, name), "removed"),
                 ("Undo", "HKEY_CURRENT_USER\\%s value %s" % (ti.LOCALES, name), "removed"),
                 ("Undo", component, "key removed"),
                 ("Result", folder, "Errors encountered during creating registry keys.")])
        f.check("machine's entry fails: nothing left of it",
                (reg_values(component.replace("HKEY_LOCAL_MACHINE", "HKLM")),
                 (reg_values(LOCALES_KEY) or {}).get(name), d.regvalue(ti.LOCALES, name), os.path.exists(ti.host(folder))),
                (None, None, None, False))

        share = "\\\\deploy-server\\share\\TarviX"
        f.check("a share: exit code", tu.run(d, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/DIR=" + share, "/LOG=" + log), 4)
        f.check("a share: taken as a full path, then not made",
                [s for s in tu.reasons(log_steps(f, log)) if s[0] in ("Scope", "Create folder")],
                [("Scope", share, "per user (no switch names one)"), ("Create folder", share, "error 3: <message>")])
    ti.remove(BASE)
    f.done()


if __name__ == "__main__":
    {"machine": machine, "user": user, "lines": lines}[sys.argv[1]]()

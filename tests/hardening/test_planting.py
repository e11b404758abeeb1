"""DLLs planted beside setup.exe, as a web page can leave them in a Downloads
folder: none is loaded, neither by the installer nor by the system DLLs it
uses, through a whole installation.

Usage: test_planting.py PAYLOAD_FOLDER (the folder of the payload files that
the build embedded). Wine prefers its own copies of system DLLs; the
programs here run with WINEDLLOVERRIDES "NAME=n,b" for the planted names,
which makes Wine search for them as Windows searches for a DLL that is not a
known DLL: the program's own folder first. The stand-in (standin.dll) leaves
NAME.dll.loaded beside itself when a process loads it.
"""
import glob
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

SOURCE_DIR = os.environ["SOURCE_DIR"]
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "driver"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "install"))
import wdrive  # noqa: E402
import test_install as install  # noqa: E402

HERE = os.path.join(wdrive.BUILD_DIR, "tests", "hardening")
STANDIN = os.path.join(HERE, "standin.dll")
PROBE = os.path.join(HERE, "dllsearch_probe.exe")
DELAYLOAD_PROBE = os.path.join(HERE, "delayload_probe.exe")
DOWNLOADS = "C:\\hardening-tests\\Downloads"
TARGET = "C:\\hardening-tests\\Movra\\TarviX"
SHELL_FOLDERS = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"

# Not known DLLs on Windows, and loaded into setup.exe under Wine after its
# first line (observed with WINEDEBUG=+loaddll through a whole installation):
# comctl32 by the program, uxtheme by the common controls, windowscodecs and
# propsys for the side picture (OleLoadPicture).
JUDGED = ["uxtheme", "comctl32", "windowscodecs", "propsys"]
# Names Wine's own system DLLs load whatever the program does.
NOT_JUDGED = {
    "version": ("start", "Wine's advapi32 and user32 import it at process start, before the program's first line"),
    "imm32": ("start", "Wine's user32 imports it at process start, before the program's first line "
                       "(Windows protects it as a known DLL)"),
    "msimg32": ("late", "Wine's uxtheme binds it when it first draws, from the program's folder even after "
                        "the search is locked (measured: a planted copy is loaded)"),
}


def wine_environment(overrides):
    """The build tree's Wine environment with the planted names searched
    natively first."""
    env = wdrive.wine_environment()
    env["WINEDLLOVERRIDES"] += ";" + ",".join(overrides) + "=n,b"
    return env


def plant(folder, names):
    """The stand-in under every name in a fresh C: folder; its host path."""
    path = install.host(install.fresh(folder))
    for name in names:
        shutil.copy(STANDIN, os.path.join(path, name + ".dll"))
    return path


def markers(path):
    """Planted names whose stand-in was loaded, with the program that loaded it."""
    found = {}
    for marker in glob.glob(os.path.join(path, "*.dll.loaded")):
        with open(marker, "rb") as f:
            found[os.path.basename(marker)[:-len(".dll.loaded")]] = f.read().decode("cp1252")
    return found


def whole_installation(f, d, env, downloads):
    """setup.exe from the planted folder: licence accepted, files extracted,
    both shortcuts made, ended with OK."""
    setup = subprocess.Popen(["wine", install.host(DOWNLOADS + "\\setup.exe")], env=env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    install.STARTED.append(setup)
    try:
        d.wait(install.MAIN, 90000)
    except wdrive.DriverError:
        f.check("setup.exe's main window", "not shown", "shown")
        return
    d.settext(install.MAIN, install.IDS["Form2_Edit1"], TARGET)
    install.press_next(d)
    install.accept_licence(d)
    f.check("outcome", install.outcome(d), "installed")
    if not d.visible(install.SHORTCUTS):
        return
    f.check("both shortcut boxes checked", [d.state(install.SHORTCUTS, install.IDS[box])[2]
                                            for box in ("Form3_CheckBox1", "Form3_CheckBox2")], [True, True])
    d.click(install.SHORTCUTS, install.IDS["Form3_BitBtn1"])
    d.waitgone(install.SHORTCUTS)
    f.check("final buttons", wdrive.poll(lambda: install.buttons(d), lambda b: b == install.INSTALLED_BUTTONS, 10),
            install.INSTALLED_BUTTONS)
    install.check_installed(f, TARGET)
    for place, folder in (("desktop", d.reg(SHELL_FOLDERS, "Desktop")),
                          ("Start menu", d.reg(SHELL_FOLDERS, "Programs") + "\\Movra")):
        f.check("shortcut on the " + place, d.exists(folder + "\\TarviX.lnk"), True)
    install.close(f, d, setup, "Form2_BtnOK")


def remove_shortcuts(d):
    desktop_link = d.reg(SHELL_FOLDERS, "Desktop") + "\\TarviX.lnk"
    group = d.reg(SHELL_FOLDERS, "Programs") + "\\Movra"
    for path in (desktop_link, group):
        path = install.host(path)
        if os.path.isdir(path):
            shutil.rmtree(path)
        elif os.path.lexists(path):
            os.remove(path)


def planted_installation(f):
    """One whole installation with every judged name planted at once."""
    downloads = plant(DOWNLOADS, JUDGED)
    shutil.copy(os.path.join(wdrive.DIST_DIR, "setup.exe"), downloads)
    with wdrive.Driver() as d:
        try:
            whole_installation(f, d, wine_environment(JUDGED), downloads)
        finally:
            d.regdelete(install.LOCALES, install.value_name(TARGET))
            remove_shortcuts(d)
    loaded = markers(downloads)
    f.check("planted DLLs loaded by the installation", loaded, {})


def run_probe(exe, folder, planted, *arguments):
    """A probe program copied into a planted folder and run there with the
    planted names searched natively first: its exit code, and its output's
    lines as {first column: the rest}."""
    shutil.copy(exe, install.host(folder))
    run = subprocess.run(["wine", install.host(folder + "\\" + os.path.basename(exe))] + list(arguments),
                         env=wine_environment(planted), stdin=subprocess.DEVNULL, capture_output=True)
    return run.returncode, dict(line.split("\t", 1) for line in run.stdout.decode("cp1252").splitlines()
                                if "\t" in line)


def probe(mode, names, folder):
    """dllsearch_probe from a planted folder: {name: module path}."""
    return run_probe(PROBE, folder, names, mode, *[n + ".dll" for n in names])[1]


# The stand-ins that a probe run loads: unlocked, every planted name but the
# one the manifest binds. In the fallback, Wine's user32 loads the theme
# library by name when COM makes its first window, and nothing keeps the
# program's folder out of that search: the risk that remains on a system
# without SetDefaultDllDirectories.
EXPECTED_STANDINS = {"open": set(JUDGED) - {"comctl32"}, "locked": set(), "fallback": {"uxtheme"}}


def search_order(f):
    """DllSearch.h on its own. Unlocked, a bare name loads the planted copy
    (the planting works), but for the common controls, which the probe's
    manifest binds; locked, with SetDefaultDllDirectories or in its absence,
    the system's copy, also of what those import, and the common controls in
    the version that the manifest binds."""
    print("without SetDefaultDllDirectories, a DLL that a system DLL loads by name later still comes from "
          "the program's folder:", ", ".join(sorted(EXPECTED_STANDINS["fallback"])))
    folder = DOWNLOADS + "\\probe"
    system32 = "c:\\windows\\system32\\"
    for mode in ("open", "locked", "fallback"):
        path = plant(folder, JUDGED)
        loaded = probe(mode, JUDGED, folder)
        for name in JUDGED:
            where = loaded.get(name + ".dll", "no answer").lower()
            if mode == "open" and name != "comctl32":
                f.check("%s: %s from the program's folder" % (mode, name),
                        where, (folder + "\\" + name + ".dll").lower())
            elif name == "comctl32":
                f.check("%s: %s from the side-by-side store, version 6" % (mode, name),
                        "\\winsxs\\x86_microsoft.windows.common-controls_" in where and "_6.0." in where, True)
            else:
                f.check("%s: %s from System32" % (mode, name), where, system32 + name + ".dll")
        f.check("%s: stand-ins loaded" % mode, sorted(markers(path)), sorted(EXPECTED_STANDINS[mode]))
    install.remove(folder)


# Calls of delayload_probe: the exit code (0, ERROR_PROC_NOT_FOUND,
# ERROR_MOD_NOT_FOUND), and the theme library loaded after the call, if the
# probe lives to say.
DELAY_LOADED = [("present", 0, "c:\\windows\\system32\\uxtheme.dll"),
                ("function", 127, None),
                ("library", 126, None)]


def delay_loading(f):
    """Delay loading as setup.exe has it, beside a planted theme library and
    with the search left open: the library is loaded at the first call of one
    of its functions, and from System32; a function or a library that the
    system lacks ends the process with the reason as its exit code."""
    folder = DOWNLOADS + "\\delayload"
    path = plant(folder, ["uxtheme"])
    for call, code, after in DELAY_LOADED:
        got, lines = run_probe(DELAYLOAD_PROBE, folder, ["uxtheme"], call)
        f.check(call + ": exit code", got, code)
        f.check(call + ": theme library before the call", lines.get("before"), "not loaded")
        f.check(call + ": theme library after the call", lines.get("after", "").lower() or None, after)
    f.check("stand-ins loaded by delay loading", sorted(markers(path)), [])
    install.remove(folder)


def unjudged():
    """The names that cannot be judged, and why. Those that Wine loads at
    process start are planted beside the probe, which locks the search as its
    first act; what becomes of them owes nothing to the program. A planted
    msimg32.dll is loaded even after the lock (Wine's uxtheme binds it late,
    outside the search order); planted beside setup.exe it would break the
    drawing of the whole installation."""
    folder = DOWNLOADS + "\\unjudged"
    at_start = [name for name, (when, _) in NOT_JUDGED.items() if when == "start"]
    path = plant(folder, at_start)
    probe("locked", [], folder)
    loaded = markers(path)
    for name, (when, why) in sorted(NOT_JUDGED.items()):
        seen = ("; planted beside the probe, the planted copy was loaded" if name in loaded else
                "; planted beside the probe, it was ignored") if when == "start" else ""
        print("not judged under Wine: %s.dll: %s%s" % (name, why, seen))
    install.remove(folder)


def main():
    install.PAYLOAD = sys.argv[1]
    f = wdrive.Failures()
    print("planted beside setup.exe and judged:", ", ".join(n + ".dll" for n in JUDGED))
    try:
        search_order(f)
        delay_loading(f)
        unjudged()
        planted_installation(f)
    finally:
        install.remove("C:\\hardening-tests")
    f.done()


if __name__ == "__main__":
    main()

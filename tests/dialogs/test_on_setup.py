"""The shortcut dialog and the keyboard of the end states on the real
setup.exe after a real installation, and a setup.exe whose licence text is
damaged. Driven as a user would, through tests/driver/wdrive and the real
mouse.

Usage: test_on_setup.py CASE, with CASE one of profile_links,
desktop_missing, failure_keys, damaged_licence (the functions of the same
names). Every case works below C:\\setup-endings of the build tree's own
prefix and undoes its registry changes. Screenshots are kept in
BUILD_DIR/screenshots.
"""
import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree

SOURCE_DIR = os.environ["SOURCE_DIR"]
for area in ("driver", "install", "dialogs"):
    sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", area))
import wdrive  # noqa: E402
import test_install as installation  # noqa: E402
from test_dialogs import (SHELL_FOLDERS, SHORTCUT, YES, Registry, host_path, mouse_click,  # noqa: E402
                          read_link, shell_folder, xdotool)

IDS = wdrive.control_ids()
MAIN = "class:TForm2"
BASE = "C:\\setup-endings"
# A profile whose name the ANSI code page (1252 here) cannot write.
PROFILE = "C:\\users\\\u0414\u043c\u0438\u0442\u0440\u0438\u0439"  # Дмитрий
DAMAGED = "The licence agreement cannot be read: this setup program is damaged."


def ended(setup, timeout=20):
    """The program's exit code, or None while it still runs after timeout s."""
    deadline = time.monotonic() + timeout
    while setup.poll() is None and time.monotonic() < deadline:
        time.sleep(0.1)
    return setup.poll()


def pointer_to_middle(d):
    """The pointer in the middle of the screen, where the windows come up: on
    a display without a window manager the X input focus follows it."""
    width, height = d.screen()
    xdotool("mousemove", width // 2, height // 2)


def shot(d, name):
    cw, ch, cx, cy, wx, wy, ww, wh = d.client(MAIN)
    wdrive.screenshot(name, crop=(wx, wy, ww, wh))


def install_to_shortcuts(f, d, folder):
    """setup.exe installs into `folder`; True once the shortcut dialog is up."""
    pointer_to_middle(d)
    setup = installation.start(d, folder)
    installation.press_next(d)
    installation.accept_licence(d)
    result = installation.outcome(d)
    f.check("outcome", result, "installed")
    return setup, result == "installed"


def press_yes(f, d):
    """Yes with the mouse, both boxes checked as they start."""
    d.wait(SHORTCUT)
    mouse_click(d, SHORTCUT, YES)
    d.waitgone(SHORTCUT)
    f.check("Installed buttons", wdrive.poll(lambda: installation.buttons(d),
                                            lambda b: b == installation.INSTALLED_BUTTONS, 10),
            installation.INSTALLED_BUTTONS)


def check_links(f, folder, places):
    for what, path in places:
        exists = os.path.exists(path)
        f.check(what + " link saved", exists, True)
        if exists:
            f.check(what + " link", read_link(path), (folder + "\\TarviX.exe", " ", folder))


def profile_links():
    """Shell Folders name a profile folder outside the code page: Yes gives
    both links there. Then Esc does nothing (no Cancel button any more) and
    Enter presses OK, which has the focus."""
    f = wdrive.Failures()
    registry = Registry()
    desktop, programs = PROFILE + "\\Desktop", PROFILE + "\\Start Menu\\Programs"
    folder = installation.fresh(BASE + "\\profile")
    try:
        for path in (desktop, programs):
            os.makedirs(host_path(path), exist_ok=True)
        shell_folder("Desktop", ("REG_SZ", desktop))(registry, None)
        shell_folder("Programs", ("REG_SZ", programs))(registry, None)
        with wdrive.Driver() as d:
            setup, up = install_to_shortcuts(f, d, folder)
            if up:
                press_yes(f, d)
                check_links(f, folder, [("desktop", host_path(desktop + "\\TarviX.lnk")),
                                        ("Start-menu", host_path(programs + "\\Movra\\TarviX.lnk"))])
                f.check("focus after a success", d.focus(MAIN), IDS["Form2_BtnOK"])
                shot(d, "setup-installed-keys")
                d.key(MAIN, "esc")
                f.check("Esc after a success", ended(setup, 2), None)
                d.key(MAIN, "enter")
                f.check("Enter after a success: exit code", ended(setup), 0)
            d.regdelete(installation.LOCALES, installation.value_name(folder))
    finally:
        registry.undo()
        shutil.rmtree(host_path(PROFILE), ignore_errors=True)
        installation.remove(BASE)
    f.done()


def desktop_missing():
    """No Desktop value: the desktop link goes where the shell keeps the
    desktop, the Start-menu link as usual."""
    f = wdrive.Failures()
    registry = Registry()
    desktop = host_path(Registry.get(SHELL_FOLDERS, "Desktop")[1] + "\\TarviX.lnk")
    group = host_path(Registry.get(SHELL_FOLDERS, "Programs")[1] + "\\Movra")
    folder = installation.fresh(BASE + "\\no-desktop")
    try:
        shell_folder("Desktop", None)(registry, None)
        with wdrive.Driver() as d:
            setup, up = install_to_shortcuts(f, d, folder)
            if up:
                press_yes(f, d)
                check_links(f, folder, [("desktop", desktop), ("Start-menu", os.path.join(group, "TarviX.lnk"))])
                d.click(MAIN, IDS["Form2_BtnOK"])
                f.check("exit code", ended(setup), 0)
            d.regdelete(installation.LOCALES, installation.value_name(folder))
    finally:
        registry.undo()
        if os.path.lexists(desktop):
            os.remove(desktop)
        shutil.rmtree(group, ignore_errors=True)
        installation.remove(BASE)
    f.done()


def failure_keys():
    """After a failure (the registry refuses the key) the focus is on Exit,
    and Esc ends the program."""
    f = wdrive.Failures()
    folder = installation.fresh(BASE + "\\failure")
    try:
        with wdrive.Driver() as d:
            d.regvolatile("SOFTWARE\\Borland")
            pointer_to_middle(d)
            setup = installation.start(d, folder)
            installation.press_next(d)
            installation.accept_licence(d)
            f.check("outcome", installation.outcome(d), "failed")
            f.check("M1", installation.lines(d)[-3:-1], [installation.REGISTRY_FAILED, "Setup failed."])
            f.check("Failed buttons", installation.buttons(d), installation.FAILED_BUTTONS)
            f.check("focus after a failure", d.focus(MAIN), IDS["Form2_BtnKoniec"])
            shot(d, "setup-failed-keys")
            d.key(MAIN, "esc")
            f.check("Esc after a failure: exit code of a failed install", ended(setup), 4)
            d.regdelete("SOFTWARE\\Borland")
    finally:
        installation.remove(BASE)
    f.done()


def damaged_licence():
    """A copy of setup.exe whose licence text does not decompress: the error
    at start-up, again on Next instead of the agreement, nothing written."""
    f = wdrive.Failures()
    with open(installation.SETUP, "rb") as src:
        program = src.read()
    with open(os.path.join(wdrive.BUILD_DIR, "installer", "LicencjaTXnl.lznt1"), "rb") as src:
        text = src.read()
    f.check("licence resource found once", program.count(text), 1)
    # The first chunk's header claims more bytes than the resource holds.
    damaged = program.replace(text, text[:4] + b"\xff\xff" + text[6:])
    copy = installation.fresh(BASE + "\\damaged") + "\\setup.exe"
    with open(host_path(copy), "wb") as out:
        out.write(damaged)
    target = BASE + "\\damaged\\target"
    try:
        with wdrive.Driver() as d:
            pointer_to_middle(d)
            setup = wdrive.start(host_path(copy))
            f.check("error at start-up", d.msgbox(60000), ("setup", DAMAGED))
            d.click("class:#32770", 1)
            d.wait(MAIN)
            d.settext(MAIN, IDS["Form2_Edit1"], target)
            d.click(MAIN, IDS["Form2_BtnDalej"])
            f.check("error on Next", d.msgbox(), ("setup", DAMAGED))
            wdrive.screenshot("damaged-licence")
            f.check("no agreement shown", d.visible("class:TFormLicencjaNL"), False)
            d.click("class:#32770", 1)
            f.check("still Ready", wdrive.poll(lambda: installation.buttons(d),
                                               lambda b: b == installation.READY_BUTTONS, 10),
                    installation.READY_BUTTONS)
            f.check("nothing written", os.path.exists(host_path(target)), False)
            d.key(MAIN, "esc")
            f.check("exit code: cancelled, nothing installed", ended(setup), 2)
    finally:
        installation.remove(BASE)
    f.done()


if __name__ == "__main__":
    {"profile_links": profile_links, "desktop_missing": desktop_missing, "failure_keys": failure_keys,
     "damaged_licence": damaged_licence}[sys.argv[1]]()

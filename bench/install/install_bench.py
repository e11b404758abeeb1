"""A whole installation, timed as the user meets it, against copying the
same nine files with CopyFileA, in the same run and the same Wine prefix.

The install is timed inside one long-running driver (wdrive), so that no
process start under the emulator counts: from the press of Next, through
the licence dialog (accepted by the driver), to the moment the main window's
text reads the success lines. The baseline is CopyFileA of the nine
installed files into a fresh folder, timed inside the same driver. Rounds
alternate the two; the figure is the ratio of the medians. Goal: at most 1.5.
"""
import os
import shutil
import statistics
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "driver"))
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "install"))
import test_install  # noqa: E402
import wdrive  # noqa: E402

ROUNDS = 7
GOAL = 1.5
IDS = wdrive.control_ids()
MAIN, LICENCE, SHORTCUTS = "class:TForm2", "class:TFormLicencjaNL", "class:TForm3"
SETUP = os.path.join(wdrive.DIST_DIR, "setup.exe")
DRIVE_C = os.path.join(wdrive.BUILD_DIR, "wineprefix", "drive_c")
BASE = "C:\\install-bench"
SUCCESS = " \r\n \r\n \r\n \r\nTARVIX installed successfully.\r\n"


def host(path):
    return os.path.join(DRIVE_C, *path[3:].split("\\"))


def install(d, folder):
    """Milliseconds from the press of Next to the success text, and from the
    press of the licence's Next to the same (the part after acceptance;
    reading the clock there costs the install nothing, the click being
    posted)."""
    setup = wdrive.start(SETUP)
    d.wait(MAIN)
    d.settext(MAIN, IDS["Form2_Edit1"], folder)
    d.mark()
    d.click(MAIN, IDS["Form2_BtnDalej"])
    d.wait(LICENCE)
    d.click(LICENCE, IDS["Licence_RadioButton1"])
    d.waitenabled(LICENCE, IDS["Licence_BitBtn1"])
    d.click(LICENCE, IDS["Licence_BitBtn1"])
    accepted = d.since()
    d.waittext(MAIN, IDS["Form2_M1"], SUCCESS, 60000)
    ms = d.since()
    d.wait(SHORTCUTS)
    d.click(SHORTCUTS, IDS["Form3_BitBtn2"])
    d.waitgone(SHORTCUTS)
    wdrive.poll(lambda: d.state(MAIN, IDS["Form2_BtnOK"])[0], bool, 10)
    d.click(MAIN, IDS["Form2_BtnOK"])
    if wdrive.wait_exit(setup) != 0:
        sys.exit("setup ended with an error")
    test_install.forget(d, folder)
    return ms, ms - accepted


def main():
    shutil.rmtree(host(BASE), ignore_errors=True)
    os.makedirs(host(BASE))
    with wdrive.Driver() as d:
        # One installation first: its nine files are the copy's sources.
        source = BASE + "\\source"
        install(d, source)
        files = sorted(set(os.listdir(host(source))) - set(test_install.UNINSTALLER))
        sources = [source + "\\" + name for name in files]
        size = sum(os.path.getsize(host(s)) for s in sources)

        installs, afters, copies = [], [], []
        for n in range(ROUNDS):
            target = BASE + "\\install-%d\\target" % n
            copy = BASE + "\\copy-%d" % n
            os.makedirs(host(copy))
            if n % 2 == 1:
                copies.append(d.copyfiles(copy, *sources))
            whole, after = install(d, target)
            installs.append(whole)
            afters.append(after)
            if n % 2 == 0:
                copies.append(d.copyfiles(copy, *sources))
            shutil.rmtree(host(BASE + "\\install-%d" % n))
            shutil.rmtree(host(copy))
        test_install.forget(d, source)
    shutil.rmtree(host(BASE), ignore_errors=True)

    i, a, c = statistics.median(installs), statistics.median(afters), statistics.median(copies)
    print("installed files: %d, %d bytes; medians of %d rounds" % (len(files), size, ROUNDS))
    print("install, Next to success text: %.1f ms (rounds: %s)" % (i, " ".join("%.0f" % t for t in installs)))
    print("  of which from the licence's Next to success text: %.1f ms (ratio to the copy %.2f)" % (a, a / c))
    print("CopyFileA of the same files (baseline): %.1f ms (rounds: %s)" % (c, " ".join("%.0f" % t for t in copies)))
    print("ratio install/copy: %.2f (goal: at most %.2f) %s" % (i / c, GOAL, "met" if i / c <= GOAL else "MISSED"))


if __name__ == "__main__":
    main()

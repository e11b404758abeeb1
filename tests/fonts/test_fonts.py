"""The fonts that Wine sees in the test run are Wine's own and those of
tools/wine-fonts, whatever else the machine has installed: a face from
outside the set changes the windows' screenshots and text measurements.

Wine enters every font it is given from outside the prefix into the
registry's font list, with its file; it keeps them there and reads them
back for as long as the files exist. So the list shows both the fonts that
fontconfig gave Wine when the prefix was made and any that it kept from
earlier. Checked in the build tree's prefix, and in a prefix that was made
with another font set, which must be made anew.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "driver"))
import wdrive  # noqa: E402

TOOLS = os.path.join(wdrive.SOURCE_DIR, "tools")
FONT_LIST = "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"


def font_list(build_dir):
    """{name: file} of the prefix's font list. Output goes through a file: a
    wineserver that the command starts keeps any pipe open."""
    with tempfile.TemporaryFile() as out:
        subprocess.run([os.path.join(TOOLS, "winerun"), build_dir, "reg", "query", FONT_LIST],
                       stdin=subprocess.DEVNULL, stdout=out, check=True)
        out.seek(0)
        text = out.read().decode("cp1252")
    fonts = {}
    for line in text.splitlines():
        cells = line.strip().split("    ")
        if len(cells) == 3 and cells[1] == "REG_SZ":
            fonts[cells[0]] = cells[2]
    return fonts


def check(f, what, build_dir):
    """Every font from outside the prefix is one of the set's, and each of
    the set's is there. Wine's own are listed by bare file name, in the
    prefix's Fonts folder."""
    folder = os.path.join(build_dir, "fontconfig", "fonts")
    inside = "Z:" + folder.replace("/", "\\") + "\\"
    fonts = font_list(build_dir)
    outside = sorted(path for path in fonts.values() if "\\" in path and not path.startswith(inside))
    seen = {path[len(inside):] for path in fonts.values() if path.startswith(inside)}
    f.check(what + ": fonts from outside the set", outside, [])
    f.check(what + ": fonts of the set not seen", sorted(set(os.listdir(folder)) - seen), [])


def made_with_another_set(f):
    """A prefix whose marker names another font set, as one made before the
    set changed (or before there was one) has, is made anew."""
    scratch = os.path.join(wdrive.BUILD_DIR, "tests", "fonts", "another-set")
    prefix = os.path.join(scratch, "wineprefix")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(prefix)
    with open(os.path.join(prefix, ".ready"), "w") as ready:
        ready.write("another font set\n")
    earlier = os.path.join(prefix, "made-with-another-set")
    open(earlier, "w").close()
    try:
        what = "a prefix made with another font set"
        made = subprocess.run([os.path.join(TOOLS, "wineprefix-init"), scratch], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL).returncode
        f.check(what + ": tools/wineprefix-init's exit code", made, 0)
        f.check(what + ": its files kept", os.path.exists(earlier), False)
        if made == 0:
            check(f, what, scratch)
    finally:
        subprocess.run(["env", "WINEPREFIX=" + prefix, "wineserver", "-k"], stderr=subprocess.DEVNULL)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    failures = wdrive.Failures()
    check(failures, "the build tree's prefix", wdrive.BUILD_DIR)
    made_with_another_set(failures)
    failures.done()

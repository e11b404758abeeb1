#!/usr/bin/env python3
"""TovrelX.dll's size against the 36,864 bytes of the file it replaces, also
when signed, the signature excepted.

Usage: dll_size.py TovrelX.dll SOURCE_DIR WORK
Prints the size, the ratio, and how the file divides into its parts; then
signs a copy in WORK with a certificate from a certificate authority made for
the run and thrown away (tests/signing/throwaway_ca.py, tools/sign-pe), and
prints the signed size, the certificate table's and the size without it.
"""
import os
import shutil
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

REFERENCE = 36864
GOAL = 12288
DIR_SECURITY = 4
DESCRIPTION = "Komunikaty listy zdarze\u0144"


def verdict(met):
    return "met" if met else "MISSED"


def print_parts(img):
    headers = min(s[3] for s in img.sections)
    print("  %-8s %6d bytes in the file" % ("headers", headers))
    for name, va, vsize, raw, rawsize, flags in img.sections:
        print("  %-8s %6d bytes in the file, %6d used" % (name, rawsize, vsize))


def sign_copy(dll, source_dir, work):
    """A signed copy of `dll` in `work`; None when the tools are missing."""
    import throwaway_ca
    if not shutil.which("osslsigncode") or not shutil.which("openssl"):
        return None
    shutil.rmtree(work, ignore_errors=True)
    ca = os.path.join(work, "ca")
    throwaway_ca.make_ca(ca)
    p12, password_file = throwaway_ca.make_pkcs12(ca)
    conf = os.path.join(work, "signing.conf")
    with open(conf, "w") as f:
        f.write("mode=pkcs12\ntool=osslsigncode\npkcs12=%s\npassword_file=%s\n" % (p12, password_file))
    signed = os.path.join(work, "TovrelX.dll")
    shutil.copyfile(dll, signed)
    throwaway_ca.must("sh", os.path.join(source_dir, "tools", "sign-pe"), conf, signed, DESCRIPTION)
    return signed


def main():
    dll, source_dir, work = sys.argv[1:4]
    sys.path.insert(0, os.path.join(source_dir, "tools"))
    sys.path.insert(0, os.path.join(source_dir, "tests", "signing"))
    from peimage import Image

    data = open(dll, "rb").read()
    img = Image(data)
    size = len(data)
    print("TovrelX.dll: %d bytes, %.3f of %d (goal: at most %d bytes, %.3f) %s"
          % (size, size / REFERENCE, REFERENCE, GOAL, GOAL / REFERENCE, verdict(size <= GOAL)))
    print_parts(img)

    signed = sign_copy(dll, source_dir, work)
    if signed is None:
        print("signed: no figure, osslsigncode or openssl is not installed")
        return 0
    signed_data = open(signed, "rb").read()
    _, table = Image(signed_data).dirs[DIR_SECURITY]
    without = len(signed_data) - table
    print("TovrelX.dll signed (SHA-256, throwaway certificate, no time stamp): %d bytes" % len(signed_data))
    print("  certificate table (security data directory): %d bytes" % table)
    print("  without it: %d bytes, %.3f of %d (goal: at most %d bytes, the unsigned file's %d) %s"
          % (without, without / REFERENCE, REFERENCE, GOAL, size, verdict(without <= GOAL and without == size)))
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

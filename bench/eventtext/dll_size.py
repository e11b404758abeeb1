#!/usr/bin/env python3
"""TovrelX.dll's size against the 36,864 bytes of the file it replaces.

Usage: dll_size.py TovrelX.dll check_image.py-folder
Prints the size, the ratio, and how the file divides into its parts.
"""
import os
import sys

REFERENCE = 36864
GOAL = 12288


def main():
    dll, tests_folder = sys.argv[1:3]
    sys.path.insert(0, tests_folder)
    from check_image import Image

    data = open(dll, "rb").read()
    img = Image(data)
    size = len(data)
    print("TovrelX.dll: %d bytes, %.3f of %d (goal: at most %d bytes, %.3f)"
          % (size, size / REFERENCE, REFERENCE, GOAL, GOAL / REFERENCE))
    headers = min(s[3] for s in img.sections)
    print("  %-8s %6d bytes in the file" % ("headers", headers))
    for name, va, vsize, raw, rawsize, flags in img.sections:
        print("  %-8s %6d bytes in the file, %6d used" % (name, rawsize, vsize))
    return 0


if __name__ == "__main__":
    sys.exit(main())

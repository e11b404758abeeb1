#!/usr/bin/env python3
"""What setup.exe and the uninstaller it carries cost in bytes.

Usage:
  sizes.py setup SETUP.exe SETUP.map SOURCE_DIR
      setup.exe without its payload against the x86 stub of a common
      installer builder (92,672 bytes); goal: at most as large. Then
      where every byte of it goes: headers, the uninstaller, the resources
      the windows need, imports, relocations, and the code and data of each
      area of the program, from the link's map (which object file each
      input section comes from).
  sizes.py uninstaller UNINSTALL.exe
      The uninstaller's size against 32,768 bytes, and its sections.

The payload is what the build embeds under language 1045 (tools/payload-rc):
the manifest and every file it names. Exit code 77: nothing built to measure.
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import peimage  # noqa: E402

STUB_BYTES = 92672
UNINSTALLER_GOAL = 32768
PAYLOAD_LANGUAGE = 1045
RT_BITMAP, RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 2, 3, 10, 14, 16, 24
DIR_SECURITY = 4
OBJDUMP = "i686-w64-mingw32-objdump"

# The members of the delay-import libraries (cmake/DelayImports.cmake).
DELAY_IMPORTS = re.compile(r"-delayed\.a\([^()]+\)$")
# The program's areas: which object files make each (by name, or a pattern
# of their path), and why it is there.
AREAS = [
    ("the three windows", "main window, shortcut and licence dialogs, and the start-up that makes them",
     ["setup.cpp.obj", "Unit2.cpp.obj", "Unit3.cpp.obj", "LicencjaTXnl.cpp.obj"]),
    ("install engine (engine/Install)", "the install sequence behind Next and /VERYSILENT: the folder, files "
     "in use, the files, the value and the shortcuts, with no window", ["Install.cpp.obj"]),
    ("window layer (ui/)", "forms, painting, the gauge and the folder chooser over plain Win32, "
     "in place of a window framework", ["Forms.cpp.obj", "FormCreate.cpp.obj", "FormInput.cpp.obj",
                                        "FormShow.cpp.obj", "FormPaint.cpp.obj", "Boxes.cpp.obj",
                                        "Paint.cpp.obj", "Gauge.cpp.obj", "DirChooser.cpp.obj"]),
    ("display scaling (ui/Dpi)", "each window laid out again at its monitor's scale, 100% to 200% and on a move",
     ["Dpi.cpp.obj"]),
    ("install steps (MyTools, FolderChanges)", "extraction, files staged and put aside so that a failed "
     "run changes nothing, registry, shell links, the files-in-use check, folder names",
     ["MyTools.cpp.obj", "Extract.cpp.obj", "FolderChanges.cpp.obj", "FolderNames.cpp.obj",
      "CommandLineFolder.cpp.obj"]),
    ("switches, log, unattended", "/VERYSILENT and the other switches, the run log, message boxes or their "
     "default answers, the run without windows",
     ["Switches.cpp.obj", "InstallLog.cpp.obj", "RunMode.cpp.obj", "Unattended.cpp.obj"]),
    ("late binding (delay loading)", "window, drawing, component-object and shell libraries loaded at the "
     "first call of one of their functions, a run that shows nothing loads none of them: the toolchain's "
     "thunks and descriptors, DelayLoad's binding", ["DelayLoad.cpp.obj", DELAY_IMPORTS]),
    ("uninstall entry (Registration, InstallRecord)", "the record of what was installed and the entry "
     "in the list of installed programs", ["Registration.cpp.obj", "InstallRecord.cpp.obj"]),
    ("what belongs to whom (engine/Ownership)", "an upgrade keeps the user's changed files, replaces no "
     "file of the uninstaller's names that another wrote; a failed run's folders go", ["Ownership.cpp.obj"]),
    ("start-up (Startup)", "the program's own entry point in place of the C run-time's start-up",
     ["Startup.cpp.obj"]),
    ("safeguards (Integrity, RegistryChanges)", "the check of what setup carries, and registry values "
     "taken back with a failed installation", ["Integrity.cpp.obj", "RegistryChanges.cpp.obj"]),
    ("scope (Scope, RunScope, ForEveryUser, Account)", "installations for every user or for one: the account, "
     "the earlier installations, the machine's value and its Active Setup component",
     ["Scope.cpp.obj", "RunScope.cpp.obj", "ForEveryUser.cpp.obj", "Account.cpp.obj"]),
]
# The capabilities added to the first installer, from the parts above, the
# areas and the functions (by name) that each consists of.
FEATURES = [
    ("uninstalling", "the uninstaller carried, the record and the entry", ["uninstaller"],
     ["uninstall entry (Registration, InstallRecord)"], []),
    ("keeping what is not ours", "the user's changed files, other products' names, a failed run's folders",
     [], ["what belongs to whom (engine/Ownership)"], []),
    ("switches, log, unattended run", "Switches, InstallLog, RunMode, Unattended", [], ["switches, log, unattended"],
     []),
    ("installations for every user or for one", "Scope, RunScope, ForEveryUser, Account, /DIR's variables", [],
     ["scope (Scope, RunScope, ForEveryUser, Account)"], ["CommandLineFolder", "ExpandVariables"]),
    ("late binding", "the unattended run's speed: libraries loaded at their first call", [],
     ["late binding (delay loading)"], []),
    ("display-scale layout", "pictures at 150% and 200%, ui/Dpi, a form's change of scale",
     ["button pictures, 150% and 200%"], ["display scaling (ui/Dpi)"], ["TakeDpi", "2ui5ScaleE"]),
    ("files-in-use check", "its functions", [], [], ["FilesFree", "FilesInUse", "IsFileInUse"]),
    ("safeguards", "a damaged setup refused, failures taken back whole, newer versions asked, one run at a time",
     ["checksums"], ["safeguards (Integrity, RegistryChanges)"], ["NewerVersionReplaced", "OneRunAtATime"]),
    ("relocations (security)", "address-space randomisation for a program that runs elevated",
     ["relocations"], [], []),
]
RUNTIME = ("run-time libraries", "from the compiler's and the system's libraries: %s")
IMPORT_STUB = re.compile(r"lib\w+\.a\(lib\w+?[sht]\d*\.o\)$")


def verdict(met):
    return "met" if met else "MISSED"


def grouped(n):
    return "{:,}".format(n)


def read(path):
    with open(path, "rb") as f:
        return f.read()


# ---- the link's map ----------------------------------------------------------

OUTPUT_SECTION = re.compile(r"^(\.\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)")
INPUT_SECTION = re.compile(r"^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
INPUT_NAME_ONLY = re.compile(r"^ (\.\S+)$")
CONTINUATION = re.compile(r"^\s{10,}0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*\.(?:o|obj|res)\)?)$")


def map_contributions(path):
    """[(output section, input section, address, size, object file)] of every
    input section that the link placed, from GNU ld's map."""
    found = []
    output = None
    pending = None
    in_memory_map = False
    for line in read(path).decode(errors="replace").splitlines():
        if line.startswith("Linker script and memory map"):
            in_memory_map = True
            continue
        if not in_memory_map:
            continue
        m = OUTPUT_SECTION.match(line)
        if m:
            output, pending = m.group(1), None
            continue
        m = INPUT_SECTION.match(line)
        if m and m.group(1) != "*fill*" and re.search(r"\.(o|obj|res)\)?$", m.group(4)):
            found.append((output, m.group(1), int(m.group(2), 16), int(m.group(3), 16), m.group(4)))
            pending = None
            continue
        m = INPUT_NAME_ONLY.match(line)
        if m:
            pending = m.group(1)
            continue
        m = CONTINUATION.match(line) if pending else None
        if m:
            found.append((output, pending, int(m.group(1), 16), int(m.group(2), 16), m.group(3)))
        pending = None
    return found


def object_name(path):
    """An archive member's name, else the file's own name."""
    m = re.search(r"\(([^()]+)\)$", path)
    return m.group(1) if m else os.path.basename(path)


def made_of(path, objects):
    name = object_name(path)
    return any(o.search(path) if isinstance(o, re.Pattern) else o == name for o in objects)


def area_of(path):
    if IMPORT_STUB.search(path):
        return "imports"
    for area, _, objects in AREAS:
        if made_of(path, objects):
            return area
    return RUNTIME[0] if path.startswith("/") else "other: " + object_name(path)


# The link optimises the program as one unit: its code comes from one
# object of the compiler's, a section for each function, and its data from
# one section. Each function is put down to the source file that defines
# it; one defined in several (an inline helper) to the shared helpers.
WHOLE_PROGRAM = re.compile(r"\.ltrans\.o$")
SHARED = "shared helpers (inline in several files)"
WHOLE_DATA = "constants and data"


def function_files(map_path):
    """{symbol: {object file}} of the functions that the link's own objects
    and libraries define: each object's symbol table (objdump), with the
    sections of its intermediate code, which name every function that the
    compiler kept, inlined ones too."""
    build = os.path.dirname(os.path.dirname(os.path.abspath(map_path)))
    inputs = [line[5:].strip() for line in read(map_path).decode(errors="replace").splitlines()
              if line.startswith("LOAD ") and not line[5:].startswith("/") and re.search(r"\.(obj|a)$", line)]
    listing = subprocess.run([OBJDUMP, "-t"] + [os.path.join(build, i) for i in inputs],
                             capture_output=True, text=True).stdout
    code, intermediate, current = {}, {}, None
    for line in listing.splitlines():
        m = re.match(r"^(\S+):\s+file format", line)
        if m:
            current = os.path.basename(m.group(1))
            continue
        m = re.search(r"\(sec\s+(-?\d+)\).*\(ty\s+(\d+)\).*0x[0-9a-f]+ (\S+)$", line)
        if not m or not current or int(m.group(1)) <= 0:  # section 0: a name used, not defined
            continue
        lto = re.match(r"^\.gnu\.lto_(\S+?)\.\d+\.[0-9a-f]+$", m.group(3))
        if lto:
            intermediate.setdefault(lto.group(1).split(".", 1)[0], set()).add(current)
        elif m.group(2) == "20" and m.group(3).startswith("_"):  # a function; C names begin with "_"
            code.setdefault(m.group(3)[1:].split(".", 1)[0], set()).add(current)
    # Machine code first: the intermediate code also names what a file calls.
    return {name: code.get(name) or files for name, files in intermediate.items()} | code


def function_area(section, files):
    """The area of a function's section of the whole-program code."""
    name = section.split("$", 1)[1].split(".", 1)[0] if "$" in section else ""
    defined = files.get(name) or next((v for k, v in files.items() if k.startswith(name + "@")), set())
    areas = {area_of("(%s)" % f) for f in defined}
    if len(areas) == 1:
        return areas.pop()
    return SHARED if areas else "other: " + (name or section)


def contribution_area(output, section, path, files):
    if not WHOLE_PROGRAM.search(path):
        return area_of(path)
    return function_area(section, files) if section.startswith(".text$") else WHOLE_DATA


# ---- the image ---------------------------------------------------------------


def defines(header):
    """{name: number} of the header's #define NAME NUMBER lines."""
    return {m.group(1): int(m.group(2)) for m in
            re.finditer(r"^#define\s+(\w+)\s+(\d+)\b", read(header).decode(), re.M)}


def resource_part(key, ids):
    """The part of setup.exe that a resource belongs to; None: payload."""
    kind, name, language = key
    if language == PAYLOAD_LANGUAGE:
        return None
    if kind == RT_RCDATA:
        return {"UNINSTALLER": "uninstaller", ids["IDR_SIDE"]: "side picture",
                ids["IDR_LICENCE"]: "licence text", "CHECKSUMS": "checksums"}.get(name, "other resources")
    if kind == RT_BITMAP:
        return "button pictures, 100%" if name < ids["IDB_LARGER"] else "button pictures, 150% and 200%"
    return {RT_ICON: "icons", RT_GROUP_ICON: "icons", RT_MANIFEST: "application manifest",
            RT_VERSION: "version"}.get(kind, "other resources")


# One line each: why the part is there.
REASONS = {
    "headers": "DOS stub, PE header and section table, padded to the file alignment",
    "uninstaller": "uninstall.exe, LZNT1-compressed; written out whole (%s bytes) by every installation",
    "button pictures, 100%": "the four buttons' pictures",
    "button pictures, 150% and 200%": "the same drawn for larger display scales: sharp, not stretched",
    "icons": "program and window icons",
    "side picture": "the main window's picture (JPEG)",
    "licence text": "the Dutch licence agreement, LZNT1-compressed",
    "checksums": "size and CRC-32 of every resource that setup writes or shows: a damaged setup refuses itself",
    "application manifest": "supported systems, per-monitor display scale, run level, common controls 6",
    "version": "what Windows shows in the file's properties and for a signed file",
    "resource directory": "the resource tables and names, the payload's included",
    "imports": "the system functions it calls: names, address tables, call stubs",
    "relocations": "address-space randomisation, since setup.exe runs elevated: security before size",
    "fill and alignment": "gaps between functions and data, sections padded to 512 bytes",
    "signature": "the Authenticode certificate table",
    "other resources": "resources of no part above",
}


def print_part(name, size, total, reason):
    print("  %7s %5.1f%%  %-48s %s" % (grouped(size), 100.0 * size / total, name, reason))


def code_and_data(img, contributions, files):
    """{area: bytes} of the file bytes of every section but imports,
    resources and relocations (code, data, and whatever else the link put
    there), and the bytes that no input section fills."""
    by_area, fill = {}, 0
    for name, va, vsize, raw, rawsize, _ in img.sections:
        if name in (".idata", ".rsrc", ".reloc") or not rawsize:
            continue
        start, end = img.image_base + va, img.image_base + va + rawsize
        placed = 0
        for output, section, address, size, path in contributions:  # by address: names are cut to 8 letters
            size = max(0, min(address + size, end) - max(address, start))
            if size:
                area = contribution_area(output, section, path, files)
                by_area[area] = by_area.get(area, 0) + size
                placed += size
        fill += rawsize - placed
    return by_area, fill


def runtime_libraries(img, contributions):
    """The libraries whose members the code and data hold, beside import stubs."""
    code = [(img.image_base + s[1], img.image_base + s[1] + s[4]) for s in img.sections
            if s[4] and s[0] not in (".idata", ".rsrc", ".reloc")]
    return sorted({os.path.basename(path.split("(")[0]) for _, _, address, size, path in contributions
                   if size and not WHOLE_PROGRAM.search(path) and area_of(path) == RUNTIME[0] and any(a <= address < b for a, b in code)})


def function_bytes(contributions, names):
    """The code of the functions whose (mangled) names hold one of `names`."""
    return sum(size for output, section, _, size, _ in contributions
               if output == ".text" and any(n in section for n in names))


def print_features(parts, by_area, contributions, rest, goal):
    """What each added capability costs, and what is left without them."""
    print("what the capabilities added to the first installer cost:")
    added = 0
    for name, what, part_names, areas, functions in FEATURES:
        size = sum(parts.get(p, 0) for p in part_names) + sum(by_area.get(a, 0) for a in areas) + \
            function_bytes(contributions, functions)
        added += size
        print_part(name, size, rest, what)
    left = rest - added
    print("without them: %s bytes, %.3f of the stub: %s" % (
        grouped(left), left / STUB_BYTES,
        "the goal is met" if left < goal else "over the goal by %s bytes even so" % grouped(left - goal + 1)))


def setup_figure(path, map_path, source_dir):
    if not os.path.exists(path) or not os.path.exists(map_path):
        print("%s is not built: no figure (setup.exe comes from the installer's own build)" % path)
        return 77
    data = read(path)
    img = peimage.Image(data)
    resources = peimage.resources(img)
    payload_keys = [k for k in resources if k[2] == PAYLOAD_LANGUAGE]
    payload = sum(resources[k][1] for k in payload_keys)
    total = len(data)
    rest = total - payload
    goal = STUB_BYTES + 1  # at most the stub: less than this
    print("setup.exe: %s bytes, of which payload %s bytes (%d resources: the manifest and the files it names)"
          % (grouped(total), grouped(payload), len(payload_keys)))
    print("setup.exe without its payload: %s bytes" % grouped(rest))
    print("installer-builder stub (baseline): %s bytes" % grouped(STUB_BYTES))
    print("ratio: %.3f (goal: at most 1.0, %s bytes) %s"
          % (rest / STUB_BYTES, grouped(STUB_BYTES), verdict(rest < goal)))
    if rest >= goal:
        print("over the goal by %s bytes" % grouped(rest - goal + 1))

    parts = {"headers": min(s[3] for s in img.sections if s[4])}
    ids = defines(os.path.join(source_dir, "installer", "ControlIds.h"))
    ids.update(defines(os.path.join(source_dir, "installer", "ui", "Resources.h")))
    resource_data = 0
    reasons = dict(REASONS)
    for key, (at, size) in resources.items():
        resource_data += size
        if key[:2] == (RT_RCDATA, "UNINSTALLER"):
            reasons["uninstaller"] %= grouped(img.u32(at))
        part = resource_part(key, ids)
        if part:
            parts[part] = parts.get(part, 0) + size
    contributions = map_contributions(map_path)
    by_area, fill = code_and_data(img, contributions, function_files(map_path))
    for name, va, vsize, raw, rawsize, _ in img.sections:
        used = min(vsize, rawsize)
        if name == ".idata":
            parts["imports"] = used
        elif name == ".reloc":
            parts["relocations"] = used
        elif name == ".rsrc":
            parts["resource directory"] = used - resource_data
        else:
            continue
        fill += rawsize - used
    signature = img.dirs[DIR_SECURITY][1] if len(img.dirs) > DIR_SECURITY else 0
    if signature:
        parts["signature"] = signature
    # Between and after the sections: file alignment.
    fill += total - parts["headers"] - sum(s[4] for s in img.sections) - signature
    parts["imports"] = parts.get("imports", 0) + by_area.pop("imports", 0)
    parts["fill and alignment"] = fill
    code = sum(by_area.values())

    print("where the %s bytes go (code and data by area from the link's map):" % grouped(rest))
    for name in ["headers", "uninstaller", "button pictures, 100%", "button pictures, 150% and 200%", "icons",
                 "side picture", "licence text", "checksums", "application manifest", "version", "resource directory",
                 "other resources", "imports", "relocations", "fill and alignment", "signature"]:
        if name in parts:
            print_part(name, parts[name], rest, reasons[name])
    print_part("code and data", code, rest, "the program's code, constants and data, by area:")
    reasons.update((a, r) for a, r, _ in AREAS)
    reasons[RUNTIME[0]] = RUNTIME[1] % ", ".join(runtime_libraries(img, contributions))
    reasons[SHARED] = "small functions of the shared layers (Text, the handle wrappers) kept whole where several files call them"
    reasons[WHOLE_DATA] = "texts, tables and variables, which the link optimises as one, and the set-up of global objects"
    for area in [a for a, _, _ in AREAS] + [SHARED, WHOLE_DATA, RUNTIME[0]] + \
            sorted(a for a in by_area if a.startswith("other")):
        if area in by_area:
            print_part("  " + area, by_area[area], rest, reasons.get(area, ""))
    floor = code + parts["imports"] + parts["relocations"]
    print("code and data with their imports and relocations alone: %s bytes, %.3f of the stub: %s"
          % (grouped(floor), floor / STUB_BYTES,
             "the goal is out of reach of compiler and linker options" if floor >= goal else "within the goal"))
    print_features(parts, by_area, contributions, rest, goal)
    accounted = sum(parts.values()) + code
    if accounted != rest:
        print("accounted for %d of %d bytes: the breakdown is incomplete" % (accounted, rest))
        return 1
    return 0


def uninstaller_figure(path):
    if not os.path.exists(path):
        print("%s is not built: no figure" % path)
        return 77
    data = read(path)
    img = peimage.Image(data)
    size = len(data)
    print("uninstall.exe: %s bytes, %.3f of %s (goal: at most %s bytes) %s"
          % (grouped(size), size / UNINSTALLER_GOAL, grouped(UNINSTALLER_GOAL),
             grouped(UNINSTALLER_GOAL), verdict(size <= UNINSTALLER_GOAL)))
    print("  %-8s %6d bytes in the file" % ("headers", min(s[3] for s in img.sections if s[4])))
    for name, va, vsize, raw, rawsize, _ in img.sections:
        if rawsize:
            print("  %-8s %6d bytes in the file, %6d used" % (name, rawsize, vsize))
    return 0


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "setup":
        return setup_figure(*sys.argv[2:5])
    if len(sys.argv) == 3 and sys.argv[1] == "uninstaller":
        return uninstaller_figure(sys.argv[2])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())

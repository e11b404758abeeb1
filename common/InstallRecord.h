// The record of one installation, which setup writes beside the uninstaller
// and the uninstaller reads: what the installation made, so that removing it
// takes exactly that and nothing of the user's.
//
// A text file in the ANSI code page, one item a line (CR LF), fields
// separated by TABs, the kind first:
//
//   version  TEXT                       the manifest's version line
//   folder   PATH                       the install folder as setup showed it
//   scope    machine                    an installation for every user; without
//                                       this line, for the one who installed
//   entry    KEY                        its key under UninstallKey, in the
//                                       scope's root (UserRoot or MachineRoot)
//   value    KEY  NAME                  a string value under HKEY_CURRENT_USER
//   machine-value KEY NAME              a string value under MachineRoot
//   made-key ROOT KEY                   a key on the way to a value that the
//                                       installation made, ROOT "user" or
//                                       "machine"
//   component ID                        an Active Setup component under
//                                       MachineRoot's ComponentsKey
//   file     NAME SIZE CRC              a file in the folder, its size in
//                                       bytes and CRC-32, both in hex
//   link     PATH TARGET                a shortcut and the program it starts
//   group    PATH                       the Start-menu group of the shortcut
//   made     PATH                       a folder the installation created
//   end      CRC                        the last line: the CRC-32 of every
//                                       byte before it, in hex
//
// A record is used only whole: a file that ends anywhere but after its end
// line, or whose bytes do not give its checksum, is damaged, and nothing
// may be taken from it.
#pragma once
#include <windows.h>
#include "Text.h"

// The uninstaller and its record, in the install folder, under names of
// their own: another product's generic "uninstall.exe" may share the folder.
extern const char UninstallerName[];   // "\TarviX-NL-uninstall.exe"
extern const char RecordName[];        // "\TarviX-NL-uninstall.dat"
// Where Windows lists the programs that a user can remove.
extern const char UninstallKey[];
// The value under LocalesKey that makes TarviX's run time load its Dutch
// resources is named by the folder and InstalledProgram.
extern const char LocalesKey[];        // "SOFTWARE\Borland\Locales"
// The keys on the way to LocalesKey that an installation may make, top
// down from the one below the root's SOFTWARE, LocalesKey last.
const unsigned KeysOnTheWayCount = 2;
extern const char* const KeysOnTheWay[KeysOnTheWayCount];
extern const char InstalledProgram[];  // "\tarviX.exe"
// What the shortcuts point to, after the install folder, and the Start-menu
// group that receives one of them.
extern const char ShortcutTarget[];    // "\TarviX.exe"
extern const char ShortcutGroup[];     // "Movra"

// Active Setup's components: each runs its StubPath once for every user
// who logs on, the first time and again when its Version grows.
extern const char ComponentsKey[];

// Where the keys of an installation lie: the user's own registry, or the
// machine's as a 32-bit program sees it (below Wow6432Node on 64-bit
// Windows), the view in which the uninstaller finds them again.
struct RegistryRoot {
    HKEY root;
    REGSAM view;           // added to the access asked for
    const char* name;      // for the uninstaller's log: "HKLM"
    const char* fullName;  // for setup's log: "HKEY_LOCAL_MACHINE"
};
extern const RegistryRoot UserRoot;
extern const RegistryRoot MachineRoot;
// `key` below `root`, in the root's view, opened for `access`.
LONG OpenKey(const RegistryRoot& root, const char* key, REGSAM access, HKEY* opened);
bool KeyExists(const RegistryRoot& root, const char* key);

// The lines of a record and the fields of one line.
class InstallRecord {
public:
    void Add(const char* kind, const Text& a, const Text& b = Text(), const Text& c = Text());
    unsigned Count() const { return lines_.Count(); }
    // True when line i is of `kind`; `fields` (up to three) receive its fields.
    bool Is(unsigned i, const char* kind, Text* fields = nullptr, unsigned count = 0) const;
    // The first field of the first line of `kind`; empty when there is none.
    Text First(const char* kind) const;
    // Line i as it stands in the file, for the person who reads a log.
    const Text& Line(unsigned i) const { return lines_[i]; }

    // Writes the lines and the end line with their checksum.
    bool Save(const Text& path) const;
    // True when the file was read and is whole. False with no lines when it
    // cannot be read, or is not whole (IsDamaged then tells which).
    bool Load(const Text& path);
    // After a failed Load: the file begins as a record of this edition, but
    // is not whole.
    bool IsDamaged() const { return damaged_; }

private:
    TextList lines_;
    bool damaged_ = false;
};

// The record is of an installation for every user of the machine.
bool IsPerMachine(const InstallRecord& record);

// Size and CRC-32 of a file's bytes. False when it cannot be read.
bool FileChecksum(const Text& path, DWORD& size, DWORD& crc);

// The file holds what a record's `file` line says was written: the size and
// CRC-32 given as hex. False also when it cannot be read.
bool FileAsRecorded(const Text& path, const Text& sizeText, const Text& crcText);

// `path` is `folder` itself or lies below it (letter case aside).
bool IsInFolder(const Text& path, const Text& folder);

// A number as hex digits and back; false for anything but hex digits.
Text Hex(DWORD n);
bool ParseHex(const Text& text, DWORD& n);

// The record of one installation, which setup writes beside the uninstaller
// and the uninstaller reads: what the installation made, so that removing it
// takes exactly that and nothing of the user's.
//
// A text file in the ANSI code page, one item a line (CR LF), fields
// separated by TABs, the kind first:
//
//   version  TEXT                       the manifest's version line
//   folder   PATH                       the install folder as setup showed it
//   entry    KEY                        its key under UninstallKey
//   value    KEY  NAME                  a string value under HKEY_CURRENT_USER
//   file     NAME SIZE CRC              a file in the folder, its size in
//                                       bytes and CRC-32, both in hex
//   link     PATH TARGET                a shortcut and the program it starts
//   group    PATH                       the Start-menu group of the shortcut
//   made     PATH                       a folder the installation created
#pragma once
#include <windows.h>
#include "Text.h"

// The uninstaller and its record, in the install folder.
extern const char UninstallerName[];   // "\uninstall.exe"
extern const char RecordName[];        // "\uninstall.dat"
// Where Windows lists the programs that a user can remove.
extern const char UninstallKey[];

// The lines of a record and the fields of one line.
class InstallRecord {
public:
    void Add(const char* kind, const Text& a, const Text& b = Text(), const Text& c = Text());
    unsigned Count() const { return lines_.Count(); }
    // True when line i is of `kind`; `fields` (up to three) receive its fields.
    bool Is(unsigned i, const char* kind, Text* fields = nullptr, unsigned count = 0) const;
    // The first field of the first line of `kind`; empty when there is none.
    Text First(const char* kind) const;

    bool Save(const Text& path) const;
    // False when the file cannot be read.
    bool Load(const Text& path);

private:
    TextList lines_;
};

// Size and CRC-32 of a file's bytes. False when it cannot be read.
bool FileChecksum(const Text& path, DWORD& size, DWORD& crc);

// `path` is `folder` itself or lies below it (letter case aside).
bool IsInFolder(const Text& path, const Text& folder);

// A number as hex digits and back; false for anything but hex digits.
Text Hex(DWORD n);
bool ParseHex(const Text& text, DWORD& n);

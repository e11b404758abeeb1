// Integrity: setup checks that what it carries is what its build put in,
// byte for byte, before it writes anything: a download cut short or a bad
// copy is refused, not installed. Nothing checks a signature while setup
// runs, so a signed build relies on this check too.
//
// The build records, in the resource CHECKSUMS (tools/payload-rc), one line
// per resource that setup writes or shows: the resource's name, a tab, its
// size and its CRC-32 as eight hex digits each with a tab between, a tab,
// and the file that it is ("tarviX.exe", "uninstall.exe").
#pragma once
#include <windows.h>
#include "Text.h"

class CarriedResources {
public:
    // Checks every resource that the build's checksums name. True when each
    // is as built; otherwise the log names each damaged file and says that
    // setup must be fetched again.
    bool Intact();
    // The size and CRC-32 that the build recorded for the resource `name`;
    // false when it recorded none.
    bool Sum(const Text& name, DWORD& size, DWORD& crc) const;

private:
    TextList lines_;
};

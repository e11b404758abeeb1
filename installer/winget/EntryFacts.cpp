// entry_facts: what an installation enters into the list of installed
// programs, for the package manager's manifests (tools/winget-manifests),
// told by the engine's own functions so that a manifest says what the
// build does. One "NAME<TAB>VALUE" line each; it runs under Wine at build
// time and is no deliverable.
#include <windows.h>
#include <cstdio>
#include "InstallRecord.h"
#include "SetupVersion.h"
#include "engine/Install.h"
#include "engine/Registration.h"
#include "engine/RunScope.h"

namespace {

// The entry's key of an installation into the default folder for one user,
// whose local application data lies at `local`.
Text UserEntryKey(const char* local) {
    SetEnvironmentVariableA("LOCALAPPDATA", local);
    return EntryKey(UserDefaultFolderPath());
}

}  // namespace

int main() {
    std::printf("DisplayName\t%s\n", EntryDisplayName);
    std::printf("Publisher\t%s\n", EntryPublisher);
    std::printf("DisplayVersion\t%s\n", SETUP_VERSION_TEXT);
    std::printf("ProductCode machine\t%s\n", EntryKey(DefaultFolder).c_str());
    // A product code for one user's installations only where it is the same
    // for every user; a key that follows the profile's folder is none.
    const Text one = UserEntryKey("C:\\Users\\one\\AppData\\Local");
    const Text other = UserEntryKey("C:\\Users\\other\\AppData\\Local");
    std::printf("ProductCode user\t%s\n", one == other.c_str() ? one.c_str() : "");
    return 0;
}

// Who an installation is for and where it goes, decided from facts alone:
// the switch, the account (Wine runs every program as an administrator, so
// the other accounts exist only here) and the earlier installations; and
// the folders that a command line names.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest.h>

#include <string>
#include <vector>

#include "FolderNames.h"
#include "engine/Scope.h"

namespace {

std::string Str(const Text& t) { return std::string(t.c_str(), t.size()); }

// "user C:\A, machine C:\B": the earlier installations, the latest first;
// `folders` keeps their texts.
std::vector<Installation> Earlier(const std::string& list, std::vector<std::string>& folders) {
    folders.reserve(8);
    std::vector<Installation> found;
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find(", ", start);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(start, end - start);
        const size_t space = item.find(' ');
        folders.push_back(item.substr(space + 1));
        found.push_back({item.substr(0, space) == "machine" ? PerMachine : PerUser, folders.back().c_str()});
        start = end + 2;
    }
    return found;
}

const char* const Choices[] = {"Program Files", "user's programs", "earlier"};
const char* const Refusals[] = {"", ", refused: other scope in folder", ", refused: needs administrator"};
const char* const Reasons[] = {"by default", "by switch", "by account", "by earlier"};

// The folder offered, then for `folder` (the one offered when empty) the
// scope, why, and a refusal: "earlier C:\M: per machine by earlier".
std::string Decided(ScopeSwitch asked, AccountKind account, const std::string& earlier, const char* folder) {
    std::vector<std::string> folders;
    const std::vector<Installation> found = Earlier(earlier, folders);
    const ScopeFacts facts = {asked, account, found.data(), static_cast<unsigned>(found.size())};
    const OfferedFolder offered = ChooseDefaultFolder(facts);
    std::string out = Choices[offered.choice];
    Text target = folder;
    if (offered.choice == EarlierFolder) {
        out += std::string(" ") + found[offered.earlier].folder;
        if (!*folder) target = found[offered.earlier].folder;
    }
    const ScopeDecision decision = DecideScope(facts, target);
    return out + ": " + ScopeName(decision.scope) + " " + Reasons[decision.reason] + Refusals[decision.refusal];
}

}  // namespace

TEST_CASE("The scope and the folder offered, by switch, account and earlier installations") {
    const ScopeSwitch none = NoScopeSwitch, all = AllUsersSwitch, current = CurrentUserSwitch;
    const struct {
        ScopeSwitch asked;
        AccountKind account;
        const char* earlier;  // the latest first
        const char* folder;   // /DIR or the field at Next; "": the one offered
        const char* decided;
    } rows[] = {
        // No earlier installation.
        {none,    Administrator, "", "", "Program Files: per user by default"},
        {none,    StandardUser,  "", "", "user's programs: per user by default"},
        {none,    LocalSystem,   "", "", "Program Files: per machine by account"},
        {all,     Administrator, "", "", "Program Files: per machine by switch"},
        {all,     StandardUser,  "", "", "Program Files: per machine by switch, refused: needs administrator"},
        {all,     LocalSystem,   "", "", "Program Files: per machine by switch"},
        {current, Administrator, "", "", "user's programs: per user by switch"},
        {current, StandardUser,  "", "", "user's programs: per user by switch"},
        {current, LocalSystem,   "", "", "user's programs: per user by switch"},
        // An upgrade goes into the latest installation's folder and keeps its scope.
        {none,    Administrator, "machine C:\\M", "", "earlier C:\\M: per machine by earlier"},
        {none,    StandardUser,  "machine C:\\M", "",
         "earlier C:\\M: per machine by earlier, refused: needs administrator"},
        {none,    StandardUser,  "user C:\\U, machine C:\\M", "", "earlier C:\\U: per user by earlier"},
        {none,    Administrator, "machine C:\\M, user C:\\U", "", "earlier C:\\M: per machine by earlier"},
        // A switch offers the latest installation of its own scope.
        {all,     Administrator, "user C:\\U, machine C:\\M", "", "earlier C:\\M: per machine by switch"},
        {current, Administrator, "machine C:\\M, user C:\\U", "", "earlier C:\\U: per user by switch"},
        {current, Administrator, "machine C:\\M", "", "user's programs: per user by switch"},
        {all,     StandardUser,  "user C:\\U", "",
         "Program Files: per machine by switch, refused: needs administrator"},
        // The local system account's own per-user entries, from an edition
        // that installed into its profile, are no upgrade of its own.
        {none,    LocalSystem,   "user C:\\S", "", "Program Files: per machine by account"},
        {none,    LocalSystem,   "user C:\\S", "c:\\s", "Program Files: per machine by account"},
        // A named folder: its installation's scope, against a switch that names the other one.
        {current, Administrator, "machine C:\\M", "c:\\m", "user's programs: per user by switch, refused: other scope in folder"},
        {all,     Administrator, "user C:\\U", "C:\\U", "Program Files: per machine by switch, refused: other scope in folder"},
        {all,     StandardUser,  "user C:\\U", "C:\\U", "Program Files: per machine by switch, refused: other scope in folder"},
        {all,     Administrator, "user C:\\U, machine C:\\U", "C:\\U", "earlier C:\\U: per machine by switch"},
        {none,    Administrator, "user C:\\U, machine C:\\M", "C:\\M", "earlier C:\\U: per machine by earlier"},
        {none,    StandardUser,  "user C:\\U, machine C:\\M", "C:\\M",
         "earlier C:\\U: per machine by earlier, refused: needs administrator"},
        {none,    StandardUser,  "machine C:\\M", "C:\\M\\sub", "earlier C:\\M: per user by default"},
    };
    for (const auto& row : rows) {
        CAPTURE(row.asked);
        CAPTURE(row.account);
        CAPTURE(row.earlier);
        CAPTURE(row.folder);
        CHECK(Decided(row.asked, row.account, row.earlier, row.folder) == row.decided);
    }
}

TEST_CASE("CommandLineFolder: variables expanded, and a full path or nothing") {
    SetEnvironmentVariableA("DEPLOY_BASE", "C:\\deploy base");
    SetEnvironmentVariableA("DEPLOY_RELATIVE", "cache\\TarviX");
    SetEnvironmentVariableA("DEPLOY_UNSET", nullptr);
    const std::string tooLong = "C:\\" + std::string(260, 'x');
    const struct { std::string text, folder; } rows[] = {
        {"C:\\Movra\\CALVORA", "C:\\Movra\\CALVORA"},
        {"c:/Movra/CALVORA/", "c:\\Movra\\CALVORA"},
        {"C:\\Movra\\..\\CALVORA", "C:\\CALVORA"},
        {"D:\\", "D:\\"},
        {"%DEPLOY_BASE%\\TarviX", "C:\\deploy base\\TarviX"},
        {"%deploy_base%\\%DEPLOY_RELATIVE%", "C:\\deploy base\\cache\\TarviX"},
        {"\\\\server\\share\\TarviX", "\\\\server\\share\\TarviX"},
        // A percent sign that opens no variable stays as it is.
        {"C:\\50%\\a%b", "C:\\50%\\a%b"},
        {"C:\\100%", "C:\\100%"},
        {"C:\\%%\\x", "C:\\%%\\x"},
        // Refused: not set, relative to some current folder, no folder at all.
        {"%DEPLOY_UNSET%\\TarviX", "variable not set: DEPLOY_UNSET"},
        {"C:\\x\\%DEPLOY_UNSET%", "variable not set: DEPLOY_UNSET"},
        {"relative\\TarviX", "not a full path"},
        {"%DEPLOY_RELATIVE%", "not a full path"},
        {"C:TarviX", "not a full path"},
        {"\\TarviX", "not a full path"},
        {"\\\\server", "not a full path"},
        {"\\\\server\\", "not a full path"},
        {"\\\\?\\C:\\TarviX", "not a full path"},
        {"\\\\.\\C:\\TarviX", "not a full path"},
        {tooLong, "no folder"},
    };
    for (const auto& row : rows) {
        CAPTURE(row.text);
        char folder[MAX_PATH] = "unchanged";
        Text detail;
        const FolderFault fault = CommandLineFolder(row.text.c_str(), folder, detail);
        const std::string got = fault == FolderTaken      ? std::string(folder)
                                : fault == VariableNotSet ? "variable not set: " + Str(detail)
                                : fault == NotFullPath    ? "not a full path"
                                                          : "no folder";
        CHECK(got == row.folder);
        if (fault != FolderTaken) CHECK(std::string(folder).empty());
    }
}

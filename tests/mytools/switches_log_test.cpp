// The command-line switches and the log that setup.exe and the uninstaller
// share: a table of command lines against one switch table, and logs written
// in a folder of the test's own.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest.h>

#include <string>

#include "InstallLog.h"
#include "Switches.h"
#include "TestFiles.h"

namespace {

// Copies all of the Text's size so the comparisons cover every byte.
std::string Str(const Text& t) { return std::string(t.c_str(), t.size()); }

// One row per switch, each saying whether it takes no value, needs one or may have one; matching
// is by whole name, letter case aside.
const Switch Table[] = {
    {"/SILENT", NoValue},
    {"/DIR", NeedsValue},
    {"/LOG", MayHaveValue},
    {"/?", NoValue},
};
// Number of table rows; `given` in Parsed needs one slot per row.
const unsigned Rows = sizeof Table / sizeof Table[0];

// What the parser made of a command line: "NAME" or "NAME=VALUE" for each
// switch given, in the table's order, after "error: MESSAGE;" when it
// found a fault.
std::string Parsed(const char* arguments) {
    // given[i] belongs to Table[i], so the output lists switches in the table's order, not the
    // command line's.
    GivenSwitch given[Rows];
    Text error;
    const bool ok = ParseSwitches(arguments, Table, Rows, given, error);
    // On failure the message comes first, yet the switches parsed correctly are still listed. For
    // "/SILENT /bogus=\"x y\" /DIR /LOG" that is /SILENT and /LOG: the unknown switch is named as
    // written, and the malformed /DIR is not marked given.
    std::string out = ok ? "" : "error: " + Str(error) + ";";
    for (unsigned i = 0; i < Rows; ++i) {
        if (!given[i].given) continue;
        // No space at the very start or right after the error's semicolon.
        out += (out.empty() || out.back() == ';' ? "" : " ") + std::string(Table[i].name);
        // A switch given without a value prints as its name alone.
        if (!given[i].value.empty()) out += "=" + Str(given[i].value);
    }
    return out;
}

// Every case folder lies under "mytools-work" in the current folder, made here when missing.
std::string Folder(const char* name) {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    CreateDirectoryA((std::string(cwd) + "\\mytools-work").c_str(), nullptr);
    return testfiles::Fresh(std::string(cwd) + "\\mytools-work\\" + name);
}

// The length of a log line's time: 2024-03-01T14:05:09.120+01:00.
const size_t TimeLength = 29;

// A log line with the digits of its time as 'D' and the offset's sign as
// 'S'.
std::string Shape(std::string line) {
    // Only the first TimeLength bytes count as the time, so digits in the step or subject stay as
    // written.
    for (size_t i = 0; i < TimeLength && i < line.size(); ++i)
        if (line[i] >= '0' && line[i] <= '9') line[i] = 'D';
    // Offset 23 is the offset's sign, after the date, "T" and time to the millisecond; either sign
    // becomes 'S'.
    if (line.size() > 23 && (line[23] == '+' || line[23] == '-')) line[23] = 'S';
    return line;
}

std::string Contents(const std::string& path) {
    std::string bytes;
    // CHECK, not REQUIRE: an unreadable file fails this check and gives empty bytes, and the case
    // goes on.
    CHECK(testfiles::Read(path, bytes));
    return bytes;
}

}  // namespace

TEST_CASE("ParseSwitches: names in any case, values with and without quotes, the first fault named as written") {
    const struct { const char* arguments; const char* parsed; } cases[] = {
        {"", ""},
        {"   ", ""},
        {"/silent /Dir=C:\\x", "/SILENT /DIR=C:\\x"},
        {"/DIR=\"C:\\Program Files\\Movra\" /SILENT", "/SILENT /DIR=C:\\Program Files\\Movra"},
        // As wine passes an argument with a space: the whole of it quoted.
        {"\"/DIR=C:\\un att\\x\"", "/DIR=C:\\un att\\x"},
        // A backslash before a quote is a backslash: a root ends in one.
        {"/DIR=\"C:\\\"", "/DIR=C:\\"},
        {"/LOG", "/LOG"},
        {"/log=\"C:\\a b.log\"", "/LOG=C:\\a b.log"},
        {"/LOG=a.log /LOG=b.log", "/LOG=b.log"},
        {"\t/SILENT\t/?  ", "/SILENT /?"},
        {"/DIR=a=b", "/DIR=a=b"},
        {"/FOO", "error: Unknown switch: /FOO;"},
        {"SILENT", "error: Unknown switch: SILENT;"},
        {"/SILENTLY", "error: Unknown switch: /SILENTLY;"},
        {"/SILENT /bogus=\"x y\" /DIR /LOG", "error: Unknown switch: /bogus=\"x y\";/SILENT /LOG"},
        {"\"\"", "error: Unknown switch: \"\";"},
        {"/DIR=C:\\x /FOO /DIR=", "error: Unknown switch: /FOO;/DIR=C:\\x"},
        {"/DIR", "error: Malformed switch: /DIR;"},
        {"/DIR=", "error: Malformed switch: /DIR=;"},
        {"/DIR=\"\"", "error: Malformed switch: /DIR=\"\";"},
        {"/DIR=\"C:\\a b", "error: Malformed switch: /DIR=\"C:\\a b;"},
        {"/SILENT=1", "error: Malformed switch: /SILENT=1;"},
        {"/LOG=", "error: Malformed switch: /LOG=;"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.arguments);
        CHECK(Parsed(c.arguments) == c.parsed);
    }
}

TEST_CASE("ArgumentsOf: the command line after the program's name, quoted or not") {
    const struct { const char* line; const char* arguments; } cases[] = {
        {"\"C:\\a b\\setup.exe\" /SILENT /DIR=x", "/SILENT /DIR=x"},
        {"setup.exe  /SILENT", "/SILENT"},
        {"\"setup.exe\"/SILENT", "/SILENT"},
        {"setup.exe", ""},
        {"\"setup.exe", ""},
    };
    for (const auto& c : cases) {
        CAPTURE(c.line);
        CHECK(std::string(ArgumentsOf(c.line)) == c.arguments);
    }
}

TEST_CASE("InstallLog: one line per step with the time, the step, the subject and the outcome") {
    const std::string folder = Folder("log-lines");
    const std::string path = folder + "\\setup.log";
    // The earlier content must still lead the file afterwards, so OpenFile adds to an existing
    // log.
    REQUIRE(testfiles::Write(path, "an earlier run\r\n"));
    InstallLog log;
    DWORD code = 1;
    REQUIRE(log.OpenFile(path.c_str(), code));
    CHECK(code == 0);
    log.Write("Write file", "C:\\x\\tarviX.exe");
    // A CR in a subject becomes a space, so ". \r" reads ".  " in the expected line; TAB and CR LF
    // are likewise turned to spaces, so the TAB-separated fields stay intact.
    log.Write("Message box", "Unable to create folder: Q:\\x. \rChose another one.", "OK (default answer)");
    log.Write("Message box", "/SILENT\tno questions\r\n/LOG\ta log", "OK\tthe default");
    log.Failed("Write file", "C:\\x\\TARVIX.HLP", ERROR_SHARING_VIOLATION);
    log.Close();
    // Writing after Close must add nothing; the final `lines.empty()` shows it.
    log.Write("After closing", "nothing");

    const std::string shared = Str(SystemMessage(ERROR_SHARING_VIOLATION));
    CHECK(!shared.empty());
    // The system message may not end in a newline, or the failed line would break in two.
    CHECK(shared.back() != '\n');
    std::string lines = Contents(path);
    REQUIRE(lines.compare(0, 16, "an earlier run\r\n") == 0);
    lines.erase(0, 16);
    const std::string expected[] = {
        "DDDD-DD-DDTDD:DD:DD.DDDSDD:DD\tWrite file\tC:\\x\\tarviX.exe\tok",
        "DDDD-DD-DDTDD:DD:DD.DDDSDD:DD\tMessage box\tUnable to create folder: Q:\\x.  Chose another one.\tOK (default answer)",
        "DDDD-DD-DDTDD:DD:DD.DDDSDD:DD\tMessage box\t/SILENT no questions  /LOG a log\tOK the default",
        "DDDD-DD-DDTDD:DD:DD.DDDSDD:DD\tWrite file\tC:\\x\\TARVIX.HLP\terror 32: " + shared,
    };
    for (const std::string& want : expected) {
        const size_t end = lines.find("\r\n");
        REQUIRE(end != std::string::npos);
        CHECK(Shape(lines.substr(0, end)) == want);
        lines.erase(0, end + 2);
    }
    CHECK(lines.empty());
    testfiles::Remove(folder);
}

TEST_CASE("InstallLog: a file that cannot be made gives the system's code, and writing then does nothing") {
    const std::string folder = Folder("log-missing");
    InstallLog log;
    DWORD code = 0;
    // The missing sub-folder makes the open fail with the system's code, and the later Write must
    // not create that folder.
    CHECK(!log.OpenFile((folder + "\\no such folder\\setup.log").c_str(), code));
    CHECK(code == ERROR_PATH_NOT_FOUND);
    CHECK(!log.IsOpen());
    log.Write("Write file", "x");
    CHECK(!testfiles::Exists(folder + "\\no such folder"));
    testfiles::Remove(folder);
}

TEST_CASE("InstallLog: logs without a name are new files in the temporary folder, never an earlier one") {
    const std::string folder = Folder("log-temp");
    // Both variables point the temporary folder at this case's own folder.
    SetEnvironmentVariableA("TMP", folder.c_str());
    SetEnvironmentVariableA("TEMP", folder.c_str());
    InstallLog first, second, third;
    DWORD code = 1;
    REQUIRE(first.OpenNew("TarviX setup", code));
    first.Write("Start", "first");
    REQUIRE(second.OpenNew("TarviX setup", code));
    REQUIRE(third.OpenNew("TarviX setup", code));
    const std::string names[] = {Str(first.Path()), Str(second.Path()), Str(third.Path())};
    first.Close();
    second.Close();
    third.Close();
    for (const std::string& name : names) {
        CAPTURE(name);
        // 14 is the length of "\\TarviX setup ", so each name is that folder, the given prefix and
        // a space, then something ending in ".log".
        CHECK(name.compare(0, folder.size() + 14, folder + "\\TarviX setup ") == 0);
        CHECK(name.compare(name.size() - 4, 4, ".log") == 0);
        CHECK(testfiles::Exists(name));
    }
    CHECK(names[0] != names[1]);
    CHECK(names[1] != names[2]);
    CHECK(names[0] != names[2]);
    // The step follows the time directly, so it starts at TimeLength.
    CHECK(Contents(names[0]).find("\tStart\tfirst\tok\r\n") == TimeLength);
    CHECK(Contents(names[1]).empty());
    testfiles::Remove(folder);
}

// Run with TZ set to a zone without daylight saving and TARVIX_LOG_OFFSET to
// its offset (tests/mytools/CMakeLists.txt): the log's times are the local
// time of that zone, with that offset.
TEST_CASE("InstallLog: times in the local time of the zone, with its offset from UTC" * doctest::test_suite("zone")) {
    char expected[16];
    REQUIRE(GetEnvironmentVariableA("TARVIX_LOG_OFFSET", expected, sizeof expected));
    const std::string folder = Folder("log-zone");
    const std::string path = folder + "\\zone.log";
    InstallLog log;
    DWORD code = 0;
    REQUIRE(log.OpenFile(path.c_str(), code));
    SYSTEMTIME before;
    GetLocalTime(&before);
    log.Write("Step", "subject");
    log.Close();
    const std::string line = Contents(path);
    REQUIRE(line.size() > TimeLength);
    // The six characters from offset 23 are the offset, sign included, compared with the value the
    // environment gives.
    CHECK(line.substr(23, 6) == expected);
    char minute[32];  // the local date, hour and minute, which a slow run may have left
    wsprintfA(minute, "%04u-%02u-%02uT%02u:%02u", before.wYear, before.wMonth, before.wDay, before.wHour,
              before.wMinute);
    // Compared to the minute only; it fails only if a minute boundary falls between GetLocalTime
    // and the write.
    CHECK(line.substr(0, 16) == minute);
    testfiles::Remove(folder);
}

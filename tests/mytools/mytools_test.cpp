// MyTools: the resource-name rule, file base names, the line reader and the
// writing of one resource, against resources of this program's own
// (mytools_test.rc). Whole extractions are the extract_probe cases.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest.h>

#include <string>
#include <vector>

#include "MyTools.h"
#include "TestFiles.h"
#include "ui/Gauge.h"

namespace {

std::string Str(const Text& t) { return std::string(t.c_str(), t.size()); }

// A fresh folder for one case, beside the test program's working folder.
std::string CaseFolder(const char* name) {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    CreateDirectoryA((std::string(cwd) + "\\mytools-work").c_str(), nullptr);
    return testfiles::Fresh(std::string(cwd) + "\\mytools-work\\" + name);
}

}  // namespace

TEST_CASE("ResourceNameOf: space, hyphen, full stop and backslash become underscores, nothing else changes") {
    const struct { const char* entry; const char* name; } cases[] = {
        {"TarviX.cnt", "TarviX_cnt"},
        {"tarviX.exe", "tarviX_exe"},
        {"help\\Manual.hlp", "help_Manual_hlp"},
        {"Lees mij - v1.0.txt", "Lees_mij___v1_0_txt"},
        {"a/b_c+d(e)", "a/b_c+d(e)"},
        {"caf\xe9.txt", "caf\xe9_txt"},
        {"1.05.001", "1_05_001"},
        {"", ""},
    };
    for (const auto& c : cases) {
        CAPTURE(c.entry);
        CHECK(Str(ResourceNameOf(c.entry)) == c.name);
    }
}

TEST_CASE("FileBaseName: the name after the last backslash or colon, without its last extension") {
    const struct { const char* path; const char* base; } cases[] = {
        {"C:\\x\\Setup.exe", "Setup"},
        {"C:\\x.y\\Setup", "Setup"},
        {"a.tar.gz", "a.tar"},
        {".cfg", ""},
        {"Setup_NL.exe", "Setup_NL"},
        {"inst.beta.exe", "inst.beta"},
        {"C:\\Programs\\setup", "setup"},
        {"C:setup.exe", "setup"},
        {"\\\\server\\share\\Setup NL.exe", "Setup NL"},
        {"C:\\x\\", ""},
        {"name.", "name"},
        {"", ""},
    };
    for (const auto& c : cases) {
        CAPTURE(c.path);
        CHECK(Str(FileBaseName(c.path)) == c.base);
    }
}

// Run under a double-byte code page: the test script starts this suite with
// a Japanese locale, where 0x95 0x5C is one character whose second byte is a
// backslash's code.
TEST_CASE("FileBaseName: the second byte of a double-byte character is no delimiter" * doctest::test_suite("dbcs")) {
    REQUIRE(GetACP() == 932);
    const struct { const char* path; const char* base; } cases[] = {
        {"ab\x95\x5C.txt", "ab\x95\x5C"},
        {"C:\\dir\\\x95\x5C", "\x95\x5C"},
        {"a.\x95\x5C", "a"},
        {"C:\\\x95\x5C\\Setup.exe", "Setup"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.path);
        CHECK(Str(FileBaseName(c.path)) == c.base);
    }
}

TEST_CASE("LoadResourceLines: lines end at CR LF, lone CR or lone LF; the text ends at the first NUL") {
    const struct { const char* resource; std::vector<std::string> lines; } cases[] = {
        {"LINES_CRLF", {"TarviX.cnt", "tarviX.exe", "1.05.001"}},
        {"LINES_NO_END", {"TarviX.cnt", "1.05.001"}},
        {"LINES_CR", {"a", "b"}},
        {"LINES_LF", {"a", "b"}},
        {"LINES_MIXED", {"a", "", "b", "", "c"}},
        {"LINES_NUL", {"a", "b"}},
        {"LINES_CR_NUL", {"a"}},
        {"LINES_EMPTY_LAST", {"TarviX.cnt", "1.05.001", ""}},
        {"LINES_VERBATIM", {" spaced \t", "; no comment"}},
        {"LINES_ONLY_END", {""}},
        {"LINES_NONE", {}},
        {"lines_crlf", {"TarviX.cnt", "tarviX.exe", "1.05.001"}},  // names ignore case
    };
    for (const auto& c : cases) {
        CAPTURE(c.resource);
        TextList list;
        list.Add("left from before");
        Text error;
        REQUIRE(LoadResourceLines(c.resource, list, error));
        std::vector<std::string> got;
        for (unsigned i = 0; i < list.Count(); ++i) got.push_back(Str(list[i]));
        CHECK(got == c.lines);
    }
}

TEST_CASE("LoadResourceLines: a missing resource gives the framework's message and an empty list") {
    TextList list;
    list.Add("left from before");
    Text error;
    CHECK_FALSE(LoadResourceLines("file_lst", list, error));
    CHECK(Str(error) == "Resource file_lst not found");
    CHECK(list.Count() == 0);
}

TEST_CASE("ExtractResourceToFile: one resource to one file") {
    const std::string payload = "Payload bytes, written as they are.\r\n";
    const struct {
        const char* what;
        const char* resource;
        const char* entry;
        const char* beforePath;     // a file there already, or nullptr
        const char* beforeContent;
        bool held;                  // that file open with no sharing during the call
        bool result;
        const char* after;          // the entry's content afterwards, or nullptr: no file
    } cases[] = {
        {"spaces, hyphens and full stops stay in the file name",
         "PAYLOAD_TEXT", "Lees mij - v1.0.txt", nullptr, nullptr, false, true, payload.c_str()},
        {"sub-folders are created, every missing level",
         "PAYLOAD_TEXT", "help\\nl\\Handleiding.hlp", nullptr, nullptr, false, true, payload.c_str()},
        {"a zero-byte resource gives an empty file",
         "ZERO_BYTES", "leeg.dat", nullptr, nullptr, false, true, ""},
        {"an existing, longer file is replaced",
         "PAYLOAD_TEXT", "tarviX.exe", "tarviX.exe", "An older installation's file, longer than the new one.\r\n",
         false, true, payload.c_str()},
        {"resource names ignore case",
         "payload_text", "TarviX.cnt", nullptr, nullptr, false, true, payload.c_str()},
        {"no such resource: false and no file",
         "NO_SUCH_RESOURCE", "weg.dat", nullptr, nullptr, false, false, nullptr},
        {"a file held open with no sharing: false, its content kept",
         "PAYLOAD_TEXT", "tarviX.exe", "tarviX.exe", "in use", true, false, "in use"},
        {"a file where a sub-folder should be: false",
         "PAYLOAD_TEXT", "help\\Manual.hlp", "help", "a file, not a folder", false, false, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        CAPTURE(c.what);
        const std::string folder = CaseFolder(("extract-" + std::to_string(++n)).c_str()) + "\\";
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.beforePath) {
            REQUIRE(testfiles::Write(folder + c.beforePath, c.beforeContent));
            if (c.held)
                held = CreateFileA((folder + c.beforePath).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        }
        CHECK(ExtractResourceToFile(GetModuleHandleA(nullptr), folder.c_str(), c.resource, c.entry) == c.result);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

        std::string content;
        const bool readable = testfiles::Read(folder + c.entry, content);
        CHECK(readable == (c.after != nullptr));
        if (c.after) CHECK(content == c.after);
    }
}

TEST_CASE("ExtractAllFiles: without a manifest, false, and nothing written or deleted") {
    // This program carries no file_lst.
    const std::string folder = CaseFolder("no-manifest");
    REQUIRE(testfiles::Write(folder + "\\file.lst", "an older manifest"));
    TGauge gauge;
    gauge.SetMaxValue(100);
    gauge.SetProgress(50);
    CHECK_FALSE(ExtractAllFiles(folder.c_str(), gauge));
    CHECK(testfiles::Exists(folder + "\\file.lst"));
    CHECK(gauge.Progress() == 50);
    CHECK(gauge.MaxValue() == 100);
}

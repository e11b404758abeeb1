// TovrelX loaded where its preferred base is taken: the loader must move it,
// and its base relocations must carry every address in its code along, or
// the texts come out wrong (or not at all).
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest.h>

#include "Cases.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// The DLL beside this program, where the loader finds it first.
std::string BesideProgram(const char* name)
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path, n);
    return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

// The DLL's preferred base and size, read from its own headers.
bool PreferredPlace(const std::string& file, DWORD& base, DWORD& size)
{
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    unsigned char head[1024];
    DWORD got = 0;
    bool ok = ReadFile(h, head, sizeof head, &got, nullptr) && got == sizeof head;
    CloseHandle(h);
    if (!ok)
        return false;
    LONG at;
    std::memcpy(&at, head + offsetof(IMAGE_DOS_HEADER, e_lfanew), sizeof at);
    IMAGE_NT_HEADERS32 nt;
    std::memcpy(&nt, head + at, sizeof nt);
    base = nt.OptionalHeader.ImageBase;
    size = nt.OptionalHeader.SizeOfImage;
    return true;
}

} // namespace

TEST_CASE("moved to another base, the library gives the same texts")
{
    DWORD base = 0, size = 0;
    REQUIRE(PreferredPlace(BesideProgram("TovrelX.dll"), base, size));
    void* taken = VirtualAlloc(reinterpret_cast<void*>(base), size, MEM_RESERVE, PAGE_NOACCESS);
    REQUIRE(taken == reinterpret_cast<void*>(base));

    HMODULE dll = LoadLibraryA("TovrelX.dll");
    REQUIRE(dll != nullptr);
    CHECK(reinterpret_cast<DWORD>(dll) != base);

    for (const Case& c : cases) {
        CAPTURE(exportNames[c.export_]);
        CAPTURE(c.code);
        void* found = reinterpret_cast<void*>(GetProcAddress(dll, exportNames[c.export_]));
        REQUIRE(found != nullptr);
        Export fn = reinterpret_cast<Export>(found);
        unsigned char text[256] = {};
        unsigned short kind = 0;
        fn(static_cast<unsigned short>(c.code), &kind, text);
        unsigned char expected[47];
        unsigned written = ExpectedRecord(c, expected);
        CHECK(std::memcmp(text, expected, written) == 0);
        CHECK(kind == c.kind);
    }
    FreeLibrary(dll);
    VirtualFree(taken, 0, MEM_RELEASE);
}

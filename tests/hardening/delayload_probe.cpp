// Calls a delay-loaded function as setup.exe calls the window libraries
// (installer/DelayLoad.cpp), without locking the DLL search first: where the
// library comes from is the binding's own doing.
//   delayload_probe present   the theme library's IsThemeActive
//   delayload_probe function  a function that the theme library lacks
//   delayload_probe library   a function of a library that does not exist
// Prints "before" and "after" the call, each with the path of the theme
// library then loaded (or "not loaded"); the exit code is 0, or the binding's.
#include <windows.h>

#include <cstdio>
#include <cstring>

extern "C" {
__declspec(dllimport) BOOL WINAPI IsThemeActive();
__declspec(dllimport) BOOL WINAPI NoSuchThemeFunction();
__declspec(dllimport) BOOL WINAPI AbsentFunction();
}

namespace {

void PrintThemeLibrary(const char* when) {
    char path[MAX_PATH] = "not loaded";
    if (const HMODULE module = GetModuleHandleA("uxtheme.dll")) GetModuleFileNameA(module, path, MAX_PATH);
    std::printf("%s\t%s\n", when, path);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const char* call = argv[1];
    PrintThemeLibrary("before");
    if (std::strcmp(call, "present") == 0) IsThemeActive();
    else if (std::strcmp(call, "function") == 0) NoSuchThemeFunction();
    else if (std::strcmp(call, "library") == 0) AbsentFunction();
    else return 2;
    PrintThemeLibrary("after");
    return 0;
}

#include "Startup.h"
#include <windows.h>

[[gnu::noinline]] void* operator new(size_t size) {
    void* p = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
    if (!p) ExitProcess(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}
void operator delete(void* p) noexcept { HeapFree(GetProcessHeap(), 0, p); }
void operator delete(void* p, size_t) noexcept { HeapFree(GetProcessHeap(), 0, p); }
// Arrays too: the C++ library's own would bring its unwinding tables, a
// section of the file of their own.
void* operator new[](size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { HeapFree(GetProcessHeap(), 0, p); }
void operator delete[](void* p, size_t) noexcept { HeapFree(GetProcessHeap(), 0, p); }

// Destructors of globals need not run: ExitProcess ends the program.
extern "C" int atexit(void (*)()) { return 0; }

// The linker's list of global constructors: -1, the constructors, 0.
extern "C" void (*__CTOR_LIST__[])();

void RunGlobalConstructors() {
    for (void (**constructor)() = __CTOR_LIST__ + 1; *constructor; ++constructor) (*constructor)();
}

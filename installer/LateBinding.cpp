// The window, drawing, common-control, component-object and shell libraries
// are bound at the first call of one of their functions, not at load time:
// a run that shows nothing and makes no shortcut never loads them, and
// loading them is most of the time such a run takes. Every function of
// LateImports.h gets its import slot here, in place of the import library's.
// The slot first holds a stub that binds the function: it finds it in the
// system's copy of its library (DllSearch.h), writes it into the slot and
// jumps to it with the caller's arguments and registers as they were, so
// that every later call goes straight to it.
#include <windows.h>
#include "DllSearch.h"

namespace {

struct LateImport {
    void** slot;
    const char* library;
    const char* function;
};

}  // namespace

// Each slot, and its stub: it pushes the slot's address for the binder.
#define LATE(library, function, decoration) LATE_AS(library, function, decoration, function)
#define LATE_AS(library, function, decoration, export)                                                   \
    extern "C" void BindStub_##function() __asm__("BindStub_" #function);                                \
    extern "C" void* Slot_##function __asm__("__imp__" #function decoration);                            \
    void* Slot_##function = reinterpret_cast<void*>(&BindStub_##function);                               \
    __asm__(".text\n"                                                                                    \
            "BindStub_" #function ":\n"                                                                  \
            "\tpushl $__imp__" #function decoration "\n"                                                 \
            "\tjmp BindLateImport\n");
#include "LateImports.h"
#undef LATE_AS

namespace {

#define LATE_AS(library, function, decoration, export) {&Slot_##function, #library ".dll", #export},
const LateImport LateImports[] = {
#include "LateImports.h"
};
#undef LATE_AS
#undef LATE

}  // namespace

// The function of `slot`, written into it. A system library that lacks one
// of its functions leaves the program nothing to go on with.
extern "C" void* __cdecl BindSlot(void** slot) {
    for (const LateImport& late : LateImports) {
        if (late.slot != slot) continue;
        void* function = dllsearch::SystemFunction(late.library, late.function);
        if (!function) break;
        *slot = function;
        return function;
    }
    ExitProcess(ERROR_PROC_NOT_FOUND);
}

// On entry: the slot's address, then the caller's return address and
// arguments. ECX and EDX are kept for the function, EAX carries it.
__asm__(".text\n"
        "BindLateImport:\n"
        "\tpushl %ecx\n"
        "\tpushl %edx\n"
        "\tpushl 8(%esp)\n"
        "\tcall _BindSlot\n"
        "\taddl $4, %esp\n"
        "\tpopl %edx\n"
        "\tpopl %ecx\n"
        "\taddl $4, %esp\n"
        "\tjmp *%eax\n");

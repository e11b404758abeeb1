#include "RegisterCall.h"

// Shared with the assembly below, which cannot name C++ constants.
extern "C" {
Export registerCallTarget;
unsigned registerCallSentinels[4] = {sentinelEbx, sentinelEsi, sentinelEdi, sentinelEbp};
AfterCall registerCallSeen;
}
static_assert(sizeof(AfterCall) == 24, "offsets used below");

// void RegisterCall(unsigned eax, unsigned short* kind, unsigned char* text), cdecl.
// The stack pointer is kept in memory across the call, every register being
// taken, and restored from there: a callee that popped arguments or left
// anything on the stack is seen in espAfter and does no harm here.
asm(R"(
    .text
    .globl _RegisterCall
_RegisterCall:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %eax
    movl 24(%esp), %edx
    movl 28(%esp), %ecx
    movl _registerCallSentinels, %ebx
    movl _registerCallSentinels+4, %esi
    movl _registerCallSentinels+8, %edi
    movl _registerCallSentinels+12, %ebp
    movl %esp, _registerCallSeen+16
    call *_registerCallTarget
    movl %esp, _registerCallSeen+20
    movl %ebx, _registerCallSeen
    movl %esi, _registerCallSeen+4
    movl %edi, _registerCallSeen+8
    movl %ebp, _registerCallSeen+12
    movl _registerCallSeen+16, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

extern "C" void RegisterCall(unsigned eax, unsigned short* kind, unsigned char* text);

AfterCall CallThroughRegisters(Export fn, unsigned eax, unsigned short* kind, unsigned char* text)
{
    registerCallTarget = fn;
    RegisterCall(eax, kind, text);
    return registerCallSeen;
}

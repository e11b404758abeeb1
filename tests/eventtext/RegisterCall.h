// Calls an export the way TarviX does, at the machine level, and reports
// what the call left in the registers it must keep.
#ifndef TESTS_EVENTTEXT_REGISTERCALL_H
#define TESTS_EVENTTEXT_REGISTERCALL_H

#include "Cases.h"

// Put into EBX, ESI, EDI and EBP before the call.
enum Sentinel : unsigned {
    sentinelEbx = 0xB0B0B0B0,
    sentinelEsi = 0x51515151,
    sentinelEdi = 0xD1D1D1D1,
    sentinelEbp = 0xEBEBEBEB,
};

struct AfterCall {
    unsigned ebx, esi, edi, ebp;
    unsigned espBefore, espAfter;  // ESP just before the call and just after it returned
};

// EAX = eax (the code in the low half, anything in the upper), EDX = kind,
// ECX = text, the sentinels in the four others; then `call fn`. Not
// reentrant: it keeps its state in static storage, since every register is
// in use across the call.
AfterCall CallThroughRegisters(Export fn, unsigned eax, unsigned short* kind, unsigned char* text);

#endif

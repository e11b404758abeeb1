// Komunikaty: the fourteen exports of TovrelX.
//
// The exports are written in assembly below: the register convention is
// TarviX's, every call's cost counts (bench/eventtext/README.md says where it
// goes), and the image has to hold code and tables in 9,216 bytes. The tables
// are built by the compiler (Packing.h) and emitted here under C names, which
// the assembly reads; they are the only data. The code calls nothing, keeps
// nothing, and writes only the caller's kind word and text record.
#include "Packing.h"

using namespace eventtext;

extern "C" {
extern constexpr TextRun tovrelxTexts = PackTexts();
extern constexpr RowTable tovrelxRows = PackRows();
extern constexpr PresentBits tovrelxPresent = PackPresent();
extern constexpr FirstSlots tovrelxFirstSlots = PackFirstSlots();
extern constexpr KindTable tovrelxKinds = PackKinds();
}

// Numbers written into the code below as they stand.
static_assert(Class000 == 0 && Class010 == 1 && Class011 == 2 && Class100 == 3 && Class101 == 4 &&
                  Class110 == 5 && Class111 == 6,
              "the exports' class numbers");
static_assert(codeLimit == 1024 && blockCodes == 16 && blockCount == 64, "code / 16 % 64, code % 16");
static_assert(rowBytes == 5 && classBits == 3 && textNameLimit == 0x2000, "a row: two halfwords, a pair");
static_assert(sizeof(PresentBits) == 2 * blockCount, "a block's bits: a halfword");
static_assert(shortestStored == 12 && textWidth == 46, "the record's copy");

// Each export puts its class and side beside the code and jumps to the body
// (a jump, not a call: the body's ret returns to the caller). The request in
// EAX: the code in bits 16-31 (the shift drops the caller's upper half and
// clears AL), the class in bits 0-2, bit 3 set for the restore side.
//
// The body needs no count of bits and no branch but the loop over the text
// and the one for the unknown result (see Packing.h for the tables).
asm(R"(
    .text
    .macro export name, request
    .globl _\name
_\name:
    shll $16, %eax
    movb $\request, %al
    jmp eventText
    .endm

    export ZdarzK000, 0
    export ZdaRe000,  8
    export ZdarzK010, 1
    export ZdaRe010,  9
    export ZdarzK011, 2
    export ZdaRe011,  10
    export ZdarzK100, 3
    export ZdaRe100,  11
    export ZdarzK101, 4
    export ZdaRe101,  12
    export ZdarzK110, 5
    export ZdaRe110,  13
    export ZdarzK111, 6
    export ZdaRe111,  14

# EAX: the request; EDX: the kind word; ECX: the text record.
eventText:
    pushl %ebx
    pushl %esi
    pushl %edi
# The code's slot: firstSlot[code / 16 % 64] + code % 16. A code above 1023
# lands in some block too; the test below turns it away.
    movl %eax, %esi
    shrl $20, %esi
    andl $63, %esi
    movzbl _tovrelxFirstSlots(%esi), %edi
    movl %eax, %ebx
    shrl $16, %ebx
    andl $15, %ebx
    addl %ebx, %edi
    leal (%edi,%edi,4), %edi
# ESI: all ones if the code has a row, else 0.
    movzwl _tovrelxPresent(%esi,%esi), %esi
    btl %ebx, %esi
    sbbl %esi, %esi
# EBX: the side, 0 or 1. The side's halfword holds the row's class and the
# side's text; XORed with the request's class and the code's bits above the
# tenth and turned right by three, it leaves the text in bits 0-12 and any
# difference above them. One test then finds all four ways of having no
# text: a code above 1023, no row, a row of another class, none on the side.
    movl %eax, %ebx
    shrl $3, %ebx
    andl $1, %ebx
    andl $0xFC000007, %eax
    xorw _tovrelxRows(%edi,%ebx,2), %ax
    rorl $3, %eax
    andl %esi, %eax
    decl %eax
    cmpl $0x1FFF, %eax
    jae 9f
# EAX: the text's length byte in the run. EDI: the kind, written last.
    movzbl _tovrelxRows+4(%edi), %edi
    movzbl _tovrelxKinds(%ebx,%edi,2), %edi
# The record: spaces over bytes 12-46 (bytes 1-12 are always text); the
# length byte with the first 11 characters; then characters 11 onwards eight
# at a time, and the last eight, which end exactly at the text's end. One
# branch on the length, at the end of the loop: a text of 12 to 19
# characters skips it, one of 46 takes it four times.
    movzbl _tovrelxTexts(%eax), %esi
    leal _tovrelxTexts+1(%eax), %eax
    movl $0x20202020, %ebx
    movl %ebx, 12(%ecx)
    movl %ebx, 16(%ecx)
    movl %ebx, 20(%ecx)
    movl %ebx, 24(%ecx)
    movl %ebx, 28(%ecx)
    movl %ebx, 32(%ecx)
    movl %ebx, 36(%ecx)
    movl %ebx, 40(%ecx)
    movl %ebx, 43(%ecx)
    movl -1(%eax), %ebx
    movb $46, %bl
    movl %ebx, (%ecx)
    movl 3(%eax), %ebx
    movl %ebx, 4(%ecx)
    movl 7(%eax), %ebx
    movl %ebx, 8(%ecx)
# EAX, ECX: the last eight characters and their place in the record; ESI
# counts from character 11 up to them, in steps of eight.
    leal -8(%eax,%esi), %eax
    leal -7(%ecx,%esi), %ecx
    negl %esi
    addl $19, %esi
    jns 2f
1:  movl (%eax,%esi), %ebx
    movl %ebx, (%ecx,%esi)
    movl 4(%eax,%esi), %ebx
    movl %ebx, 4(%ecx,%esi)
    addl $8, %esi
    js 1b
2:  movl (%eax), %ebx
    movl %ebx, (%ecx)
    movl 4(%eax), %ebx
    movl %ebx, 4(%ecx)
    movw %di, (%edx)
    popl %edi
    popl %esi
    popl %ebx
    ret
# The unknown result: length 10 and ten question marks, 11 bytes; the rest of
# the record keeps what it held. Kind 0.
9:  movl $0x3F3F3F0A, (%ecx)
    movl $0x3F3F3F3F, 4(%ecx)
    movl $0x3F3F3F3F, 7(%ecx)
    xorl %ebx, %ebx
    movw %bx, (%edx)
    popl %edi
    popl %esi
    popl %ebx
    ret
)");

// The loader's entry: nothing to set up or tear down.
extern "C" int __stdcall DllEntry(void*, unsigned long, void*) { return 1; }

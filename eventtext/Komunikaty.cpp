// Komunikaty: the fourteen exports of TovrelX.
//
// Each export only tags the code with its class and side and jumps to one
// shared body (a tail jump, not a call: nothing is pushed, and the body's ret
// returns to the caller). The body looks the code up, writes the record and
// the kind word, and touches nothing else: no call, no writable data, no
// stack beyond the registers it saves.
#define TOVRELX_BUILDING
#include "TovrelX.h"
#include "Packing.h"

namespace {

using namespace eventtext;

inline constexpr PackedTexts packed = Pack();

// The request: the code in bits 16-31 (the caller's upper half of EAX is
// shifted out), the class in bits 0-2, bit 3 set for the restore side.
enum SideOf : unsigned { event = 0, restore = 8 };
constexpr unsigned Request(ClassIndex c, SideOf side) { return c | side; }

__attribute__((regparm(3), noinline)) void EventText(unsigned request, unsigned short* kind,
                                                    unsigned char* text);

} // namespace

// The stubs come before the body so that their jumps are short ones.
extern "C" {

TOVRELX_EXPORT void ZdarzK000(unsigned short code, unsigned short* kind, unsigned char* text) { EventText(unsigned(code) << 16 | Request(Class000, event), kind, text); }
TOVRELX_EXPORT void ZdaRe000(unsigned short code, unsigned short* kind, unsigned char* text)  { EventText(unsigned(code) << 16 | Request(Class000, restore), kind, text); }
TOVRELX_EXPORT void ZdarzK010(unsigned short code, unsigned short* kind, unsigned char* text) { EventText(unsigned(code) << 16 | Request(Class010, event), kind, text); }
TOVRELX_EXPORT void ZdaRe010(unsigned short code, unsigned short* kind, unsigned char* text)  { EventText(unsigned(code) << 16 | Request(Class010, restore), kind, text); }
TOVRELX_EXPORT void ZdarzK011(unsigned short code, unsigned short* kind, unsigned char* text) { EventText(unsigned(code) << 16 | Request(Class011, event), kind, text); }
TOVRELX_EXPORT void ZdaRe011(unsigned short code, unsigned short* kind, unsigned char* text)  { EventText(unsigned(code) << 16 | Request(Class011, restore), kind, text); }
TOVRELX_EXPORT void ZdarzK100(unsigned short code, unsigned short* kind, unsigned char* text) { EventText(unsigned(code) << 16 | Request(Class100, event), kind, text); }
TOVRELX_EXPORT void ZdaRe100(unsigned short code, unsigned short* kind, unsigned char* text)  { EventText(unsigned(code) << 16 | Request(Class100, restore), kind, text); }
TOVRELX_EXPORT void ZdarzK101(unsigned short code, unsigned short* kind, unsigned char* text) { EventText(unsigned(code) << 16 | Request(Class101, event), kind, text); }
TOVRELX_EXPORT void ZdaRe101(unsigned short code, unsigned short* kind, unsigned char* text)  { EventText(unsigned(code) << 16 | Request(Class101, restore), kind, text); }
TOVRELX_EXPORT void ZdarzK110(unsigned short code, unsigned short* kind, unsigned char* text) { EventText(unsigned(code) << 16 | Request(Class110, event), kind, text); }
TOVRELX_EXPORT void ZdaRe110(unsigned short code, unsigned short* kind, unsigned char* text)  { EventText(unsigned(code) << 16 | Request(Class110, restore), kind, text); }
TOVRELX_EXPORT void ZdarzK111(unsigned short code, unsigned short* kind, unsigned char* text) { EventText(unsigned(code) << 16 | Request(Class111, event), kind, text); }
TOVRELX_EXPORT void ZdaRe111(unsigned short code, unsigned short* kind, unsigned char* text)  { EventText(unsigned(code) << 16 | Request(Class111, restore), kind, text); }

} // extern "C"

namespace {

// The record is read and written four characters at a time, unaligned.
typedef unsigned Chars4 __attribute__((aligned(1), may_alias));

inline void Put(unsigned char* at, unsigned four) { *reinterpret_cast<Chars4*>(at) = four; }
inline unsigned Take(const unsigned char* at) { return *reinterpret_cast<const Chars4*>(at); }
inline unsigned Take(const char* at) { return *reinterpret_cast<const Chars4*>(at); }

// Enumerators rather than variables: nothing of them reaches the image.
enum Fours : unsigned {
    fourSpaces = 0x20202020,
    knownHead = 0x20202000 | textWidth,  // length byte, three spaces
    fourMarks = 0x3F3F3F3F,              // "????"
    unknownHead = 0x3F3F3F00 | 10,       // length byte, "???"
};

// The unknown result: length 10 and ten question marks, 11 bytes; the rest
// of the caller's buffer keeps what it held.
inline void WriteUnknown(unsigned short* kind, unsigned char* text)
{
    Put(text, unknownHead);
    Put(text + 4, fourMarks);
    Put(text + 7, fourMarks);
    *kind = 0;
}

// A known text: all 47 bytes, four at a time. The length byte and spaces go
// over the whole record first, then the characters over them: whole groups of
// four, and one last group that ends exactly at the text's end, so that the
// spaces after the text stay as they are.
inline void WriteKnown(const char* chars, unsigned kindValue, unsigned short* kind,
                       unsigned char* text)
{
    unsigned spaces = fourSpaces;
    asm("" : "+r"(spaces));  // one register for eleven stores, not eleven immediates
    Put(text, knownHead);
#pragma GCC unroll 10
    for (unsigned at = 4; at < 44; at += 4)
        Put(text + at, spaces);
    Put(text + 43, spaces);

    unsigned length = static_cast<unsigned char>(chars[-1]);
    unsigned char* to = text + 1;
    unsigned char* const lastGroup = to + length - 4;
    for (const char* from = chars; to < lastGroup; to += 4, from += 4)
        Put(to, Take(from));
    Put(lastGroup, Take(chars + length - 4));
    *kind = static_cast<unsigned short>(kindValue);
}

// Rows of the codes below `code` in its word of the bitmap: the set bits below
// its bit, counted by hand (not every i686 has a popcount instruction, and
// __builtin_popcount would call into libgcc).
inline unsigned RowsBefore(unsigned word, unsigned code)
{
    unsigned below = word & ((1u << code % 32) - 1);
    below = below - (below >> 1 & 0x55555555);
    below = (below & 0x33333333) + (below >> 2 & 0x33333333);
    below = (below + (below >> 4)) & 0x0F0F0F0F;
    return below * 0x01010101 >> 24;
}

// The restore side lies 18 bits above the event side: two bytes on, and two
// bits further.
static_assert(restoreSide - eventSide == 16 + 2, "side offsets");

void EventText(unsigned request, unsigned short* kind, unsigned char* text)
{
    unsigned code = request >> 16;
    unsigned word = code / 32 % (codeLimit / 32);  // any word for codes above 1023: see known
    unsigned bits = packed.present[word];
    const unsigned char* row = packed.rows + rowBytes * (packed.rowsBelow[word] + RowsBefore(bits, code));
    unsigned restoring = request / restore & 1;
    unsigned side = Take(row + 2 * restoring) >> (eventSide + 2 * restoring) & sideMask;
    unsigned start = side & startMask;
    // One test for the four ways of having no text: a code above 1023, no row
    // for the code, a row of another class, no text on this side.
    bool known = (code < codeLimit) & (bits >> code % 32 & 1) & ((*row & 7) == (request & 7))
                 & (start != 0);
    if (!known)
        return WriteUnknown(kind, text);
    WriteKnown(packed.texts + start, KindOf(side >> startBits), kind, text);
}

} // namespace

// The loader's entry: nothing to set up or tear down.
extern "C" int __stdcall DllEntry(void*, unsigned long, void*) { return 1; }

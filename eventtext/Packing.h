// The event tables in the form the exports read them, built by the compiler.
//
// As 47-byte records the 300 texts would take 14,100 bytes. Here every
// distinct text is stored once, unpadded, behind its length byte (7,546
// bytes); a row of five bytes holds the class and, for each side, where its
// text begins and its kind; a bitmap over the ten-bit codes with a running
// count per 32 codes finds a code's row without a search. Everything here
// runs at compile time only; the variables are inline so that none of the
// tables as written is emitted into the image, only the packed form.
#ifndef TOVRELX_PACKING_H
#define TOVRELX_PACKING_H

#include "EventTables.h"

namespace eventtext {

inline constexpr unsigned codeLimit = 1024;     // codes 0..1023: the panel's ten bits
inline constexpr unsigned textWidth = 46;       // characters of a record, padding included

// The seven classes, in the order of their class field values 0, 2, ..., 7.
// A row stores the class by its place in this list.
struct EventClass {
    const Row* rows;
    unsigned count;
    // What the class carries; checked against the rows below.
    unsigned codes, eventTexts, restoreTexts;
};

template <unsigned N>
constexpr EventClass classOf(const Row (&rows)[N], unsigned codes, unsigned eventTexts,
                             unsigned restoreTexts)
{
    return {rows, N, codes, eventTexts, restoreTexts};
}

enum ClassIndex : unsigned { Class000, Class010, Class011, Class100, Class101, Class110, Class111 };

inline constexpr EventClass classes[] = {
    //       rows           codes  event texts  restore texts
    classOf(alarms,          54,    54,          48),
    classOf(arming,          10,     9,           9),
    classOf(bypasses,         5,     5,           5),
    classOf(accessControl,   15,    15,           5),
    classOf(troubles,        21,    21,          17),
    classOf(userFunctions,   69,    69,          13),
    classOf(systemEvents,    27,    27,           3),
};
inline constexpr unsigned classCount = sizeof classes / sizeof classes[0];

constexpr unsigned Length(const char* text)
{
    unsigned n = 0;
    while (text[n])
        ++n;
    return n;
}

constexpr bool Same(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// The kind words that occur are 0..13 and 30..32: five bits, the upper three
// values stored as 14..16.
constexpr unsigned KindCode(unsigned kind) { return kind < 14 ? kind : kind - 16; }
constexpr unsigned KindOf(unsigned code) { return code < 14 ? code : code + 16; }
constexpr bool Storable(unsigned kind) { return kind < 14 || (kind >= 30 && kind <= 32); }

// Characters that a text may hold: TarviX shows them as they are, and finds
// the unknown result by its question marks, which no text may contain.
constexpr bool Printable(const char* text)
{
    for (; *text; ++text)
        if (*text < ' ' || *text > '~' || *text == '?')
            return false;
    return true;
}

// --- The checks on the tables as written ---------------------------------

constexpr bool RowsInOrder(const EventClass& c)
{
    for (unsigned i = 0; i < c.count; ++i) {
        const Row& r = c.rows[i];
        if (r.code == 0 || r.code >= codeLimit || (i > 0 && r.code <= c.rows[i - 1].code))
            return false;
        if (!r.event.text && !r.restore.text)
            return false;
    }
    return true;
}

constexpr bool SideValid(const Side& s)
{
    if (!s.text)
        return s.kind == 0;
    unsigned n = Length(s.text);
    return n >= 7 && n <= textWidth && Printable(s.text) && Storable(s.kind);
}

constexpr bool CountsMatch(const EventClass& c)
{
    unsigned events = 0, restores = 0;
    for (unsigned i = 0; i < c.count; ++i) {
        events += c.rows[i].event.text != nullptr;
        restores += c.rows[i].restore.text != nullptr;
    }
    return c.count == c.codes && events == c.eventTexts && restores == c.restoreTexts;
}

constexpr bool TablesValid()
{
    for (const EventClass& c : classes) {
        if (!RowsInOrder(c) || !CountsMatch(c))
            return false;
        for (unsigned i = 0; i < c.count; ++i)
            if (!SideValid(c.rows[i].event) || !SideValid(c.rows[i].restore))
                return false;
    }
    // No code has a text in two classes.
    for (unsigned a = 0; a < classCount; ++a)
        for (unsigned b = a + 1; b < classCount; ++b)
            for (unsigned i = 0; i < classes[a].count; ++i)
                for (unsigned j = 0; j < classes[b].count; ++j)
                    if (classes[a].rows[i].code == classes[b].rows[j].code)
                        return false;
    return true;
}
static_assert(TablesValid(), "event tables: order, range, counts, characters or kinds");

// --- The distinct texts, in the order they first occur ---------------------

constexpr unsigned rowCount()
{
    unsigned n = 0;
    for (const EventClass& c : classes)
        n += c.count;
    return n;
}
inline constexpr unsigned codeCount = rowCount();

struct DistinctTexts {
    const char* text[2 * codeCount] = {};
    unsigned count = 0;
    unsigned chars = 0;

    constexpr unsigned Number(const char* t) const  // 1-based; 0: not there
    {
        for (unsigned i = 0; i < count; ++i)
            if (Same(text[i], t))
                return i + 1;
        return 0;
    }
    constexpr void Add(const char* t)
    {
        if (t && !Number(t)) {
            text[count++] = t;
            chars += Length(t);
        }
    }
};

constexpr DistinctTexts CollectTexts()
{
    DistinctTexts d;
    for (const EventClass& c : classes)
        for (unsigned i = 0; i < c.count; ++i) {
            d.Add(c.rows[i].event.text);
            d.Add(c.rows[i].restore.text);
        }
    return d;
}
inline constexpr DistinctTexts distinct = CollectTexts();
inline constexpr unsigned textCount = distinct.count;
inline constexpr unsigned charCount = distinct.chars;

// 201 codes with a text, 285 distinct texts of 7,261 characters: a row left
// out or a text mistyped shows here first.
static_assert(codeCount == 201 && textCount == 285 && charCount == 7261,
              "event tables: number of codes, texts or characters");

// --- The packed form --------------------------------------------------------

// A text: its length byte, then its characters, in one run of all texts. A
// side of a row: bits 0-12 where the text's characters begin (0: the unknown
// result), bits 13-17 the kind code. A row, five bytes: bits 0-2 the class,
// the event side from bit 3, the restore side from bit 21.
inline constexpr unsigned sideBits = 18;
inline constexpr unsigned sideMask = (1u << sideBits) - 1;
inline constexpr unsigned startBits = 13;
inline constexpr unsigned startMask = (1u << startBits) - 1;
inline constexpr unsigned rowBytes = 5;
inline constexpr unsigned eventSide = 3;                  // bit of the event side in a row
inline constexpr unsigned restoreSide = eventSide + sideBits;
inline constexpr unsigned storeSize = textCount + charCount;
static_assert(storeSize <= startMask && restoreSide + sideBits <= 8 * rowBytes, "row layout");

struct PackedTexts {
    char texts[storeSize] = {};
    // One row more than there are codes, and two bytes for the last side's
    // four-byte read: a lookup may read the row after the last before it
    // knows that its code has none.
    unsigned char rows[rowBytes * (codeCount + 1) + 2] = {};
    unsigned present[codeLimit / 32] = {};        // bit c%32 of word c/32: code c has a row
    unsigned char rowsBelow[codeLimit / 32] = {}; // rows of the codes below 32 * word
};
static_assert(codeCount < 256, "row numbers are bytes");

// Where each distinct text's characters begin in the store.
struct TextStarts {
    unsigned start[textCount] = {};
};

constexpr TextStarts Starts()
{
    TextStarts s;
    for (unsigned n = 0, at = 0; n < textCount; ++n) {
        s.start[n] = at + 1;
        at += 1 + Length(distinct.text[n]);
    }
    return s;
}
inline constexpr TextStarts starts = Starts();

constexpr unsigned PackSide(const Side& s)
{
    return s.text ? starts.start[distinct.Number(s.text) - 1] | KindCode(s.kind) << startBits : 0;
}

constexpr PackedTexts Pack()
{
    PackedTexts p;
    for (unsigned n = 0; n < textCount; ++n) {
        const char* t = distinct.text[n];
        unsigned at = starts.start[n];
        p.texts[at - 1] = static_cast<char>(Length(t));
        for (unsigned i = 0; t[i]; ++i)
            p.texts[at + i] = t[i];
    }
    unsigned row = 0;
    for (unsigned code = 0; code < codeLimit; ++code) {
        if (code % 32 == 0)
            p.rowsBelow[code / 32] = static_cast<unsigned char>(row);
        for (unsigned c = 0; c < classCount; ++c)
            for (unsigned i = 0; i < classes[c].count; ++i) {
                const Row& r = classes[c].rows[i];
                if (r.code != code)
                    continue;
                p.present[code / 32] |= 1u << code % 32;
                unsigned long long bits = c | static_cast<unsigned long long>(PackSide(r.event)) << eventSide
                                            | static_cast<unsigned long long>(PackSide(r.restore)) << restoreSide;
                for (unsigned b = 0; b < rowBytes; ++b)
                    p.rows[rowBytes * row + b] = static_cast<unsigned char>(bits >> 8 * b);
                ++row;
            }
    }
    return p;
}

} // namespace eventtext

#endif

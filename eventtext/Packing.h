// The event tables in the form the exports read them, built by the compiler.
//
// As 47-byte records the 300 texts would take 14,100 bytes. Here every
// distinct text is stored once, unpadded, behind its length byte (7,562
// bytes); a row of five bytes holds the class, where each side's text begins
// and the row's pair of kinds; a code finds its row by one addition, from a
// table per 16 codes. Everything here runs at compile time only; the
// variables are inline so that none of the tables as written is emitted into
// the image, only the packed form (Komunikaty.cpp emits it).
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

// The kind words that occur are 0..13 and 30..32.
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
//
// Four tables, read by the exports' code in Komunikaty.cpp:
//
// texts   Every distinct text once: its length byte, then its characters. A
//         text is named by the place of its first character in the run (1
//         and up; 0 names none). A text shorter than 12 characters is kept
//         with spaces up to 12, which its record holds anyway: the copy
//         takes the first 11 characters as they come and ends with the
//         text's last eight, which then never reach back to the length byte.
// blocks  The codes 0..1023 in 64 blocks of 16: per block a bit for each of
//         its codes that has a row, and the slot of the block's first code;
//         code c has its row at slot firstSlot[c / 16] + c % 16. Blocks are
//         laid over each other wherever their codes fall into each other's
//         gaps, so that the slots are hardly more than the rows, and a code
//         finds its row by one addition instead of counting the rows below it.
// rows    Five bytes a slot: a halfword for each side (the event at 0, the
//         restore at 2), the class in bits 0-2 and the side's text in bits
//         3-15; then the row's pair of kinds.
// kinds   Per pair: the event's kind, the restore's kind.

inline constexpr unsigned shortestStored = 12;
inline constexpr unsigned classBits = 3;          // of a side's halfword; the text above them
inline constexpr unsigned textNameLimit = 1u << (16 - classBits);
inline constexpr unsigned blockCodes = 16;
inline constexpr unsigned blockCount = codeLimit / blockCodes;
inline constexpr unsigned rowBytes = 5;

constexpr unsigned StoredLength(const char* text)
{
    return Length(text) < shortestStored ? shortestStored : Length(text);
}

// Where each distinct text's characters begin in the run.
struct TextPlaces {
    unsigned place[textCount] = {};
    unsigned size = 0;  // of the whole run
};

constexpr TextPlaces PlaceTexts()
{
    TextPlaces p;
    for (unsigned n = 0; n < textCount; ++n) {
        p.place[n] = p.size + 1;
        p.size += 1 + StoredLength(distinct.text[n]);
    }
    return p;
}
inline constexpr TextPlaces places = PlaceTexts();
static_assert(places.size < textNameLimit, "a text's place fits beside the class");

constexpr unsigned NameOf(const Side& s) { return s.text ? places.place[distinct.Number(s.text) - 1] : 0; }

// The blocks, the fullest first, each at the lowest slot where its codes
// take only free slots.
struct BlockLayout {
    unsigned short present[blockCount] = {};
    unsigned char firstSlot[blockCount] = {};
    unsigned slots = 0;  // reached by some code of 0..1023, with a row or not
};

constexpr unsigned Bits(unsigned x)
{
    unsigned n = 0;
    for (; x; x &= x - 1)
        ++n;
    return n;
}

constexpr bool Fits(unsigned present, unsigned first, const bool* taken)
{
    for (unsigned o = 0; o < blockCodes; ++o)
        if (present >> o & 1 && taken[first + o])
            return false;
    return true;
}

constexpr BlockLayout LayBlocks()
{
    BlockLayout b;
    for (const EventClass& c : classes)
        for (unsigned i = 0; i < c.count; ++i)
            b.present[c.rows[i].code / blockCodes] |= 1u << c.rows[i].code % blockCodes;
    bool taken[codeCount + blockCodes] = {};
    for (unsigned fill = blockCodes; fill > 0; --fill)
        for (unsigned k = 0; k < blockCount; ++k) {
            if (Bits(b.present[k]) != fill)
                continue;
            unsigned first = 0;
            while (!Fits(b.present[k], first, taken))
                ++first;
            for (unsigned o = 0; o < blockCodes; ++o)
                if (b.present[k] >> o & 1)
                    taken[first + o] = true;
            b.firstSlot[k] = static_cast<unsigned char>(first);
        }
    for (unsigned k = 0; k < blockCount; ++k)
        if (b.firstSlot[k] + blockCodes > b.slots)
            b.slots = b.firstSlot[k] + blockCodes;
    return b;
}
inline constexpr BlockLayout blocks = LayBlocks();
static_assert(blocks.slots - blockCodes < 256, "a block's first slot is a byte");

// The pairs of kinds that rows carry, in the order they first occur.
struct KindPairs {
    unsigned char kinds[2 * codeCount] = {};  // event, restore
    unsigned count = 0;

    constexpr unsigned Number(const Row& r) const  // 0-based; count: not there
    {
        unsigned n = 0;
        while (n < count && (kinds[2 * n] != r.event.kind || kinds[2 * n + 1] != r.restore.kind))
            ++n;
        return n;
    }
};

constexpr KindPairs CollectPairs()
{
    KindPairs p;
    for (const EventClass& c : classes)
        for (unsigned i = 0; i < c.count; ++i)
            if (p.Number(c.rows[i]) == p.count) {
                p.kinds[2 * p.count] = static_cast<unsigned char>(c.rows[i].event.kind);
                p.kinds[2 * p.count + 1] = static_cast<unsigned char>(c.rows[i].restore.kind);
                ++p.count;
            }
    return p;
}
inline constexpr KindPairs pairs = CollectPairs();
static_assert(pairs.count <= 256, "a row names its pair in a byte");

// The emitted tables: each its own object, so that the code can name it.
struct TextRun {
    char bytes[places.size] = {};
};
struct RowTable {
    unsigned char bytes[rowBytes * blocks.slots] = {};
};
struct PresentBits {
    unsigned short block[blockCount] = {};
};
struct FirstSlots {
    unsigned char block[blockCount] = {};
};
struct KindTable {
    unsigned char pair[2 * pairs.count] = {};
};

constexpr TextRun PackTexts()
{
    TextRun t;
    for (unsigned n = 0; n < textCount; ++n) {
        const char* text = distinct.text[n];
        unsigned at = places.place[n];
        t.bytes[at - 1] = static_cast<char>(StoredLength(text));
        for (unsigned i = 0; i < StoredLength(text); ++i)
            t.bytes[at + i] = i < Length(text) ? text[i] : ' ';
    }
    return t;
}

constexpr RowTable PackRows()
{
    RowTable t;
    for (unsigned c = 0; c < classCount; ++c)
        for (unsigned i = 0; i < classes[c].count; ++i) {
            const Row& r = classes[c].rows[i];
            unsigned char* row = t.bytes + rowBytes * (blocks.firstSlot[r.code / blockCodes] + r.code % blockCodes);
            unsigned event = c | NameOf(r.event) << classBits;
            unsigned restore = c | NameOf(r.restore) << classBits;
            row[0] = static_cast<unsigned char>(event);
            row[1] = static_cast<unsigned char>(event >> 8);
            row[2] = static_cast<unsigned char>(restore);
            row[3] = static_cast<unsigned char>(restore >> 8);
            row[4] = static_cast<unsigned char>(pairs.Number(r));
        }
    return t;
}

constexpr PresentBits PackPresent()
{
    PresentBits t;
    for (unsigned k = 0; k < blockCount; ++k)
        t.block[k] = blocks.present[k];
    return t;
}

constexpr FirstSlots PackFirstSlots()
{
    FirstSlots t;
    for (unsigned k = 0; k < blockCount; ++k)
        t.block[k] = blocks.firstSlot[k];
    return t;
}

constexpr KindTable PackKinds()
{
    KindTable t;
    for (unsigned i = 0; i < 2 * pairs.count; ++i)
        t.pair[i] = pairs.kinds[i];
    return t;
}

} // namespace eventtext

#endif

// Nanoseconds per event-text call through the register convention, against
// the floor of a bare 47-byte copy and a 16-bit store, in the same run.
//
// The mix: every (export, code) pair that has a text, found by asking the
// library, plus one call with an unknown code for every ten known ones
// (code 0, codes of other classes, codes above 1023), over all fourteen
// exports, in a fixed shuffled order: the calls TarviX makes for a panel's
// event log. The floor is called the same way: the same calls, each to the
// floor function that stands in for its export, so that the two runs differ
// only in the work inside the call. (Under an emulator, a call site that
// goes to fourteen targets costs far more than one that always goes to the
// same: a line shows that part for reference.) Floor and library are
// measured in turns, many short runs each, and the fastest run of each
// counts: an emulator and a shared machine only ever add time.
//
// The last line, for reference, runs the same calls in export order, code
// by code, so that each call goes where the one before it went: what the
// processor sees when it predicts the target of every call, as some do for
// the shuffled mix, which repeats in every round. There the floor is little
// more than its stores and the library's own work stands out (README.md).
#include "Floor.h"
#include "TovrelX.h"

#include <windows.h>

#include <cstdio>

namespace {

typedef __attribute__((regparm(3))) void (*Export)(unsigned short, unsigned short*, unsigned char*);

const Export library[14] = {ZdarzK000, ZdaRe000, ZdarzK010, ZdaRe010, ZdarzK011, ZdaRe011, ZdarzK100,
                            ZdaRe100,  ZdarzK101, ZdaRe101, ZdarzK110, ZdaRe110, ZdarzK111, ZdaRe111};
const Export floors[14] = {Floor0, Floor1, Floor2,  Floor3,  Floor4,  Floor5,  Floor6,
                           Floor7, Floor8, Floor9, Floor10, Floor11, Floor12, Floor13};

struct Call {
    Export fn;
    unsigned short code;
};

constexpr unsigned maxCalls = 14 * 1024 + 14 * 1024 / 10;
Call mix[maxCalls], floorMix[maxCalls], oneFloorMix[maxCalls], orderedMix[maxCalls], orderedFloorMix[maxCalls];
unsigned callCount, knownCount;

bool Known(Export fn, unsigned code)
{
    unsigned short kind = 0;
    unsigned char text[256] = {};
    fn(static_cast<unsigned short>(code), &kind, text);
    return text[0] == 46;
}

// The same calls to the library, to the floor function standing in for each
// export, and to one floor function for all; and the first two in the order
// they were found, export by export.
void BuildMix()
{
    unsigned exportOf[maxCalls];
    for (unsigned e = 0; e < 14; ++e)
        for (unsigned code = 0; code < 1024; ++code)
            if (Known(library[e], code)) {
                exportOf[callCount] = e;
                mix[callCount++] = {library[e], static_cast<unsigned short>(code)};
            }
    knownCount = callCount;
    const unsigned short unknownCodes[] = {0, 400, 84, 999, 1024, 65535};
    for (unsigned i = 0; i < knownCount / 10; ++i) {
        exportOf[callCount] = i % 14;
        mix[callCount++] = {library[i % 14], unknownCodes[i % 6]};
    }
    for (unsigned i = 0; i < callCount; ++i) {
        orderedMix[i] = mix[i];
        orderedFloorMix[i] = {floors[exportOf[i]], mix[i].code};
    }
    unsigned seed = 20240601;
    for (unsigned i = callCount - 1; i > 0; --i) {
        seed = seed * 1103515245 + 12345;
        unsigned j = (seed >> 8) % (i + 1);
        Call c = mix[i];
        mix[i] = mix[j];
        mix[j] = c;
        unsigned e = exportOf[i];
        exportOf[i] = exportOf[j];
        exportOf[j] = e;
    }
    for (unsigned i = 0; i < callCount; ++i) {
        floorMix[i] = {floors[exportOf[i]], mix[i].code};
        oneFloorMix[i] = {floors[0], mix[i].code};
    }
}

double NanosecondsPerCall(const Call* calls, unsigned rounds)
{
    unsigned short kind;
    unsigned char text[256];
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (unsigned r = 0; r < rounds; ++r)
        for (unsigned i = 0; i < callCount; ++i)
            calls[i].fn(calls[i].code, &kind, text);
    QueryPerformanceCounter(&end);
    return double(end.QuadPart - start.QuadPart) * 1e9 / double(frequency.QuadPart) /
           (double(callCount) * rounds);
}

} // namespace

int main()
{
    BuildMix();
    constexpr unsigned turns = 40, rounds = 15;
    const Call* runs[] = {floorMix, mix, oneFloorMix, orderedFloorMix, orderedMix};
    constexpr unsigned runCount = sizeof runs / sizeof runs[0];
    double best[runCount];
    for (double& b : best)
        b = 1e30;
    for (unsigned t = 0; t < turns; ++t)
        for (unsigned k = 0; k < runCount; ++k) {
            double ns = NanosecondsPerCall(runs[k], rounds);
            best[k] = ns < best[k] ? ns : best[k];
        }
    std::printf("event-text calls: %u in the mix (%u known, %u unknown), fastest of %u runs of %u rounds\n",
                callCount, knownCount, callCount - knownCount, turns, rounds);
    std::printf("floor (47-byte copy + 16-bit store), called as the mix: %7.2f ns/call\n", best[0]);
    std::printf("TovrelX through the register convention:              %7.2f ns/call\n", best[1]);
    std::printf("ratio TovrelX / floor: %.2f (goal: at most 2.00)\n", best[1] / best[0]);
    std::printf("the floor through one function for all calls:          %7.2f ns/call (TovrelX: %.2f of it)\n",
                best[2], best[1] / best[2]);
    std::printf("the same calls in export order: floor %.2f ns/call, TovrelX %.2f ns/call, ratio %.2f\n",
                best[3], best[4], best[4] / best[3]);
    return 0;
}

// TovrelX as TarviX meets it: imported by name from "TovrelX.dll" at load
// time, called through the register convention.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest.h>

#include "Cases.h"
#include "RegisterCall.h"
#include "TovrelX.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

const Export exports[14] = {ZdarzK000, ZdaRe000, ZdarzK010, ZdaRe010, ZdarzK011, ZdaRe011, ZdarzK100,
                            ZdaRe100,  ZdarzK101, ZdaRe101, ZdarzK110, ZdaRe110, ZdarzK111, ZdaRe111};

// What the caller puts in the buffers before the call: TarviX passes a zeroed
// kind word and a zeroed 256-byte buffer; the other fill shows which bytes
// the call left alone.
struct Fill {
    const char* name;
    unsigned char byte;
    unsigned short kind;
};
const Fill fills[] = {{"zeroed, as TarviX passes", 0x00, 0}, {"pre-filled", 0xA5, 0xBEEF}};

// Upper halves of EAX that the export must ignore.
const unsigned upperHalves[] = {0x00000000, 0xFFFF0000, 0x00010000, 0x5A5A0000};

std::string Show(const unsigned char* text, unsigned n)
{
    std::string s;
    for (unsigned i = 0; i < n; ++i)
        s += text[i] >= ' ' && text[i] <= '~' ? char(text[i]) : '.';
    return s;
}

void CheckCall(const Case& c, unsigned upper, const Fill& fill)
{
    unsigned char text[256];
    std::memset(text, fill.byte, sizeof text);
    unsigned short kind = fill.kind;
    AfterCall after = CallThroughRegisters(exports[c.export_], upper | c.code, &kind, text);

    CHECK(after.ebx == sentinelEbx);
    CHECK(after.esi == sentinelEsi);
    CHECK(after.edi == sentinelEdi);
    CHECK(after.ebp == sentinelEbp);
    CHECK(after.espAfter == after.espBefore);

    unsigned char expected[47];
    unsigned written = ExpectedRecord(c, expected);
    CHECK(Show(text, written) == Show(expected, written));
    CHECK(std::memcmp(text, expected, written) == 0);
    unsigned untouched = written;
    while (untouched < sizeof text && text[untouched] == fill.byte)
        ++untouched;
    CHECK_MESSAGE(untouched == sizeof text, "byte ", untouched, " was written");
    CHECK(kind == c.kind);
}

} // namespace

TEST_CASE("the described cases, through the registers, with the upper half of EAX set or not")
{
    for (const Case& c : cases)
        for (unsigned upper : upperHalves)
            for (const Fill& fill : fills) {
                CAPTURE(exportNames[c.export_]);
                CAPTURE(c.code);
                CAPTURE(upper);
                CAPTURE(fill.name);
                CheckCall(c, upper, fill);
            }
}

TEST_CASE("codes that no export knows give the unknown result from all fourteen")
{
    for (unsigned e = 0; e < 14; ++e)
        for (unsigned code : codesNoExportKnows)
            for (unsigned upper : upperHalves)
                for (const Fill& fill : fills) {
                    CAPTURE(exportNames[e]);
                    CAPTURE(code);
                    CAPTURE(upper);
                    CAPTURE(fill.name);
                    CheckCall(Case{ExportIndex(e), code, nullptr, 0}, upper, fill);
                }
}

// Several threads at once, each calling every case over and over into its
// own buffers, must get what one thread alone gets.
namespace {

constexpr unsigned caseCount = sizeof cases / sizeof cases[0];
constexpr unsigned rounds = 200;

struct Result {
    unsigned char text[47];
    unsigned short kind;
};

Result CallOnce(const Case& c)
{
    Result r;
    std::memset(r.text, 0, sizeof r.text);
    r.kind = 0;
    exports[c.export_](static_cast<unsigned short>(c.code), &r.kind, r.text);
    return r;
}

Result alone[caseCount];

DWORD WINAPI CallAllCases(void* mismatches)
{
    unsigned n = 0;
    for (unsigned round = 0; round < rounds; ++round)
        for (unsigned i = 0; i < caseCount; ++i) {
            // Each thread walks the cases from another starting point.
            unsigned at = (i + round + GetCurrentThreadId()) % caseCount;
            Result r = CallOnce(cases[at]);
            n += std::memcmp(&r.text, &alone[at].text, sizeof r.text) != 0 || r.kind != alone[at].kind;
        }
    *static_cast<unsigned*>(mismatches) = n;
    return 0;
}

} // namespace

TEST_CASE("calls from several threads at once give the bytes of calls from one")
{
    for (unsigned i = 0; i < caseCount; ++i)
        alone[i] = CallOnce(cases[i]);

    constexpr unsigned threadCount = 4;
    HANDLE threads[threadCount];
    unsigned mismatches[threadCount] = {};
    for (unsigned t = 0; t < threadCount; ++t) {
        threads[t] = CreateThread(nullptr, 0, CallAllCases, &mismatches[t], 0, nullptr);
        REQUIRE(threads[t] != nullptr);
    }
    CHECK(WaitForMultipleObjects(threadCount, threads, TRUE, 60000) == WAIT_OBJECT_0);
    for (unsigned t = 0; t < threadCount; ++t) {
        CloseHandle(threads[t]);
        CHECK(mismatches[t] == 0);
    }
}

// Every export of TovrelX, called as TarviX calls it, for every 16-bit code,
// compared byte for byte with expected.tsv. The buffer is TarviX's 256 bytes,
// filled beforehand with a byte that no result writes, and the kind word sits
// between two guard words, so a write past the record or beside the word shows.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest.h>

#include "TovrelX.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kTextWidth = 46;
constexpr int kKnownBytes = 1 + kTextWidth;
constexpr int kUnknownBytes = 1 + 10;
constexpr int kBufferSize = 256;
constexpr unsigned char kFill = 0xA5;
constexpr unsigned short kKindFill = 0xBEEF;
constexpr uint32_t kLastCode = 0xFFFF;
constexpr uint32_t kCodesWithText = 1024;
constexpr int kLinesPerExport = 100;

struct Row {
  const char* cls;
  unsigned short code;
  const char* eventText;
  int eventKind;
  const char* restoreText;
  int restoreKind;
};

const Row kRows[] = {
#include "expected_rows.inc"
};

typedef void(__attribute__((regparm(3))) * Export)(unsigned short, unsigned short*, unsigned char*);

struct ExportInfo {
  const char* name;
  const char* cls;
  bool restore;
  Export call;
};

const ExportInfo kExports[] = {
    {"ZdarzK000", "000", false, ZdarzK000}, {"ZdaRe000", "000", true, ZdaRe000},
    {"ZdarzK010", "010", false, ZdarzK010}, {"ZdaRe010", "010", true, ZdaRe010},
    {"ZdarzK011", "011", false, ZdarzK011}, {"ZdaRe011", "011", true, ZdaRe011},
    {"ZdarzK100", "100", false, ZdarzK100}, {"ZdaRe100", "100", true, ZdaRe100},
    {"ZdarzK101", "101", false, ZdarzK101}, {"ZdaRe101", "101", true, ZdaRe101},
    {"ZdarzK110", "110", false, ZdarzK110}, {"ZdaRe110", "110", true, ZdaRe110},
    {"ZdarzK111", "111", false, ZdarzK111}, {"ZdaRe111", "111", true, ZdaRe111},
};

// The caller's side of one call: TarviX's text buffer and the kind word,
// kind[1], with a guard word on each side.
struct Result {
  unsigned char text[kBufferSize];
  unsigned short kind[3];
};

bool operator==(const Result& a, const Result& b) {
  return std::memcmp(a.text, b.text, sizeof a.text) == 0 &&
         std::memcmp(a.kind, b.kind, sizeof a.kind) == 0;
}

Result untouched() {
  Result r;
  std::memset(r.text, kFill, sizeof r.text);
  r.kind[0] = r.kind[1] = r.kind[2] = kKindFill;
  return r;
}

// One export's column of the table: a text (nullptr: unknown) per code.
struct Column {
  const char* text[kCodesWithText] = {};
  unsigned short kind[kCodesWithText] = {};
};

Column columnOf(const ExportInfo& e) {
  Column c;
  for (const Row& row : kRows) {
    if (std::strcmp(row.cls, e.cls) != 0) continue;
    c.text[row.code] = e.restore ? row.restoreText : row.eventText;
    c.kind[row.code] = static_cast<unsigned short>(e.restore ? row.restoreKind : row.eventKind);
  }
  return c;
}

Result expected(const Column& c, uint32_t code) {
  Result r = untouched();
  const char* text = code < kCodesWithText ? c.text[code] : nullptr;
  if (text == nullptr) {
    r.text[0] = kUnknownBytes - 1;
    std::memset(r.text + 1, '?', kUnknownBytes - 1);
    r.kind[1] = 0;
    return r;
  }
  size_t length = std::strlen(text);
  if (length > kTextWidth) length = kTextWidth;
  r.text[0] = kTextWidth;
  std::memset(r.text + 1, ' ', kTextWidth);
  std::memcpy(r.text + 1, text, length);
  r.kind[1] = c.kind[code];
  return r;
}

Result callAsDeclared(Export f, uint32_t eax) {
  Result r = untouched();
  f(static_cast<unsigned short>(eax), &r.kind[1], r.text);
  return r;
}

// Puts exactly eax into EAX, so that the upper half can carry other bits.
Result callWithEax(Export f, uint32_t eax) {
  Result r = untouched();
  uint32_t edx = reinterpret_cast<uintptr_t>(&r.kind[1]);
  uint32_t ecx = reinterpret_cast<uintptr_t>(r.text);
  asm volatile("call *%[f]" : "+a"(eax), "+d"(edx), "+c"(ecx) : [f] "r"(f) : "memory", "cc");
  return r;
}

// [length] "characters up to the length, trailing spaces as a count" kind K,
// then anything written outside what the expected result writes.
void printResult(const Result& r, int extent) {
  int length = r.text[0];
  int end = length + 1;
  int visible = end;
  while (visible > 1 && r.text[visible - 1] == ' ') --visible;
  std::printf("[%d] \"", length);
  for (int i = 1; i < visible; ++i) {
    unsigned char ch = r.text[i];
    if (ch >= 0x20 && ch < 0x7F && ch != '\\')
      std::putchar(ch);
    else
      std::printf("\\x%02X", ch);
  }
  std::printf("\"");
  if (visible < end) std::printf(" +%d spaces", end - visible);
  std::printf(" kind %u", r.kind[1]);
  for (int i = extent; i < kBufferSize; ++i)
    if (r.text[i] != kFill) {
      std::printf(", byte %d = 0x%02X", i, r.text[i]);
      break;
    }
  if (r.kind[0] != kKindFill || r.kind[2] != kKindFill)
    std::printf(", words beside the kind = 0x%04X 0x%04X", r.kind[0], r.kind[2]);
}

void printMismatch(const ExportInfo& e, uint32_t eax, const Result& want, const Result& got) {
  int extent = want.text[0] == kTextWidth ? kKnownBytes : kUnknownBytes;
  std::printf("%s %u", e.name, static_cast<unsigned>(eax & 0xFFFF));
  if (eax > 0xFFFF) std::printf(" (EAX 0x%08X)", static_cast<unsigned>(eax));
  std::printf(": expected ");
  printResult(want, extent);
  std::printf("; got ");
  printResult(got, extent);
  std::printf("\n");
}

// Counts one comparison; prints the first mismatches of an export in full.
void tally(const ExportInfo& e, uint32_t eax, const Result& want, const Result& got,
           int& mismatches) {
  if (got == want) return;
  if (++mismatches <= kLinesPerExport) printMismatch(e, eax, want, got);
}

void printOverflow(const ExportInfo& e, int mismatches) {
  if (mismatches > kLinesPerExport)
    std::printf("%s: %d mismatches in all, %d shown\n", e.name, mismatches, kLinesPerExport);
}

int compareWithTable(const ExportInfo& e) {
  const Column column = columnOf(e);
  int mismatches = 0;
  for (uint32_t code = 0; code <= kLastCode; ++code)
    tally(e, code, expected(column, code), callAsDeclared(e.call, code), mismatches);
  printOverflow(e, mismatches);
  return mismatches;
}

// The same export with other bits above the code must give what it gives
// for the code alone, whatever that is: the table is checked above. The
// codes with a text, the first without, and the last.
int compareUpperHalf(const ExportInfo& e, uint32_t high) {
  int mismatches = 0;
  auto compare = [&](uint32_t code) {
    uint32_t eax = high << 16 | code;
    tally(e, eax, callAsDeclared(e.call, code), callWithEax(e.call, eax), mismatches);
  };
  for (uint32_t code = 0; code <= kCodesWithText; ++code) compare(code);
  compare(kLastCode);
  printOverflow(e, mismatches);
  return mismatches;
}

doctest::String summary(const ExportInfo& e, uint32_t high, int mismatches) {
  char line[96];
  if (high == 0)
    std::snprintf(line, sizeof line, "%s: %d codes differ", e.name, mismatches);
  else
    std::snprintf(line, sizeof line, "%s with 0x%04X above the code: %d codes differ", e.name,
                  static_cast<unsigned>(high), mismatches);
  return line;
}

}  // namespace

TEST_CASE("every export gives its class's text and kind, or the unknown result, for every code") {
  CHECK(sizeof kRows / sizeof kRows[0] == 201);
  for (const ExportInfo& e : kExports) {
    int mismatches = compareWithTable(e);
    CHECK_MESSAGE(mismatches == 0, summary(e, 0, mismatches));
  }
}

TEST_CASE("the code is read from AX alone") {
  for (uint32_t high : {0x0001u, 0x8000u, 0xFFFFu}) {
    for (const ExportInfo& e : kExports) {
      int mismatches = compareUpperHalf(e, high);
      CHECK_MESSAGE(mismatches == 0, summary(e, high, mismatches));
    }
  }
}

// Calls of the event-text exports whose results the description states in
// words, each with the record and kind word it must give. text nullptr: the
// unknown result.
#ifndef TESTS_EVENTTEXT_CASES_H
#define TESTS_EVENTTEXT_CASES_H

#include <cstring>

typedef __attribute__((regparm(3))) void (*Export)(unsigned short code, unsigned short* kind,
                                                   unsigned char* text);

// The fourteen exports by name, in the order of the class field (0, 2..7),
// event before restore.
const char* const exportNames[14] = {
    "ZdarzK000", "ZdaRe000", "ZdarzK010", "ZdaRe010", "ZdarzK011", "ZdaRe011", "ZdarzK100",
    "ZdaRe100",  "ZdarzK101", "ZdaRe101", "ZdarzK110", "ZdaRe110", "ZdarzK111", "ZdaRe111",
};

enum ExportIndex {
    ZK000, ZR000, ZK010, ZR010, ZK011, ZR011, ZK100, ZR100, ZK101, ZR101, ZK110, ZR110, ZK111, ZR111
};

struct Case {
    ExportIndex export_;
    unsigned code;
    const char* text;
    unsigned kind;
};

const Case cases[] = {
    {ZK000, 84, "Alarm - proximity kaartlezer sabotage", 1},
    {ZK000, 400, nullptr, 0},                           // a code of class 010
    {ZK010, 400, "Uitgeschakeld", 2},
    {ZK010, 408, nullptr, 0},                           // restore text only
    {ZR010, 408, "Snel inschakelen", 1},
    {ZR010, 406, nullptr, 0},                           // event text only
    {ZR000, 143, "Communication bus ok", 11},           // English, unlike class 101's
    {ZR000, 206, "Pomp ok", 1},                         // the shortest text
    {ZR000, 132, "Volgzone zone herstel", 1},
    {ZR000, 136, "Volgzone zone herstel", 1},
    {ZR000, 120, nullptr, 0},
    {ZK000, 138, nullptr, 0},                           // a gap inside the class's range
    {ZK110, 32, "Systeem instellingen bewaard in FLASH geheugen", 4},  // all 46, no padding
    {ZR101, 306, "Systeem instel. hersteld vanuit FLASH geheugen", 0}, // all 46, no padding
    {ZK110, 66, "Ingeschakeld in \"Blijf\" mode", 4},
    {ZK110, 67, "Ingeschakeld in \"Blijf, Vertraging=0\" mode", 4},
    {ZK110, 50, "IP adres", 31},
    {ZK110, 1, "Spraakboodschap geannuleerd", 6},       // one text, two kinds
    {ZK110, 38, "Spraakboodschap geannuleerd", 3},
    {ZR110, 1, nullptr, 0},
    {ZK110, 73, nullptr, 0},                            // class 100's code
    {ZK100, 73, "Deur geopend", 13},
    {ZK100, 43, "Bewaking ronde", 6},
    {ZR100, 462, "Bewaking ronde", 3},
    {ZR100, 89, "Te lang openstaande deur gesloten", 4},
    {ZK111, 622, "Gebeurtenis geheugen 50% vol", 0},
    {ZK111, 625, "Instellen systeem real-time klok", 6},
    {ZR111, 625, "Systeem real-time klok storing", 0},  // restore kind differs from the event's
    {ZR111, 604, "Einde brand/technische zonetest", 5},
    {ZR111, 1022, nullptr, 0},                          // ZdaRe111's unknown writes 0 too
    {ZK111, 1022, "DOWNLOAD aanvraag van VNTR-9 module", 0},
    {ZK110, 1023, "Sab info hersteld", 6},
    {ZK101, 1021, "LCD/ZELB/VNTR-9 initialisatie OK", 1},
    {ZR101, 1021, nullptr, 0},
    {ZK101, 1023, nullptr, 0},
    {ZK011, 572, "24u zone ovebrugd", 1},
    {ZR011, 575, nullptr, 0},
};

// Codes that no export knows: 0, one past the ten bits, the largest, and
// codes whose low ten bits would be known (84, 400, 1023).
const unsigned codesNoExportKnows[] = {0, 1024, 65535, 1024 + 84, 0x8000 + 400, 1024 + 1023};

// The record a case must give: 47 bytes for a text, 11 for the unknown result.
inline unsigned ExpectedRecord(const Case& c, unsigned char* record)
{
    if (!c.text) {
        record[0] = 10;
        std::memset(record + 1, '?', 10);
        return 11;
    }
    record[0] = 46;
    std::memset(record + 1, ' ', 46);
    std::memcpy(record + 1, c.text, std::strlen(c.text));
    return 47;
}

#endif

// The seven event classes of the CALVORA event log and their Dutch texts.
//
// One row per event code that has a text from at least one export of the
// class: the code, the event text with its kind, the restore text with its
// kind. `none` marks an export that gives the unknown result for that code;
// a code without a row gives it from both exports. Texts are written without
// the spaces that pad them to 46 characters. Packing.h turns these rows into
// the form the exports read at run time; nothing here reaches the image.
#ifndef TOVRELX_EVENTTABLES_H
#define TOVRELX_EVENTTABLES_H

namespace eventtext {

// One export's answer for one code: the text it copies into the caller's record and the kind it
// writes to the caller's kind word. A found text is written with the record's length byte set to
// 46 and spaces after the text. So a text must fit in those 46 characters, since the padding is
// left out here.
struct Side {
    // A null text makes that export give ten question marks with length 10 and kind 0, and leave
    // the rest of the record as it was. The side's kind is then never read.
    const char* text;   // nullptr: the unknown result
    // The export reads the kind back as a single byte and zero-extends it into the caller's 16-bit
    // kind word. It writes the word only after the text is in place. The kinds in these tables run
    // from 0 to 32.
    unsigned kind;
};
// Both fields are zero, so a side equal to none behaves like a code with no row. For example, code
// 408 in arming has none on its event side: ZdarzK010 gives the unknown result, while ZdaRe010
// gives "Snel inschakelen" with kind 1.
inline constexpr Side none{nullptr, 0};

// The exports find a row's packed slot from the code alone, as firstSlot[code / 16 % 64] + code %
// 16. Only after that do they compare the class stored in the slot with the class of the export. A
// code can therefore have a row in at most one of the seven tables, and no code here appears in
// two. Each side's packed text place has 13 bits, so all texts together must pack into a run
// shorter than 0x2000 bytes.
struct Row {
    // Must be 0 to 1023, and each code may appear at most once across all the tables. A caller's
    // code above 1023 still picks a block through the % 64, but its bits above the tenth make the
    // export's single test give the unknown result. For example, code 1021 lands in block 63, slot
    // offset 13, while 2045 shares that slot and is turned away.
    unsigned code;
    // Read by the seven ZdarzK exports, whose requests 0 to 6 have bit 3 clear, so the side index
    // is 0.
    Side event;         // ZdarzK...
    // Read by the seven ZdaRe exports, whose requests 8 to 14 set bit 3, so the side index is 1.
    // That index picks the row's second halfword and the second kind entry.
    Side restore;       // ZdaRe...
};

// Class 000: Alarm events.
inline constexpr Row alarms[] = {
//   code  event text                                  kind    restore text                                kind
    {  84, {"Alarm - proximity kaartlezer sabotage",      1},  {"Proximity kaartlezer herstel",               1}},
    {  92, {"Alarm - module sabotage (verificatiefout)",  1},  {"Module sabotage herstel (verificatie ok)",   1}},
    {  93, {"Alarm - module sabotage (niet aanwezig)",    1},  {"Module sabotage herstel (aanwezig ok)",      1}},
    {  94, {"Alarm - module sabotage (SAB ingang)",       1},  {"Module sabotage herstel (SAB ingang)",       1}},
    {  99, {"Zone activering",                            1},  {"Zone herstel",                               1}},
    { 100, {"Medische verzoek (druktoets)",               1},  {"Activering medisch verzoek knop",            1}},
    { 101, {"Medisch verzoek (afstandbediening)",         1},  {"Afstand medisch verzoek herstel",            1}},
    { 110, {"Brand alarm",                                1},  {"Brand alarm zone herstel",                   1}},
    { 111, {"Brand alarm (rook detector)",                1},  {"Rook detector zone herstel",                 1}},
    { 112, {"Brand alarm (verbranding)",                  1},  {"Verbranding zone herstel",                   1}},
    { 113, {"Brand alarm (water stroming)",               1},  {"Water stroom detectie herstel",              1}},
    { 114, {"Brand alarm (temperatuur sensor)",           1},  {"Temperatuur sensor zone herstel",            1}},
    { 115, {"Brand alarm (drukknop)",                     1},  {"Activering van brand alarm knop",            1}},
    { 116, {"Brand alarm (buis)",                         1},  {"Buis zone herstel",                          1}},
    { 117, {"Brand alarm (vlammen)",                      1},  {"Vlamdetectie zone herstel",                  1}},
    { 120, {"PANIEK alarm (B.deel)",                      1},  none},
    { 121, {"OVERVAL alarm",                              2},  none},
    { 122, {"Stil PANIEK alarm",                          1},  {"Stil paniek alarm zone herstel",             1}},
    { 123, {"Luid PANIEK alarm",                          1},  {"Luid paniek alarm zone herstel",             1}},
    { 126, {"Alarm - geen bewaker",                       5},  none},
    { 130, {"Inbraak alarm",                              1},  {"Zone herstel",                               1}},
    { 131, {"Alarm (perimeter zone)",                     1},  {"Perimeter zone herstel",                     1}},
    { 132, {"Alarm (inbraak zone)",                       1},  {"Volgzone zone herstel",                      1}},
    { 133, {"Alarm (24u inbraak zone)",                   1},  {"24u inbraak zone herstel",                   1}},
    { 134, {"Alarm (in/uitgang zone)",                    1},  {"In/Uitgang zone herstel",                    1}},
    { 135, {"Alarm (dag/nacht zone)",                     1},  {"Dag/nacht zone herstel",                     1}},
    { 136, {"Alarm (externe zone)",                       1},  {"Volgzone zone herstel",                      1}},
    { 137, {"Alarm (sabotage perimeter)",                 1},  {"Sabotage perimeter zone herstel",            1}},
    { 139, {"Geverifieerd alarm",                         1},  none},
    { 143, {"Alarm - communicatie bus storing",          11},  {"Communication bus ok",                      11}},
    { 144, {"Alarm (zone sabotage)",                      1},  {"Zone sabotage herstel",                      1}},
    { 145, {"Alarm (module sabotage)",                    1},  {"Module sabotage herstel",                    1}},
    { 150, {"Alarm (24u geen inbraak zone)",              1},  {"24u geen inbraak zone herstel",              1}},
    { 151, {"Alarm (gas detector)",                       1},  {"Gas detectie zone herstel",                  1}},
    { 152, {"Alarm (koelvriezer)",                        1},  {"Koelvriezer zone herstel",                   1}},
    { 153, {"Alarm (wegvallen warmte)",                   1},  {"Hitte verlies zone herstel",                 1}},
    { 154, {"Alarm (waterlekkage)",                       1},  {"Waterlekkage zone herstel",                  1}},
    { 155, {"Alarm (breuk grond detectie)",               1},  {"Protectie loop breuk zone herstel",          1}},
    { 156, {"Alarm (dag/nacht zone sabotage)",            1},  {"Dag/Nacht zone sabotage herstel",            1}},
    { 157, {"Alarm (laag gas nivo)",                      1},  {"Laag gas niveau zone herstel",               1}},
    { 158, {"Alarm (hoge temperatuur)",                   1},  {"Hoge temperatuur zone herstel",              1}},
    { 159, {"Alarm (lage temperatuur)",                   1},  {"Lage temperatuur zone herstel",              1}},
    { 161, {"Alarm (geen luchtstroom)",                   1},  {"Geen luchtstroom zone herstel",              1}},
    { 200, {"Alarm (brand detectie loop)",                1},  {"Brand detectie loop zone herstel",           1}},
    { 201, {"Alarm (lage waterdruk)",                     1},  {"Lage waterdruk zone herstel",                1}},
    { 202, {"Alarm (lage CO2 druk)",                      1},  {"Lage CO2 druk zone herstel",                 1}},
    { 203, {"Alarm (sensorklep)",                         1},  {"Klep sensor zone herstel",                   1}},
    { 204, {"Alarm (laag water nivo)",                    1},  {"Laag water niveau zone herstel",             1}},
    { 205, {"Alarm (pomp geactiveerd)",                   1},  {"Pomp gestopt",                               1}},
    { 206, {"Alarm (pomp storing)",                       1},  {"Pomp ok",                                    1}},
    { 370, {"Alarm (auxiliary zone perimeter sabotage)",  1},  {"Auxiliary zone perimeter sabotage herstel",  1}},
    { 373, {"Alarm (brand detector sabotage)",            1},  {"Brand sensor sabotage herstel",              1}},
    { 423, {"Alarm - ingeschakeld blok deur geopend",     1},  none},
    { 461, {"Alarm (3 foute toegangcodes)",               1},  none},
};

// Class 010: Disarming (event) and arming (restore).
inline constexpr Row arming[] = {
//   code  event text                                 kind    restore text                            kind
    { 400, {"Uitgeschakeld",                             2},  {"Ingeschakeld",                           2}},
    { 401, {"Uitgeschakeld door gebruiker",              2},  {"Ingeschakeld door gebruiker",            2}},
    { 402, {"Groep uitschakeling",                       2},  {"Groeps inschakeling",                    2}},
    { 403, {"Automatisch uitgeschakeld",                 5},  {"Automatische inschakeling",              5}},
    { 404, {"Laat uitgeschakeld door gebruiker",         2},  {"Laat ingeschakeld door gebruiker",       2}},
    { 405, {"Uitgestelde uitschakeling door gebruiker",  2},  {"Inschakelen uitgesteld door gebruiker",  2}},
    { 406, {"Alarm hersteld",                            2},  none},
    { 407, {"Uitgeschakeld door DOWNLOADEN",             2},  {"Ingeschakeld door DOWNLOADEN",           2}},
    { 408, none,                                              {"Snel inschakelen",                       1}},
    { 409, {"Uitgeschakeld door zone",                   1},  {"Ingeschakeld door zone",                 1}},
};

// Class 011: Zone bypasses.
inline constexpr Row bypasses[] = {
//   code  event text               kind    restore text                   kind
    { 570, {"Zone overbrugging",       1},  {"Zone uitoverbrugging",          1}},
    { 571, {"Brand zone overbrugd",    1},  {"Brand zone uitoverbrugging",    1}},
    { 572, {"24u zone ovebrugd",       1},  {"24u zone uitoverbrugging",      1}},
    { 573, {"Inbraak zone overbrugd",  1},  {"Inbraak zone uitoverbrugging",  1}},
    { 574, {"Groep zone overbrugd",    1},  {"Groep zone uitoverbrugging",    1}},
};

// Class 100: Access-control events.
inline constexpr Row accessControl[] = {
//   code  event text                         kind    restore text                        kind
    {  43, {"Bewaking ronde",                    6},  none},
    {  62, {"Gebruiker toegang",                 6},  none},
    {  63, {"Gebruiker uitgang",                 6},  none},
    {  64, {"Bediendeel tijdelijk geblokkeerd",  4},  none},
    {  65, {"Kaartlezer tijdelijk geblokkeerd",  4},  none},
    {  72, {"Deur geopend door LCD bediendeel",  6},  none},
    {  73, {"Deur geopend",                     13},  none},
    {  83, {"3 onjuiste toegangcodes",           1},  none},
    {  85, {"Ongeautoriseerde deuropening",      4},  none},
    {  86, {"Gebruiker uitgang",                 3},  {"Gebruiker uitgang",                  3}},
    {  87, {"Blok tijdelijk geblokkeerd",        2},  none},
    {  89, {"Deur te lang open",                 4},  {"Te lang openstaande deur gesloten",  4}},
    { 421, {"Toegang geweigerd",                 3},  {"Toegang geweigerd",                  3}},
    { 422, {"Gebruiker toegang",                 3},  {"Gebruiker toegang",                  3}},
    { 462, {"Bewaking ronde",                    3},  {"Bewaking ronde",                     3}},
};

// Class 101: Troubles.
inline constexpr Row troubles[] = {
//   code  event text                            kind    restore text                                     kind
    {  78, {"Netwerk kabel eruit getrokken",        1},  {"Netwerk kabel ok",                                1}},
    {  88, {"GSM module storing",                   0},  {"GSM module ok",                                   0}},
    {  95, {"Uitgang overbelast",                  12},  {"Overbelaste Uitgang herstel",                    12}},
    {  96, {"Uitgang is niet belast",              12},  {"Belaste uitgang aanwezig",                       12}},
    {  97, {"Lange zone activering",                1},  {"Lange zone activering herstel",                   1}},
    {  98, {"Geen zone activering",                 1},  {"Geen zone activering herstel",                    1}},
    { 301, {"230VAC voeding storing",               4},  {"230VAC voeding ok",                               4}},
    { 302, {"Laag accu voltage",                    4},  {"Accu OK",                                         4}},
    { 303, {"RAM geheugen fout",                    0},  none},
    { 305, {"Module/systeem herstart",              4},  none},
    { 306, {"Hoofdprint instelling reset",          0},  {"Systeem instel. hersteld vanuit FLASH geheugen",  0}},
    { 312, {"Voeding uitg overbelast",             12},  {"Overbelaste voeding uitgang herstel",            12}},
    { 330, {"Proximity kaartlezer storing",         8},  {"Proximity kaartlezer ok",                         8}},
    { 333, {"Communicatiebus storing",             11},  {"Communicatiebus ok",                             11}},
    { 344, {"Ontvanger storing gedetecteerd",       1},  {"Ontvanger storing einde",                         1}},
    { 350, {"Transmissie storing naar PAC",         0},  {"Transmissie naar PAC ok",                         0}},
    { 351, {"Telefoonlijn storing",                 0},  {"Telefoonlijn ok",                                 0}},
    { 381, {"Radio verbinding storing",            32},  {"Radio verbinding ok",                            32}},
    { 384, {"Laag voltage op radio zone batterij", 32},  {"Voltage op radio zone batterij ok",              32}},
    {1020, {"LCD/ZELB/VNTR-9 initialisatie fout",   1},  none},
    {1021, {"LCD/ZELB/VNTR-9 initialisatie OK",     1},  none},
};

// Class 110: User functions and the panel's own operation.
inline constexpr Row userFunctions[] = {
//   code  event text                                       kind    restore text                               kind
    {   1, {"Spraakboodschap geannuleerd",                     6},  none},
    {   2, {"Wijziging gebruiker toegangcode",                 3},  {"Wijziging van gebruiker toegangcode",       3}},
    {   3, {"Wijziging gebruiker toegangcode",                 6},  none},
    {   4, {"Zones overbrugd",                                 6},  none},
    {   5, {"Zones gereset",                                   6},  none},
    {   6, {"Wijziging van opties",                            6},  none},
    {   7, {"Permissie tot service toegang",                   6},  {"Permissie van service toegang verwijderd",  6}},
    {   8, {"Toevoeging van gebruiker",                        6},  none},
    {   9, {"Nieuwe gebruiker",                                6},  none},
    {  10, {"Wijziging van gebruiker",                         6},  none},
    {  11, {"Gebruiker gewijzigd",                             6},  none},
    {  12, {"Verwijdering van gebruiker",                      6},  none},
    {  13, {"Gebruiker verwijderd",                            6},  none},
    {  14, {"Erkenning van gebruikercode",                     6},  none},
    {  15, {"Gebruiker toegangcode erkend",                    6},  none},
    {  16, {"Toevoeging van managercode",                      6},  none},
    {  17, {"Wijziging van managercode",                       6},  none},
    {  18, {"Verwijdering van managercode",                    6},  none},
    {  19, {"RS- downloaden gestart",                          4},  {"RS- downloaden beeindigd",                  4}},
    {  20, {"TEL- downloaden gestart",                         6},  none},
    {  21, {"PAC:1 / TEL:1 Test",                              6},  none},
    {  22, {"PAC:1 / TEL:2 Test",                              6},  none},
    {  23, {"PAC:2 / TEL:1 Test",                              6},  none},
    {  24, {"PAC:2 / TEL:2 Test",                              6},  none},
    {  25, {"Service mode overgenomen",                        4},  none},
    {  26, {"Toegang tot geldmachine toegelaten",              2},  none},
    {  27, {"Erkenning van gebruiker toegangcode",             3},  {"Erkenning van gebruikercode",               3}},
    {  28, {"Gebruiker toegangcode erkend",                    3},  {"Gebruiker toegangcode erkend",              3}},
    {  29, {"Automatisch tijdelijke gebruiker verwijderd",     7},  none},
    {  30, {"Service toegang automatisch geblokkeerd",         0},  none},
    {  31, {"Hoofdprint software opgewaardeerd",               0},  none},
    {  32, {"Systeem instellingen bewaard in FLASH geheugen",  4},  none},
    {  33, {"Opstarter opgestart",                             0},  none},
    {  34, {"Opstarter gestart door RESET jumper",             0},  none},
    {  35, {"Zonestest functie gestart",                       6},  none},
    {  36, {"Verwijdering van een enkele gebruiker",           7},  none},
    {  37, {"Eerste toegangcode ingevoerd",                    2},  none},
    {  38, {"Spraakboodschap geannuleerd",                     3},  {"Spraakboodschap geannuleerd",               3}},
    {  39, {"Trilsensor test OK",                              1},  none},
    {  40, {"Wijziging van prefix",                            6},  none},
    {  41, {"Wijziging van winter naar zomertijd",             0},  none},
    {  42, {"Wijziging van zomer naar wintertijd",             0},  none},
    {  44, {"Eerste toegangcode verlopen",                     5},  none},
    {  45, {"Eerste toegangcode geannuleerd",                  2},  none},
    {  46, {"Afstand (telefoon) besturing gestart",            7},  {"Afstand (telefoon) bediening beeindigd",    7}},
    {  47, {"Afstand schakelaar aangezet",                    10},  {"Afstand schakelaar uitgezet",              10}},
    {  48, {"TCP/IP verbinding gestart (Internet)",           30},  {"TCP/IP verbinding beeindigd (Internet)",   30}},
    {  49, {"TCP/IP verbinding mislukt (Internet)",           30},  none},
    {  50, {"IP adres",                                       31},  none},
    {  51, {"Ongeldige systeeminstellingen in FLASH",          4},  none},
    {  52, {"Service boodschap geannualeerd",                  6},  none},
    {  53, {"Trilsensors test onderbroken",                    1},  none},
    {  54, {"TCP/IP verbinding gestart (TarviX)",             30},  {"TCP/IP verbinding beeindigd (TarviX)",     30}},
    {  55, {"TCP/IP verbinding mislukt (TarviX)",             30},  none},
    {  56, {"TCP/IP verbinding gestart (HelmaX)",             30},  {"TCP/IP verbinding beeindigd (HelmaX)",     30}},
    {  57, {"TCP/IP verbinding mislukt (HelmaX)",             30},  none},
    {  58, {"TCP/IP verbinding gestart (GSM socket)",         30},  {"TCP/IP verbinding beeindigd (GSM socket)", 30}},
    {  59, {"TCP/IP verbinding mislukt (GSM socket)",         30},  none},
    {  60, {"TCP/IP verbinding gestart (GSM http)",           30},  {"TCP/IP verbinding beeindigd (GSM http)",   30}},
    {  61, {"TCP/IP verbinding mislukt (GSM http)",           30},  none},
    {  66, {"Ingeschakeld in \"Blijf\" mode",                  4},  none},
    {  67, {"Ingeschakeld in \"Blijf, Vertraging=0\" mode",    4},  none},
    {  68, {"Systeem real-time klok ingesteld",                0},  none},
    {  69, {"Storinggeheugen hersteld",                        6},  none},
    {  70, {"Gebruiker ingelogd",                              6},  none},
    {  71, {"Gebruiker uitgelogd",                             6},  none},
    {  74, {"Systeem hersteld",                                6},  none},
    {  76, {"Boodschap test gestart",                          6},  none},
    {1023, {"Sab info hersteld",                               6},  none},
};

// Class 111: Tests, downloads and system events.
inline constexpr Row systemEvents[] = {
//   code  event text                               kind    restore text                      kind
    {  75, {"VNTR-9/modem sleut. gewijzigd",           0},  none},
    {  77, {"Alarm meldkamer vertraging",              1},  none},
    {  79, {"Boodschap storing",                       9},  none},
    {  80, {"Boodschap twijfelachtig",                 9},  none},
    {  81, {"Boodschap ok",                            9},  none},
    {  82, {"Boodschap bevestigd",                     9},  none},
    {  90, {"Download uitgesteld",                     0},  none},
    {  91, {"Download gestart",                        0},  none},
    { 411, {"Teruggebeld",                             0},  none},
    { 412, {"Download succesvol beeindigd",            0},  none},
    { 413, {"Afstand download poging niet succesvol",  0},  none},
    { 601, {"Handmatige transmissie test",             6},  none},
    { 602, {"Transmissie test",                        0},  none},
    { 604, {"Brand/technische zonetest",               2},  {"Einde brand/technische zonetest",  5}},
    { 607, {"Inbraak zonetest",                        2},  {"Einde zonetest",                   5}},
    { 611, {"Zone test OK",                            1},  none},
    { 612, {"Zone niet getest",                        1},  none},
    { 613, {"Inbraakzone test OK",                     1},  none},
    { 614, {"Brand zonetest OK",                       1},  none},
    { 615, {"Paniek zonetest OK",                      1},  none},
    { 621, {"Reset van gebeurtenis geheugen",          0},  none},
    { 622, {"Gebeurtenis geheugen 50% vol",            0},  none},
    { 623, {"Gebeurtenis geheugen 90% vol",            0},  none},
    { 625, {"Instellen systeem real-time klok",        6},  {"Systeem real-time klok storing",   0}},
    { 627, {"Service mode gestart",                    4},  none},
    { 628, {"Service mode beeindigd",                  4},  none},
    {1022, {"DOWNLOAD aanvraag van VNTR-9 module",     0},  none},
};

} // namespace eventtext

#endif

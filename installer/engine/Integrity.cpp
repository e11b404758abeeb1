#include "engine/Integrity.h"
#include "Crc32.h"
#include "InstallLog.h"
#include "InstallRecord.h"
#include "MyTools.h"
#include "RunMode.h"

namespace {

const char ChecksumsResource[] = "CHECKSUMS";
const char Damaged[] = "This setup program is damaged: fetch it again.";

// One line of the checksums, its fields.
struct Recorded {
    Text name, file;
    DWORD size, crc;
};

// False for a line that is not NAME, SIZE, CRC and FILE as the build writes
// them: a damaged line of the checksums themselves.
bool ReadSum(const Text& line, Recorded& sum) {
    unsigned tab = 0;
    while (tab < line.size() && line[tab] != '\t') ++tab;
    if (tab == 0 || tab + 19 > line.size() || line[tab + 9] != '\t' || line[tab + 18] != '\t') return false;
    sum.name = line.Left(tab);
    sum.file = Text(line.c_str() + tab + 19);
    return ParseHex(Text(line.c_str() + tab + 1, 8), sum.size) && ParseHex(Text(line.c_str() + tab + 10, 8), sum.crc);
}

// The resource's bytes against the build's record of them.
bool IsAsBuilt(const Recorded& sum) {
    const void* data = nullptr;
    DWORD size = 0;
    if (!ResourceBytes(nullptr, sum.name.c_str(), data, size)) {
        Log.Write("Check file", sum.file, (Text("damaged: it is missing. ") + Damaged).c_str());
        return false;
    }
    const DWORD crc = Crc32(data, size);
    if (size == sum.size && crc == sum.crc) return true;
    char found[96];
    if (size != sum.size)
        wsprintfA(found, "damaged: %lu bytes where the build put in %lu. ", size, sum.size);
    else
        wsprintfA(found, "damaged: CRC-32 %08lX where the build recorded %08lX. ", crc, sum.crc);
    Log.Write("Check file", sum.file, (Text(found) + Damaged).c_str());
    return false;
}

}  // namespace

bool CarriedResources::Intact() {
    Text error;
    if (!LoadResourceLines(ChecksumsResource, lines_, error) || lines_.Count() == 0) {
        Log.Write("Check setup", ProgramPath(), (Text("damaged: the build's checksums are missing. ") + Damaged).c_str());
        return false;
    }
    // Every resource is looked at, so that the log names every damaged one.
    bool intact = true;
    for (unsigned i = 0; i < lines_.Count(); ++i) {
        Recorded sum;
        if (!ReadSum(lines_[i], sum)) {
            Log.Write("Check setup", lines_[i], (Text("damaged: a line of the build's checksums. ") + Damaged).c_str());
            intact = false;
        } else if (!IsAsBuilt(sum)) {
            intact = false;
        }
    }
    if (intact) Log.Write("Check setup", ProgramPath(), "ok: every file as built");
    return intact;
}

bool CarriedResources::Sum(const Text& name, DWORD& size, DWORD& crc) const {
    for (unsigned i = 0; i < lines_.Count(); ++i) {
        Recorded sum;
        if (ReadSum(lines_[i], sum) && lstrcmpiA(sum.name.c_str(), name.c_str()) == 0) {
            size = sum.size;
            crc = sum.crc;
            return true;
        }
    }
    return false;
}

// payload-rc: the build's reader of the installer's payload manifest. A host
// program, built and run during the build; it reads the manifest with the
// installer's own rules (common/Manifest.h).
//
//   payload-rc standins MANIFEST DIR [--earlier]
//       Writes a stand-in for each payload file into DIR: a file of the
//       shipped file's size, plainly marked as a stand-in in its first bytes,
//       so that an installer built without the real files is complete. With
//       --earlier, those of an earlier edition, for installers that tests
//       upgrade from: other bytes, two thirds of the size.
//
//   payload-rc rc MANIFEST FILES TOVRELX OUT.rc [--without NAME]...
//                  [--carried NAME FILE LABEL]...
//       Writes the resource script that embeds the payload under language
//       1045: the manifest as FILE_LST, the built event-text library as
//       TOVRELX_NL, every other entry from the folder FILES; and OUT.rc.d,
//       the files read, for the build's dependencies. --without leaves a
//       resource out, for test builds of a broken installer. The script also
//       embeds CHECKSUMS (OUT.rc.sums), by which setup checks what it
//       carries before it writes anything: a line per resource embedded here
//       and per resource that setup carries besides (--carried: its name,
//       the file that it embeds, and the name of the file that the log gives
//       for it), each NAME TAB SIZE TAB CRC-32 TAB LABEL, the two numbers as
//       eight hex digits, CR LF at its end.
#include "Crc32.h"
#include "Manifest.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Failure {
    std::string message;
};

// The shipped payload files' sizes: a stand-in has its file's size.
struct ShippedFile {
    const char* entry;
    unsigned size;
};
const ShippedFile kShippedFiles[] = {
    {"TarviX.cnt", 2424},     {"tarviX.exe", 933376}, {"TARVIX.HLP", 356193},
    {"tarviX.NL", 1158656},   {"C128.def", 65540},    {"C24.def", 65540},
    {"C32.def", 65540},       {"C64.def", 65540},
};

struct Entry {
    std::string line;
    std::string resource;
    unsigned lineNumber;
};

enum class Source { Manifest, EventTexts, PayloadFile };

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Resource names, like file names on Windows, are compared without regard to case.
bool SameName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

std::string ResourceName(std::string entry) {
    for (char& c : entry) c = ResourceNameChar(c);
    return entry;
}

Source SourceOf(const Entry& e) {
    if (SameName(e.resource, "FILE_LST")) return Source::Manifest;
    if (SameName(e.resource, "TOVRELX_NL")) return Source::EventTexts;
    return Source::PayloadFile;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure{"cannot read " + path.string()};
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw Failure{"cannot write " + path.string()};
}

// Every line but the last, which is the version.
std::vector<Entry> ReadManifest(const fs::path& manifest) {
    const std::string text = ReadBytes(manifest);
    std::vector<std::string> lines;
    SplitManifestLines(text.data(), static_cast<unsigned>(text.size()),
                       [&lines](const char* line, unsigned length) { lines.emplace_back(line, length); });
    if (lines.empty()) throw Failure{manifest.string() + " is empty: its last line must be the version"};

    std::vector<Entry> entries;
    for (unsigned i = 0; i + 1 < lines.size(); ++i) {
        const Entry entry{lines[i], ResourceName(lines[i]), i + 1};
        for (const Entry& earlier : entries)
            if (SameName(earlier.resource, entry.resource))
                throw Failure{manifest.string() + ": lines " + std::to_string(earlier.lineNumber) + " and " +
                              std::to_string(entry.lineNumber) + " (\"" + earlier.line + "\", \"" + entry.line +
                              "\") both give the resource name " + Upper(entry.resource)};
        entries.push_back(entry);
    }
    return entries;
}

// Where an entry (backslashes between its folders) lies under `dir` on this
// host, its letter case matched as Windows would: exactly if that exists,
// else the one name in each folder that differs only in case.
fs::path HostPath(const fs::path& dir, const std::string& entry) {
    fs::path path = dir;
    std::string part;
    auto step = [&path](const std::string& name) {
        fs::path exact = path / name;
        std::error_code ec;
        if (!fs::exists(exact, ec) && fs::is_directory(path, ec))
            for (const fs::directory_entry& d : fs::directory_iterator(path, ec))
                if (SameName(d.path().filename().string(), name)) return d.path();
        return exact;
    };
    for (char c : entry) {
        if (c == '\\') {
            path = step(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return step(part);
}

// A resource-script string: doubled quotes and backslashes.
std::string RcString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (static_cast<unsigned char>(c) < 0x20) throw Failure{"a control character in \"" + s + "\""};
        if (c == '"' || c == '\\') out += c;
        out += c;
    }
    return out + "\"";
}

// A path in a make-style dependency file.
std::string DepPath(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

const ShippedFile* ShippedFileOf(const Entry& entry) {
    for (const ShippedFile& f : kShippedFiles)
        if (SameName(ResourceName(f.entry), entry.resource)) return &f;
    return nullptr;
}

std::string StandIn(const std::string& entry, unsigned size, bool earlier) {
    if (earlier) size = size / 3 * 2;
    const std::string mark = std::string("TarviX payload stand-in") + (earlier ? " (earlier edition)" : "") + ": " +
                             entry + ", " + std::to_string(size) +
                             " bytes. Not the real file: build with PAYLOAD_DIR set to the folder of the real files.\r\n";
    std::string bytes;
    bytes.reserve(size + mark.size());
    while (bytes.size() < size) bytes += mark;
    bytes.resize(size);
    return bytes;
}

void WriteStandIns(const fs::path& manifest, const fs::path& dir, bool earlier) {
    for (const Entry& entry : ReadManifest(manifest)) {
        if (SourceOf(entry) != Source::PayloadFile) continue;
        const ShippedFile* shipped = ShippedFileOf(entry);
        if (!shipped)
            throw Failure{"\"" + entry.line + "\" (line " + std::to_string(entry.lineNumber) + " of " +
                          manifest.string() + ") is no shipped payload file, so there is no stand-in for it: "
                          "build with PAYLOAD_DIR set to a folder that holds it"};
        WriteBytes(HostPath(dir, entry.line), StandIn(entry.line, shipped->size, earlier));
    }
    WriteBytes(dir / "standins.stamp", "");
}

// A resource that setup carries outside the payload, checked with it.
struct Carried {
    std::string name;
    fs::path file;
    std::string label;
};

struct RcRequest {
    fs::path manifest, files, tovrelx, out;
    std::vector<std::string> without;
    std::vector<Carried> carried;
};

std::string SumLine(const std::string& name, const fs::path& file, const std::string& label) {
    const std::string bytes = ReadBytes(file);
    char numbers[24];
    std::snprintf(numbers, sizeof numbers, "%08X\t%08X", static_cast<unsigned>(bytes.size()),
                  Crc32(bytes.data(), bytes.size()));
    return name + "\t" + numbers + "\t" + label + "\r\n";
}

void WriteResourceScript(const RcRequest& r) {
    struct Resource {
        std::string name;
        fs::path file;
        std::string label;  // the file that it is, for the log
    };
    std::vector<Resource> resources{{"FILE_LST", r.manifest, "file.lst"}};
    for (const Entry& entry : ReadManifest(r.manifest)) {
        const Source source = SourceOf(entry);
        if (source == Source::Manifest) continue;
        const fs::path file = source == Source::EventTexts ? r.tovrelx : HostPath(r.files, entry.line);
        if (source == Source::EventTexts && !fs::is_regular_file(file))
            throw Failure{"the event-text library " + file.string() + " is not built"};
        if (!fs::is_regular_file(file))
            throw Failure{"\"" + entry.line + "\" (line " + std::to_string(entry.lineNumber) + " of " +
                          r.manifest.string() + ") is not in the payload folder " + r.files.string()};
        resources.push_back({entry.resource, file, entry.line});
    }

    std::string rc = "// The installer's payload, from " + r.manifest.string() + ". Generated by payload-rc.\n";
    std::string deps = DepPath(r.out.string()) + ": " + DepPath(r.manifest.string());
    std::string sums;
    for (const Resource& resource : resources) {
        bool left_out = false;
        for (const std::string& w : r.without) left_out = left_out || SameName(w, resource.name);
        if (left_out) continue;
        // Each resource states its language: a statement between two entries
        // also keeps the compiler from joining a file name to the next name.
        rc += "LANGUAGE 0x15, 0x01\n" + RcString(resource.name) + " RCDATA " + RcString(resource.file.string()) + "\n";
        deps += " \\\n  " + DepPath(resource.file.string());
        sums += SumLine(resource.name, resource.file, resource.label);
    }
    for (const Carried& c : r.carried) {
        deps += " \\\n  " + DepPath(c.file.string());
        sums += SumLine(c.name, c.file, c.label);
    }
    // Not in the payload's language: the checksums are setup's own.
    const fs::path sumsFile = r.out.string() + ".sums";
    WriteBytes(sumsFile, sums);
    rc += "LANGUAGE 0x09, 0x01\nCHECKSUMS RCDATA " + RcString(sumsFile.string()) + "\n";
    WriteBytes(r.out, rc);
    WriteBytes(r.out.string() + ".d", deps + "\n");
}

int Usage() {
    std::fprintf(stderr,
                 "usage: payload-rc standins MANIFEST DIR [--earlier]\n"
                 "       payload-rc rc MANIFEST FILES TOVRELX OUT.rc [--without NAME]...\n"
                 "                     [--carried NAME FILE LABEL]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if ((args.size() == 3 || (args.size() == 4 && args[3] == "--earlier")) && args[0] == "standins") {
            WriteStandIns(args[1], args[2], args.size() == 4);
            return 0;
        }
        if (args.size() >= 5 && args[0] == "rc") {
            RcRequest r{args[1], args[2], args[3], args[4], {}, {}};
            for (size_t i = 5; i < args.size();) {
                if (args[i] == "--without" && i + 1 < args.size()) {
                    r.without.push_back(args[i + 1]);
                    i += 2;
                } else if (args[i] == "--carried" && i + 3 < args.size()) {
                    r.carried.push_back({args[i + 1], args[i + 2], args[i + 3]});
                    i += 4;
                } else {
                    return Usage();
                }
            }
            WriteResourceScript(r);
            return 0;
        }
        return Usage();
    } catch (const Failure& f) {
        std::fprintf(stderr, "payload-rc: %s\n", f.message.c_str());
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "payload-rc: %s\n", e.what());
    }
    return 1;
}

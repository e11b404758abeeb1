#include "InstallLog.h"

InstallLog Log;

namespace {

// `text` with every tab, CR and LF as a space: one step, one line of four
// fields.
void AppendOneField(Text& line, const Text& text) {
    for (unsigned i = 0; i < text.size(); ++i)
        line += text[i] == '\r' || text[i] == '\n' || text[i] == '\t' ? ' ' : text[i];
}

// A calendar day as the number yyyymmdd, for telling two apart in order.
DWORD DayOf(const SYSTEMTIME& t) { return (t.wYear * 100u + t.wMonth) * 100u + t.wDay; }

// The local time now in ISO 8601 with its offset from UTC, into `out` (32
// bytes or more), followed by a tab. The offset is the difference between
// the two clocks at this instant, daylight saving included; it needs no
// 64-bit division, which the programs carry no library for.
void StampNow(char* out) {
    FILETIME utc, local;
    GetSystemTimeAsFileTime(&utc);
    FileTimeToLocalFileTime(&utc, &local);
    SYSTEMTIME u, l;
    FileTimeToSystemTime(&utc, &u);
    FileTimeToSystemTime(&local, &l);
    int minutes = (l.wHour * 60 + l.wMinute) - (u.wHour * 60 + u.wMinute);
    if (DayOf(l) != DayOf(u)) minutes += DayOf(l) > DayOf(u) ? 24 * 60 : -24 * 60;
    const char sign = minutes < 0 ? '-' : '+';
    if (minutes < 0) minutes = -minutes;
    wsprintfA(out, "%04u-%02u-%02uT%02u:%02u:%02u.%03u%c%02u:%02u\t", l.wYear, l.wMonth, l.wDay, l.wHour, l.wMinute,
              l.wSecond, l.wMilliseconds, sign, minutes / 60, minutes % 60);
}

// The open file, or nullptr.
HANDLE OpenLog(const Text& path, DWORD disposition, DWORD access) {
    const HANDLE file = CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

}  // namespace

Text SystemMessage(DWORD code) {
    char* words = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<char*>(&words), 0, nullptr);
    while (length && (words[length - 1] == '\r' || words[length - 1] == '\n' || words[length - 1] == ' ')) --length;
    Text message(words ? words : "", length);
    if (words) LocalFree(words);
    return message;
}

bool InstallLog::OpenFile(const Text& path, DWORD& code) {
    Close();
    file_ = OpenLog(path, OPEN_ALWAYS, FILE_APPEND_DATA);
    code = IsOpen() ? ERROR_SUCCESS : GetLastError();
    if (IsOpen()) path_ = path;
    return IsOpen();
}

bool InstallLog::OpenNew(const char* prefix, DWORD& code) {
    Close();
    char folder[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, folder);
    if (!length || length >= MAX_PATH) {
        code = length ? ERROR_BUFFER_OVERFLOW : GetLastError();
        return false;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[32];
    wsprintfA(stamp, " %04u-%02u-%02u %02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    const Text base = Text(folder) + prefix + stamp;
    for (unsigned number = 1; number < 1000; ++number) {
        char suffix[16];
        wsprintfA(suffix, number == 1 ? ".log" : " (%u).log", number);
        const Text path = base + suffix;
        file_ = OpenLog(path, CREATE_NEW, GENERIC_WRITE);
        if (IsOpen()) {
            path_ = path;
            code = ERROR_SUCCESS;
            return true;
        }
        code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

void InstallLog::Close() {
    if (IsOpen()) CloseHandle(file_);
    file_ = nullptr;
    path_.Clear();
}

void InstallLog::Write(const char* step, const Text& subject, const char* outcome) {
    if (!IsOpen()) return;
    char time[40];
    StampNow(time);
    Text line(time);
    AppendOneField(line, step);
    line += '\t';
    AppendOneField(line, subject);
    line += '\t';
    AppendOneField(line, outcome);
    line += "\r\n";
    DWORD written;
    WriteFile(file_, line.c_str(), line.size(), &written, nullptr);
}

void InstallLog::Failed(const char* step, const Text& subject, DWORD code) {
    char number[32];
    wsprintfA(number, "error %lu: ", static_cast<unsigned long>(code));
    const Text message = SystemMessage(code);
    Write(step, subject, (Text(number) + (message.empty() ? "no text for this code" : message.c_str())).c_str());
}

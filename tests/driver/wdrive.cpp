// wdrive: acts on another program's windows as a user would, for the tests.
//
// It runs under Wine in the same prefix (and on the same display) as the
// program under test, aware of the display's scale, so that every position
// and size it reads or acts on is in the screen's own pixels. Usage:
//
//   wdrive serve              commands on stdin, one per line, arguments
//                             separated by TABs; one answer line per command
//   wdrive COMMAND ARGS...    one command; the answer on stdout
//
// Every answer is one line: "ok" or "ok VALUE", or "error REASON". Texts in
// answers escape backslash, CR, LF and TAB as \\, \r, \n and \t; bytes are
// those of the ANSI code page, and a character that the code page cannot
// write is \uXXXX (its UTF-16 code). Text arguments take the same escapes.
//
// A WINDOW argument selects a top-level window of any process, a visible
// one before a hidden one (wait, waitgone and msgbox see visible ones only):
//   class:NAME    by window class (the installer's forms: TForm2, TForm3,
//                 TFormLicencjaNL; message boxes: #32770)
//   title:TEXT    by exact title
// An ID is a control's identifier (decimal, see installer/ControlIds.h),
// found at any depth below the window. TIMEOUT is in milliseconds
// (default 10000).
//
// Commands:
//   wait WINDOW [TIMEOUT]      until the window exists, is visible, and its
//                              program takes messages again
//   waitgone WINDOW [TIMEOUT]  until no such window is visible
//   title WINDOW               the window's title
//   client WINDOW              "W H X Y WX WY WW WH": client size, its screen
//                              position, and the whole window's screen rectangle
//   screen                     "W H" of the screen
//   frame WINDOW               "caption sysmenu minbox maxbox sizable toolwindow"
//                              as 0/1 flags
//   enabled WINDOW             1 or 0: the window itself takes input
//   visible WINDOW             1 or 0
//   text WINDOW ID             the control's text (WM_GETTEXT)
//   class WINDOW ID            the control's window class
//   state WINDOW ID            "VISIBLE ENABLED CHECKED" as 0/1 (visible: the
//                              control and all its parents; enabled: likewise)
//   rect WINDOW ID             "X Y W H" in the parent's client area
//   focus WINDOW               ID of the control with the keyboard focus (0: none
//                              in this window)
//   click WINDOW ID            posts a click (BM_CLICK); an error when the
//                              control is hidden or disabled, as for a user
//   key WINDOW KEY             brings the window to the front and types KEY:
//                              esc, enter, tab, shift+tab, space, left, right,
//                              up, down, home, end, alt+LETTER or a single LETTER. The
//                              key is queued; the program may not have seen
//                              it yet when the answer comes: poll for its effect
//   close WINDOW               the close box (WM_SYSCOMMAND SC_CLOSE)
//   post WINDOW MSG [WPARAM]   posts message MSG (decimal) to the window
//   msgbox [TIMEOUT]           waits for a message box: "CAPTION\tTEXT"
//   start PATH [ARGS]          starts a program (the exact file, no extension
//                              added): its process id
//   waitexit PID [TIMEOUT]     for a program started here: its exit code
//   kill PID                   ends a program started here that still runs
//                              (a test that stops half-way leaves none behind)
//   exists PATH                1 or 0: a file or folder of that name exists
//   setenv NAME [VALUE]        sets (without VALUE: removes) an environment
//                              variable for the programs started from now on
//   shortname PATH             the path with the short (8.3) name of each
//                              part that has one (GetShortPathName)
//   waitnoprocess NAME [TIMEOUT]  until no process runs a program file of
//                              that name (of any folder, letter case aside)
//   reg KEY [VALUE]            a string value under HKEY_CURRENT_USER ("" for
//                              the default value): "missing" or "= DATA"
//   settext WINDOW ID TEXT     sets the control's text (WM_SETTEXT), as a
//                              chooser would; TEXT may use the answer escapes
//   waittext WINDOW ID TEXT [TIMEOUT]  until the control's text is TEXT
//   waitenabled WINDOW ID [TIMEOUT]    until the control takes input
//   hold PATH                  opens (or creates) the file with no sharing and
//                              keeps it open, as a running program would
//   release PATH               closes a file held with hold
//   regvalue KEY VALUE         a value under HKEY_CURRENT_USER as stored:
//                              "missing" or "TYPE SIZE HEXBYTES"
//   regvolatile KEY            deletes the key under HKEY_CURRENT_USER with
//                              everything below it and creates it again as a
//                              volatile key, under which no non-volatile key
//                              can be created
//   regdelete KEY [VALUE]      deletes the key with everything below it, or
//                              only its value VALUE; what is missing is no error
//                              (the KEY of these three: under HKEY_LOCAL_MACHINE
//                              when it begins with "HKLM\")
//   mark                       starts the driver's clock
//   since                      milliseconds since mark, with fractions
//   copyfiles TO FROM...       CopyFileA of each file FROM into folder TO
//                              under its own name: the milliseconds it took
//   items WINDOW ID            the texts of a list box's or drop-down list's
//                              items, one a line
//   selected WINDOW ID         the index of its selected item (-1: none)
//   clickitem WINDOW ID INDEX [double]  clicks (twice: double-clicks) item
//                              INDEX of a list box with the mouse, as a user
//                              would; an error when it is not in view
//   sleep MS
//   quit
#include <windows.h>
#include <tlhelp32.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Args;

struct Answer {
    bool ok;
    std::string text;
};

Answer Ok(const std::string& value = "") { return {true, value}; }
Answer Error(const std::string& reason) { return {false, reason}; }

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Number(long long n) { return std::to_string(n); }

// Window texts are read and written in UTF-16, so that names outside the
// ANSI code page come through; answers carry them with the escapes above.
std::string EscapeWide(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w) {
        char b[8];
        BOOL lost = FALSE;
        if (c < 0x80 || (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &c, 1, b, 1, nullptr, &lost) == 1 && !lost)) {
            out += Escape(std::string(1, c < 0x80 ? static_cast<char>(c) : b[0]));
        } else {
            std::snprintf(b, sizeof b, "\\u%04X", static_cast<unsigned>(c));
            out += b;
        }
    }
    return out;
}

std::wstring UnescapeWide(const std::string& s) {
    std::wstring out;
    std::string run;  // plain bytes, converted together
    auto flush = [&] {
        if (run.empty()) return;
        std::wstring w(run.size(), L'\0');
        w.resize(MultiByteToWideChar(CP_ACP, 0, run.data(), static_cast<int>(run.size()), &w[0], static_cast<int>(w.size())));
        out += w;
        run.clear();
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 5 < s.size() && s[i + 1] == 'u') {
            flush();
            out += static_cast<wchar_t>(std::strtoul(s.substr(i + 2, 4).c_str(), nullptr, 16));
            i += 5;
        } else if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            run += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            run += s[i];
        }
    }
    flush();
    return out;
}

DWORD Timeout(const Args& a, size_t i) { return a.size() > i ? std::strtoul(a[i].c_str(), nullptr, 10) : 10000; }

// ---- finding windows ----------------------------------------------------------

struct Search {
    std::string cls, title;
    HWND found = nullptr;
};

std::string ClassOf(HWND h) {
    char name[256] = "";
    GetClassNameA(h, name, sizeof name);
    return name;
}

std::string TextOf(HWND h) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(h, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 20000, &length)) return "";
    std::string text(length + 1, '\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutA(h, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]), SMTO_NORMAL, 20000, &got);
    text.resize(got);
    return text;
}

std::wstring WideTextOf(HWND h) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 20000, &length)) return L"";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(h, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]), SMTO_NORMAL, 20000, &got);
    text.resize(got);
    return text;
}

// A visible window wins over a hidden one.
BOOL CALLBACK MatchTopLevel(HWND h, LPARAM p) {
    Search& s = *reinterpret_cast<Search*>(p);
    if (!s.cls.empty() && ClassOf(h) != s.cls) return TRUE;
    if (!s.title.empty() && TextOf(h) != s.title) return TRUE;
    if (!s.found) s.found = h;
    if (!IsWindowVisible(h)) return TRUE;
    s.found = h;
    return FALSE;
}

bool ParseWindow(const std::string& spec, Search& s) {
    if (spec.compare(0, 6, "class:") == 0) s.cls = spec.substr(6);
    else if (spec.compare(0, 6, "title:") == 0) s.title = spec.substr(6);
    else return false;
    return true;
}

HWND FindTop(const std::string& spec, bool visibleOnly = false) {
    Search s;
    if (!ParseWindow(spec, s)) return nullptr;
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&s));
    return s.found && (!visibleOnly || IsWindowVisible(s.found)) ? s.found : nullptr;
}

struct ChildSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchChild(HWND h, LPARAM p) {
    ChildSearch& s = *reinterpret_cast<ChildSearch*>(p);
    if (GetDlgCtrlID(h) != s.id) return TRUE;
    s.found = h;
    return FALSE;
}

HWND FindControl(HWND top, const std::string& id) {
    ChildSearch s = {std::atoi(id.c_str()), nullptr};
    EnumChildWindows(top, MatchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Resolves WINDOW (argument 1) and, when `withId`, ID (argument 2).
Answer Resolve(const Args& a, bool withId, HWND& top, HWND& control) {
    if (a.size() < (withId ? 3u : 2u)) return Error("missing arguments");
    top = FindTop(a[1]);
    if (!top) return Error("no window " + a[1]);
    control = top;
    if (withId) {
        control = FindControl(top, a[2]);
        if (!control) return Error("no control " + a[2] + " in " + a[1]);
    }
    return Ok();
}

bool VisibleUpTo(HWND h, HWND top) {
    for (;; h = GetParent(h)) {
        if (!(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE)) return false;
        if (h == top) return true;
    }
}

bool EnabledUpTo(HWND h, HWND top) {
    for (;; h = GetParent(h)) {
        if (!IsWindowEnabled(h)) return false;
        if (h == top) return true;
    }
}

// ---- keys ---------------------------------------------------------------------

void Press(WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

bool KeyOf(const std::string& name, WORD& vk, WORD& modifier) {
    static const struct { const char* name; WORD vk; } named[] = {
        {"esc", VK_ESCAPE}, {"enter", VK_RETURN}, {"tab", VK_TAB}, {"space", VK_SPACE},
        {"left", VK_LEFT}, {"right", VK_RIGHT}, {"up", VK_UP}, {"down", VK_DOWN},
        {"home", VK_HOME}, {"end", VK_END},
    };
    modifier = 0;
    std::string key = name;
    if (key.compare(0, 6, "shift+") == 0) { modifier = VK_SHIFT; key = key.substr(6); }
    else if (key.compare(0, 4, "alt+") == 0) { modifier = VK_MENU; key = key.substr(4); }
    for (const auto& n : named) {
        if (key == n.name) { vk = n.vk; return true; }
    }
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
        vk = static_cast<WORD>(std::toupper(static_cast<unsigned char>(key[0])));
        return true;
    }
    return false;
}

// Moves the mouse to a point of the screen and clicks the left button there
// `clicks` times.
void ClickAt(POINT p, int clicks) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(p.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
    in.mi.dy = MulDiv(p.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
    for (int i = 0; i < clicks; ++i) {
        in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &in, sizeof in);
        in.mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &in, sizeof in);
    }
}

// ---- commands -----------------------------------------------------------------

template <class Done>
bool Poll(DWORD timeout, Done done) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        if (GetTickCount() - start >= timeout) return false;
        Sleep(20);
    }
}

std::vector<PROCESS_INFORMATION> started;

struct HeldFile {
    std::string path;
    HANDLE handle;
};
std::vector<HeldFile> held;

double Milliseconds() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double marked = 0;

std::string Fraction(double ms) {
    char s[32];
    std::snprintf(s, sizeof s, "%.3f", ms);
    return s;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The root of a key argument, which loses its "HKLM\\" if it has one.
HKEY RootOf(std::string& key) {
    if (key.compare(0, 5, "HKLM\\") != 0) return HKEY_CURRENT_USER;
    key.erase(0, 5);
    return HKEY_LOCAL_MACHINE;
}

// The commands that prepare files and registry keys, and the driver's clock.
Answer RunSetting(const Args& a) {
    const std::string& c = a[0];
    if (c == "hold" || c == "release") {
        if (a.size() < 2) return Error("missing arguments");
        if (c == "hold") {
            HANDLE h = CreateFileA(a[1].c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h == INVALID_HANDLE_VALUE) return Error("CreateFile " + Number(GetLastError()));
            held.push_back({a[1], h});
            return Ok();
        }
        for (size_t i = 0; i < held.size(); ++i) {
            if (held[i].path != a[1]) continue;
            CloseHandle(held[i].handle);
            held.erase(held.begin() + i);
            return Ok();
        }
        return Error("not held here");
    }
    std::string path = a.size() > 1 ? a[1] : "";  // a key, without its root
    const HKEY root = RootOf(path);
    if (c == "regvalue") {
        if (a.size() < 3) return Error("missing arguments");
        // RegQueryValueEx, not RegGetValue: the bytes as stored, without a
        // terminator added on reading.
        BYTE data[4096];
        DWORD size = sizeof data, type = 0;
        HKEY key;
        if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return Ok("missing");
        const LONG read = RegQueryValueExA(key, a[2].c_str(), nullptr, &type, data, &size);
        RegCloseKey(key);
        if (read != ERROR_SUCCESS) return Ok("missing");
        std::string hex;
        for (DWORD i = 0; i < size; ++i) {
            char b[3];
            std::snprintf(b, sizeof b, "%02x", data[i]);
            hex += b;
        }
        return Ok(Number(type) + " " + Number(size) + " " + hex);
    }
    if (c == "regdelete" && a.size() > 2) {
        const LONG deleted = RegDeleteKeyValueA(root, path.c_str(), a[2].c_str());
        if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND) return Error("RegDeleteKeyValue " + Number(deleted));
        return Ok();
    }
    if (c == "regvolatile" || c == "regdelete") {
        if (a.size() < 2) return Error("missing arguments");
        const LONG deleted = RegDeleteTreeA(root, path.c_str());
        if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND) return Error("RegDeleteTree " + Number(deleted));
        if (c == "regdelete") return Ok();
        HKEY key;
        const LONG created = RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr);
        if (created != ERROR_SUCCESS) return Error("RegCreateKeyEx " + Number(created));
        RegCloseKey(key);
        return Ok();
    }
    if (c == "mark") {
        marked = Milliseconds();
        return Ok();
    }
    if (c == "since") return Ok(Fraction(Milliseconds() - marked));
    if (c == "copyfiles") {
        if (a.size() < 3) return Error("missing arguments");
        const double start = Milliseconds();
        for (size_t i = 2; i < a.size(); ++i) {
            if (!CopyFileA(a[i].c_str(), (a[1] + "\\" + BaseName(a[i])).c_str(), FALSE))
                return Error("CopyFile " + a[i] + " " + Number(GetLastError()));
        }
        return Ok(Fraction(Milliseconds() - start));
    }
    return Error("unknown command " + c);
}

// The commands on list boxes and drop-down lists.
Answer RunList(const Args& a) {
    HWND top = nullptr, ctl = nullptr;
    Answer r = Resolve(a, true, top, ctl);
    if (!r.ok) return r;
    const bool combo = lstrcmpiA(ClassOf(ctl).c_str(), "ComboBox") == 0;
    if (a[0] == "selected") return Ok(Number(SendMessageA(ctl, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0)));
    if (a[0] == "items") {
        const LRESULT count = SendMessageA(ctl, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        std::string items;
        for (LRESULT i = 0; i < count; ++i) {
            // Wine passes these texts to another process in UTF-16 only.
            const LRESULT length = SendMessageW(ctl, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0);
            if (length < 0) return Error("the list changed while it was read");
            std::wstring wide(length + 1, L'\0');
            SendMessageW(ctl, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(&wide[0]));
            wide.resize(length);
            items += (i ? "\\n" : "") + EscapeWide(wide);
        }
        return Ok(items);
    }
    if (a.size() < 4) return Error("missing arguments");
    if (!VisibleUpTo(ctl, top) || !EnabledUpTo(ctl, top)) return Error("hidden or disabled");
    const LRESULT index = std::atoi(a[3].c_str());
    const LRESULT height = SendMessageA(ctl, LB_GETITEMHEIGHT, 0, 0), first = SendMessageA(ctl, LB_GETTOPINDEX, 0, 0);
    RECT rc;
    GetClientRect(ctl, &rc);
    POINT p = {4, static_cast<LONG>((index - first) * height + height / 2)};
    if (index < first || p.y >= rc.bottom) return Error("item not in view");
    ClientToScreen(ctl, &p);
    SetForegroundWindow(top);
    if (!Poll(2000, [&] { return GetForegroundWindow() == top; })) return Error("cannot bring the window to the front");
    ClickAt(p, a.size() > 4 && a[4] == "double" ? 2 : 1);
    return Ok();
}

Answer Run(const Args& a) {
    const std::string& c = a[0];
    HWND top = nullptr, ctl = nullptr;
    if (c == "wait" || c == "waitgone") {
        if (a.size() < 2) return Error("missing arguments");
        const bool gone = c == "waitgone";
        const DWORD timeout = Timeout(a, 2);
        if (!Poll(timeout, [&] { return ((top = FindTop(a[1], true)) == nullptr) == gone; })) return Error("timeout " + a[1]);
        // Shown, and its program back in its message loop: done with showing it.
        DWORD_PTR result;
        if (!gone && !SendMessageTimeoutA(top, WM_NULL, 0, 0, SMTO_NORMAL, timeout, &result)) return Error("not answering");
        return Ok();
    }
    if (c == "title" || c == "client" || c == "frame" || c == "enabled" || c == "visible" || c == "focus" ||
        c == "close" || c == "key" || c == "post") {
        Answer r = Resolve(a, false, top, ctl);
        if (!r.ok) return r;
        if (c == "title") return Ok(EscapeWide(WideTextOf(top)));
        if (c == "enabled") return Ok(IsWindowEnabled(top) ? "1" : "0");
        if (c == "visible") return Ok(IsWindowVisible(top) ? "1" : "0");
        if (c == "client") {
            RECT rc;
            GetClientRect(top, &rc);
            POINT origin = {0, 0};
            ClientToScreen(top, &origin);
            RECT wr;
            GetWindowRect(top, &wr);
            return Ok(Number(rc.right) + " " + Number(rc.bottom) + " " + Number(origin.x) + " " + Number(origin.y) + " " +
                      Number(wr.left) + " " + Number(wr.top) + " " + Number(wr.right - wr.left) + " " +
                      Number(wr.bottom - wr.top));
        }
        if (c == "frame") {
            const LONG s = GetWindowLongA(top, GWL_STYLE), x = GetWindowLongA(top, GWL_EXSTYLE);
            auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
            return Ok(flag((s & WS_CAPTION) == WS_CAPTION) + " " + flag(s & WS_SYSMENU) + " " + flag(s & WS_MINIMIZEBOX) +
                      " " + flag(s & WS_MAXIMIZEBOX) + " " + flag(s & WS_THICKFRAME) + " " + flag(x & WS_EX_TOOLWINDOW));
        }
        if (c == "focus") {
            GUITHREADINFO info = {};
            info.cbSize = sizeof info;
            if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info)) return Error("no thread info");
            return Ok(Number(info.hwndFocus && IsChild(top, info.hwndFocus) ? GetDlgCtrlID(info.hwndFocus) : 0));
        }
        if (c == "close" || c == "post") {
            const bool close = c == "close";
            if (!close && a.size() < 3) return Error("missing arguments");
            PostMessageA(top, close ? WM_SYSCOMMAND : std::strtoul(a[2].c_str(), nullptr, 10),
                         close ? SC_CLOSE : a.size() > 3 ? std::strtoul(a[3].c_str(), nullptr, 10) : 0, 0);
            return Ok();
        }
        WORD vk, modifier;
        if (a.size() < 3 || !KeyOf(a[2], vk, modifier)) return Error("unknown key");
        SetForegroundWindow(top);
        if (!Poll(2000, [&] { return GetForegroundWindow() == top; })) return Error("cannot bring the window to the front");
        if (modifier) Press(modifier, false);
        Press(vk, false);
        Press(vk, true);
        if (modifier) Press(modifier, true);
        return Ok();
    }
    if (c == "waittext" || c == "waitenabled") {
        const bool enabled = c == "waitenabled";
        if (a.size() < (enabled ? 3u : 4u)) return Error("missing arguments");
        const std::wstring want = enabled ? L"" : UnescapeWide(a[3]);
        // Tight polling: the benchmark times the wait's end.
        const DWORD timeout = Timeout(a, enabled ? 3 : 4), start = GetTickCount();
        for (;;) {
            HWND found = nullptr;
            if (Resolve(a, true, top, found).ok && (enabled ? EnabledUpTo(found, top) : WideTextOf(found) == want)) return Ok();
            if (GetTickCount() - start >= timeout) return Error("timeout");
            Sleep(1);
        }
    }
    if (c == "text" || c == "class" || c == "state" || c == "rect" || c == "click" || c == "settext") {
        Answer r = Resolve(a, true, top, ctl);
        if (!r.ok) return r;
        if (c == "text") return Ok(EscapeWide(WideTextOf(ctl)));
        if (c == "settext") {
            if (a.size() < 4) return Error("missing arguments");
            const std::wstring text = UnescapeWide(a[3]);
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutW(ctl, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000, &result))
                return Error("WM_SETTEXT timed out");
            return Ok();
        }
        if (c == "class") return Ok(ClassOf(ctl));
        const bool visible = VisibleUpTo(ctl, top), enabled = EnabledUpTo(ctl, top);
        if (c == "state") {
            const bool checked = SendMessageA(ctl, BM_GETCHECK, 0, 0) == BST_CHECKED;
            return Ok(std::string(visible ? "1" : "0") + " " + (enabled ? "1" : "0") + " " + (checked ? "1" : "0"));
        }
        if (c == "rect") {
            RECT rc;
            GetWindowRect(ctl, &rc);
            MapWindowPoints(nullptr, GetParent(ctl), reinterpret_cast<POINT*>(&rc), 2);
            return Ok(Number(rc.left) + " " + Number(rc.top) + " " + Number(rc.right - rc.left) + " " + Number(rc.bottom - rc.top));
        }
        if (!visible) return Error("hidden");
        if (!enabled) return Error("disabled");
        PostMessageA(ctl, BM_CLICK, 0, 0);
        return Ok();
    }
    if (c == "screen") return Ok(Number(GetSystemMetrics(SM_CXSCREEN)) + " " + Number(GetSystemMetrics(SM_CYSCREEN)));
    if (c == "msgbox") {
        if (!Poll(Timeout(a, 1), [&] { return (top = FindTop("class:#32770", true)) != nullptr; })) return Error("timeout");
        HWND text = GetDlgItem(top, 0xFFFF);
        return Ok(EscapeWide(WideTextOf(top)) + "\t" + EscapeWide(text ? WideTextOf(text) : L""));
    }
    if (c == "start") {
        if (a.size() < 2) return Error("missing arguments");
        std::string line = "\"" + a[1] + "\"";
        for (size_t i = 2; i < a.size(); ++i) line += " " + a[i];
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi;
        if (!CreateProcessA(a[1].c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            return Error("CreateProcess " + Number(GetLastError()));
        }
        started.push_back(pi);
        return Ok(Number(pi.dwProcessId));
    }
    if (c == "waitexit") {
        if (a.size() < 2) return Error("missing arguments");
        const DWORD pid = std::strtoul(a[1].c_str(), nullptr, 10);
        for (const PROCESS_INFORMATION& pi : started) {
            if (pi.dwProcessId != pid) continue;
            if (WaitForSingleObject(pi.hProcess, Timeout(a, 2)) != WAIT_OBJECT_0) return Error("timeout");
            DWORD code = 0;
            GetExitCodeProcess(pi.hProcess, &code);
            return Ok(Number(code));
        }
        return Error("not started here");
    }
    if (c == "kill") {
        if (a.size() < 2) return Error("missing arguments");
        const DWORD pid = std::strtoul(a[1].c_str(), nullptr, 10);
        for (const PROCESS_INFORMATION& pi : started) {
            if (pi.dwProcessId != pid) continue;
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 255);
            return Ok();
        }
        return Error("not started here");
    }
    if (c == "setenv") {
        if (a.size() < 2) return Error("missing arguments");
        return SetEnvironmentVariableA(a[1].c_str(), a.size() > 2 ? a[2].c_str() : nullptr) ? Ok() : Error("refused");
    }
    if (c == "waitnoprocess") {
        if (a.size() < 2) return Error("missing arguments");
        const bool gone = Poll(Timeout(a, 2), [&] {
            const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
            PROCESSENTRY32 entry = {};
            entry.dwSize = sizeof entry;
            bool running = false;
            for (BOOL more = Process32First(snapshot, &entry); more && !running; more = Process32Next(snapshot, &entry))
                running = lstrcmpiA(entry.szExeFile, a[1].c_str()) == 0;
            CloseHandle(snapshot);
            return !running;
        });
        return gone ? Ok() : Error("timeout");
    }
    if (c == "shortname") {
        if (a.size() < 2) return Error("missing arguments");
        char path[MAX_PATH];
        const DWORD length = GetShortPathNameA(a[1].c_str(), path, MAX_PATH);
        return length && length < MAX_PATH ? Ok(Escape(path)) : Error("none: " + Number(GetLastError()));
    }
    if (c == "exists") {
        if (a.size() < 2) return Error("missing arguments");
        return Ok(GetFileAttributesA(a[1].c_str()) != INVALID_FILE_ATTRIBUTES ? "1" : "0");
    }
    if (c == "reg") {
        if (a.size() < 2) return Error("missing arguments");
        char data[4096];
        DWORD size = sizeof data, type = 0;
        const LONG rc = RegGetValueA(HKEY_CURRENT_USER, a[1].c_str(), a.size() > 2 && !a[2].empty() ? a[2].c_str() : nullptr,
                                     RRF_RT_REG_SZ, &type, data, &size);
        if (rc != ERROR_SUCCESS) return Ok("missing");
        return Ok("= " + Escape(data));
    }
    if (c == "sleep") {
        Sleep(Timeout(a, 1));
        return Ok();
    }
    if (c == "items" || c == "selected" || c == "clickitem") return RunList(a);
    return RunSetting(a);
}

void Print(const Answer& r) {
    std::printf("%s%s%s\n", r.ok ? "ok" : "error", r.text.empty() ? "" : " ", r.text.c_str());
    std::fflush(stdout);
}

int Serve() {
    char line[8192];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        Args a;
        size_t from = 0;
        for (;;) {
            const size_t tab = s.find('\t', from);
            a.push_back(s.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (a[0].empty()) continue;
        if (a[0] == "quit") break;
        Print(Run(a));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    SetProcessDPIAware();
    if (argc < 2) {
        std::fprintf(stderr, "usage: wdrive serve | wdrive COMMAND ARGS...\n");
        return 2;
    }
    if (std::strcmp(argv[1], "serve") == 0) return Serve();
    const Answer r = Run(Args(argv + 1, argv + argc));
    Print(r);
    return r.ok ? 0 : 1;
}

// dialogs_host: the installer's licence and shortcut dialogs on command, for
// the tests, without the install sequence that shows them in setup.exe.
//
// It starts as setup does (the three windows in their order, the main window
// shown, whose first showing sets the shortcut dialog's captions) and then
// reads commands from standard input, one per line, fields separated by a
// TAB, answering each with one line on standard output:
//
//   licence           shows the licence dialog: "licence 1" when ShowLicence
//                     returned true, "licence 0" otherwise
//   shortcut FOLDER   shows the shortcut dialog for the installation in
//                     FOLDER: "shortcut N", N its modal result
//   quit              ends the program
//
// "ready" is printed once the windows are up. Between commands the message
// loop keeps running, so that a driver can read the hidden dialogs.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <cstdio>
#include <string>
#include "ControlIds.h"
#include "LicencjaTXnl.h"
#include "MyTools.h"
#include "Unit2.h"
#include "Unit3.h"

namespace {

DWORD mainThread;

// Hands each line of standard input to the main thread as a thread message.
DWORD WINAPI ReadCommands(void*) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string line;
    char c;
    DWORD got;
    while (ReadFile(input, &c, 1, &got, nullptr) && got == 1) {
        if (c == '\n') {
            PostThreadMessageA(mainThread, WM_APP, 0, reinterpret_cast<LPARAM>(new std::string(line)));
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    PostThreadMessageA(mainThread, WM_APP, 0, reinterpret_cast<LPARAM>(new std::string("quit")));
    return 0;
}

void Answer(const char* command, int value) {
    std::printf("%s %d\n", command, value);
    std::fflush(stdout);
}

// False for quit.
bool Run(const std::string& command) {
    const std::string shortcut = "shortcut\t";
    if (command == "licence") {
        Answer("licence", ShowLicence() ? 1 : 0);
    } else if (command.compare(0, shortcut.size(), shortcut) == 0) {
        Answer("shortcut", Form3->ShowFor(command.c_str() + shortcut.size()));
    } else if (command == "quit") {
        return false;
    } else {
        std::printf("error unknown command %s\n", command.c_str());
        std::fflush(stdout);
    }
    return true;
}

template <class F>
void CreateForm(F*& reference) {
    reference = new F;
    reference->Create();
}

}  // namespace

int main() {
    CoInitialize(nullptr);
    InitCommonControls();
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    ui::SetApplicationTitle(FileBaseName(path).c_str());

    CreateForm(Form2);
    CreateForm(Form3);
    CreateForm(FormLicencjaNL);
    Form2->Show();

    mainThread = GetCurrentThreadId();
    CloseHandle(CreateThread(nullptr, 0, ReadCommands, nullptr, 0, nullptr));
    std::printf("ready\n");
    std::fflush(stdout);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (!msg.hwnd && msg.message == WM_APP) {
            std::string* command = reinterpret_cast<std::string*>(msg.lParam);
            const bool more = Run(*command);
            delete command;
            if (!more) break;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    CoUninitialize();
    return 0;
}

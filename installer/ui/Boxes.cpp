// Message boxes of the application, under its title.
#include "ui/Forms.h"

namespace {

char applicationTitle[MAX_PATH];

}  // namespace

namespace ui {

int MessageBoxText(const char* text, const char* caption, UINT flags) {
    return MessageBoxA(GetActiveWindow(), text, caption, flags);
}

void ShowError(const char* text) {
    MessageBoxText(text, applicationTitle[0] ? applicationTitle : nullptr, MB_OK | MB_ICONERROR);
}

void SetApplicationTitle(const char* title) { lstrcpynA(applicationTitle, title, sizeof applicationTitle); }

}  // namespace ui

// What the files of TForm share among themselves. Internal to the layer.
#pragma once
#include <windows.h>
#include "ui/Dpi.h"
#include "ui/Forms.h"

namespace ui {

// The first form created: the application's main form, owner of the others.
// Program-wide and trivially constructible on purpose.
extern HWND mainWindow;

// A memo's text from a raw-data resource. It travels compressed
// (Compressed.h); a text that does not come out whole is not shown at all:
// the memo stays empty, which its form can tell.
void LoadMemoText(HWND memo, WORD resource);

inline bool IsRadio(Kind kind) { return kind == RadioItem || kind == RadioButton; }

inline bool HasStyle(HWND hwnd, DWORD style) { return (GetWindowLongA(hwnd, GWL_STYLE) & style) != 0; }

// The width of each of a panel's bevels at `dpi`.
inline int BevelWidth(const Control& panel, int dpi) { return Scale(panel.value ? panel.value : 1, dpi); }

}  // namespace ui

// What the files of TForm share among themselves. Internal to the layer.
#pragma once
#include <windows.h>
#include "ui/Dpi.h"
#include "ui/Forms.h"

namespace ui {

// The first form created: the application's main form, owner of the others.
// Program-wide and trivially constructible on purpose.
extern HWND mainWindow;

inline bool IsRadio(Kind kind) { return kind == RadioItem || kind == RadioButton; }

// The width of each of a panel's bevels at `dpi`.
inline int BevelWidth(const Control& panel, int dpi) { return Scale(panel.value ? panel.value : 1, dpi); }

}  // namespace ui

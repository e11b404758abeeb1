// Unit3: the shortcut dialog, TForm3.
#pragma once
#include "ui/Forms.h"

class TForm3 : public TForm {
public:
    TForm3();
    // Yes: the shortcuts that the check boxes ask for, to the program in the
    // main window's install folder. The dialog closes with OK afterwards.
    void BitBtn1Click(WORD sender);

protected:
    void Clicked(WORD control) override;
};

extern TForm3* Form3;

// What the shortcuts point to, after the install folder, and the Start-menu
// group that receives one of them.
extern const char ShortcutTarget[];
extern const char ShortcutGroup[];

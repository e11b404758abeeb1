// Unit3: the shortcut dialog, TForm3.
#pragma once
#include "Text.h"
#include "ui/Forms.h"

class TForm3 : public TForm {
public:
    TForm3();
    // Shows the dialog modally for the installation in `folder`; its modal
    // result.
    int ShowFor(const Text& folder);
    // Yes: the shortcuts that the check boxes ask for, to the program in the
    // install folder. The dialog closes with OK afterwards.
    void BitBtn1Click(WORD sender);

protected:
    void Clicked(WORD control) override;

private:
    Text folder_;
};

extern TForm3* Form3;

// LicencjaTXnl: the licence agreement dialog, TFormLicencjaNL.
#pragma once
#include "ui/Forms.h"

class TFormLicencjaNL : public TForm {
public:
    TFormLicencjaNL();
    // Both radio buttons: Next follows "Accept", whichever was clicked.
    void RadioButton1Click(WORD sender);
    // False when the agreement's text could not be read.
    bool HasText() const;

protected:
    void FormCreate() override;
    void Clicked(WORD control) override;

private:
    bool readable_ = false;
};

extern TFormLicencjaNL* FormLicencjaNL;

// Shows the agreement modally, as the user left it last time; true exactly
// when the user accepted it and pressed Next.
bool ShowLicence();

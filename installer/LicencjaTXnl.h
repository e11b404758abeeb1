// LicencjaTXnl: the licence agreement dialog, TFormLicencjaNL.
#pragma once
#include "ui/Forms.h"

class TFormLicencjaNL : public TForm {
public:
    TFormLicencjaNL();
};

extern TFormLicencjaNL* FormLicencjaNL;

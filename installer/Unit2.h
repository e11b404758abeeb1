// Unit2: the main window, TForm2.
#pragma once
#include "ui/Forms.h"

class TForm2 : public TForm {
public:
    TForm2();
    void FormCreate() override;
    void FormShow() override;
    void RG1Click();
    void BtnDalejClick();
    void Button1Click();
    void BtnKoniecClick();
    void BtnOKClick();

protected:
    void Clicked(WORD control) override;
};

extern TForm2* Form2;

// The version of the delivered software: "_____" until start-up has read
// the manifest's last line.
extern Text PayloadVersion;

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

private:
    // The steps of the installation behind Next.
    bool TargetFolderExists();
    Text InTarget(const char* name) const;
    void ShowProgress(const char* line);
    void RemoveLeftOvers();
    bool RenameLanguageFiles();
    void ReportInstalled();
    void ReportFailed(const char* line);
};

extern TForm2* Form2;

// The version of the delivered software: "_____" until start-up has read
// the manifest's last line.
extern Text PayloadVersion;

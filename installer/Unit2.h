// Unit2: the main window, TForm2. Next runs the installation through the
// install engine and shows it.
#pragma once
#include "engine/Install.h"
#include "ui/Forms.h"

class TForm2 : public TForm, private InstallView {
public:
    TForm2();
    void FormCreate() override;
    void FormShow() override;
    void RG1Click();
    void BtnDalejClick();
    void Button1Click();
    void BtnKoniecClick();
    void BtnOKClick();
    // What Next does, for a run started with /SILENT.
    void InstallUnattended();

protected:
    void Clicked(WORD control) override;

private:
    void ShowProgress(const char* line);
    // How the window shows the engine's run.
    void OnCopying() override;
    void OnProgress(int done, int total) override;
    void OnInstalled() override;
    void OnFinished() override;
    void OnFailed(const char* line) override;
};

extern TForm2* Form2;

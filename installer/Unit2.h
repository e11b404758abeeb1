// Unit2: the main window, TForm2.
#pragma once
#include "FolderChanges.h"
#include "ui/Forms.h"

// The outcome of one press of Next. The files change together or not at all,
// so the first of their steps that fails is the one named; a failed registry
// write, which comes after them, overwrites it.
enum InstallStatus {
    CopyFailed     = -333,
    Installed      = 1,
    LanguageFailed = -444,
    RegistryFailed = -222,
};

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
    // What Next does, for a run started with /SILENT or /VERYSILENT.
    void InstallUnattended();

protected:
    void Clicked(WORD control) override;

private:
    void ManifestMissing(const char* error);
    // The steps of the installation behind Next.
    bool LicenceAccepted();
    bool TargetFolderExists();
    bool FilesFree();
    InstallStatus InstallFiles();
    Text InTarget(const char* name) const;
    void ShowProgress(const char* line);
    void RemoveLeftOvers(FolderChanges& changes) const;
    void RenameLanguageFiles(FolderChanges& changes) const;
    void ReportInstalled();
    void ReportFailed(const char* line);
};

extern TForm2* Form2;

// The files in `folder` that the installation would replace, remove or rename
// and that another program holds open so that it cannot (full paths, in the
// order in which the installation meets them). Empty when it may go ahead.
void FilesInUse(const Text& folder, TextList& inUse);

// The version of the delivered software: "_____" until start-up has read
// the manifest's last line.
extern Text PayloadVersion;

#include "ui/DirChooser.h"
#include "FolderNames.h"
#include "ui/Forms.h"
#include "ui/Resources.h"

using namespace ui;

namespace {

constexpr Colour WindowColour = System(COLOR_WINDOW);
// Folder names may hold any character: a TrueType face with wide coverage
// shows them where the bitmap face would show boxes.
const Font Names8 = {"Tahoma", -11, false, DEFAULT_CHARSET, System(COLOR_WINDOWTEXT), VARIABLE_PITCH | FF_SWISS};

const Control ChooserControls[] = {
//  control               kind      parent left  top width height dock  tab caption         settings                       colour        font     picture     value
  {Chooser_NameLabel,    Label,    0,        8,   8, 332,  13, Fixed, 0, "Folder name:",  0,                             FromParent,   nullptr, 0,          0},
  {Chooser_Name,         Edit,     0,        8,  23, 332,  21, Fixed, 0, "",              Sunken | Wide,                 WindowColour, &Names8, 0,          0},
  {Chooser_FoldersLabel, Label,    0,        8,  52, 160,  13, Fixed, 0, "Folders:",      0,                             FromParent,   nullptr, 0,          0},
  {Chooser_Folders,      ListBox,  0,        8,  67, 160, 150, Fixed, 1, "",              Sunken | VScroll | Wide,       WindowColour, &Names8, 0,          0},
  {Chooser_FilesLabel,   Label,    0,      180,  52, 160,  13, Fixed, 0, "Files:",        0,                             FromParent,   nullptr, 0,          0},
  {Chooser_Files,        ListBox,  0,      180,  67, 160, 150, Fixed, 2, "",              Sunken | VScroll | Disabled | Sorted | Wide, WindowColour, &Names8, 0,   0},
  {Chooser_DrivesLabel,  Label,    0,        8, 225, 160,  13, Fixed, 0, "Drives:",       0,                             FromParent,   nullptr, 0,          0},
  {Chooser_Drives,       ComboBox, 0,        8, 240, 160, 160, Fixed, 3, "",              Wide,                          WindowColour, &Names8, 0,          0},
  {Chooser_OK,           BitBtn,   0,      184, 239,  75,  25, Fixed, 4, "OK",            Default,                       BtnFace,      nullptr, IDB_OK,     0},
  {Chooser_Cancel,       BitBtn,   0,      265, 239,  75,  25, Fixed, 5, "Cancel",        Cancel,                        BtnFace,      nullptr, IDB_CANCEL, mrCancel},
};

const Window ChooserWindow = {
    "TDirChooser", "Select Directory", 348, 272, SingleBorder, BtnFace, &WindowText8, IDI_WINDOW,
    ChooserControls, sizeof ChooserControls / sizeof ChooserControls[0],
};

// Spaces before a folder of the tree for each level below the root.
const int Indent = 3;
// Room for a list item: a name and the indentation of the deepest folder
// that a path of MAX_PATH characters can hold.
const int ItemRoom = (Indent + 1) * MAX_PATH / 2 + MAX_PATH;
bool IsFolder(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDots(const wchar_t* name) { return name[0] == L'.' && (!name[1] || (name[1] == L'.' && !name[2])); }

class TDirChooser : public TForm {
public:
    TDirChooser() : TForm(ChooserWindow) {}
    bool Execute(const char* start, char* chosen, BYTE options, MakeFolder make, const char*& error);

protected:
    void Clicked(WORD control) override;
    void Changed(WORD control, WORD code) override;

private:
    // The lists and the name field hold names as the file system has them.
    LRESULT Send(WORD control, UINT msg, WPARAM wp, LPARAM lp) const { return SendMessageW(Item(control), msg, wp, lp); }
    LRESULT SendText(WORD control, UINT msg, WPARAM wp, const wchar_t* text) const {
        return Send(control, msg, wp, reinterpret_cast<LPARAM>(text));
    }
    void FillDrives();
    void Open(const wchar_t* folder);
    void ListFolders();
    void InsertSubFolder(const wchar_t* item);
    void FolderAt(int item, wchar_t* folder) const;
    void Select(const wchar_t* folder);
    void OKClick();
    void Refuse(const wchar_t* text) const;

    BYTE options_;
    bool create_;
    int ancestors_;             // items of the tree from the root to the current folder
    wchar_t current_[MAX_PATH]; // the current directory, which the tree shows
    char* chosen_;              // the caller's, for the folder that OK takes
};

bool TDirChooser::Execute(const char* start, char* chosen, BYTE options, MakeFolder make, const char*& error) {
    options_ = options;
    chosen_ = chosen;
    Send(Chooser_Name, EM_SETREADONLY, !(options & AllowCreate), 0);
    Send(Chooser_Name, EM_LIMITTEXT, MAX_PATH - 1, 0);
    FillDrives();
    wchar_t folder[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, start, -1, folder, MAX_PATH)) folder[0] = L'\0';
    Open(folder);
    if (ShowModal() != mrOk) return false;
    if (create_) {
        if (!*chosen) {
            error = "Unable to create directory";
            return false;
        }
        make(chosen);  // what cannot be made shows when the folder is used
    }
    return true;
}

void TDirChooser::FillDrives() {
    Send(Chooser_Drives, CB_RESETCONTENT, 0, 0);
    wchar_t roots[26 * 4 + 1];  // "C:\" and a NUL for each letter, one more NUL at the end
    roots[0] = L'\0';
    GetLogicalDriveStringsW(sizeof roots / sizeof roots[0], roots);
    for (wchar_t* root = roots; *root; root += 4) {
        root[2] = L'\0';  // "C:"
        SendText(Chooser_Drives, CB_ADDSTRING, 0, root);
    }
}

// Makes `folder` the current directory and shows it; one that cannot be
// entered (a drive without a disc) leaves the chooser where it was.
void TDirChooser::Open(const wchar_t* folder) {
    SetCurrentDirectoryW(folder);
    GetCurrentDirectoryW(MAX_PATH, current_);
    wchar_t drive[3];
    lstrcpynW(drive, current_, 3);
    SendText(Chooser_Drives, CB_SELECTSTRING, static_cast<WPARAM>(-1), drive);
    ListFolders();
    Select(current_);
}

// The tree: the current path from the root down, each folder one level
// deeper, the current one selected; below it its sub-folders by name. An
// item of the path keeps as data the length of its own path.
void TDirChooser::ListFolders() {
    Send(Chooser_Folders, LB_RESETCONTENT, 0, 0);
    wchar_t item[ItemRoom];
    wchar_t* name = item;  // after the indentation of the next level
    const wchar_t* start = current_;
    ancestors_ = 0;
    for (const wchar_t* p = current_;; ++p) {
        if (*p && *p != L'\\') continue;
        const wchar_t* end = p + (ancestors_ == 0 && *p);  // the root keeps its backslash
        if (end > start) {
            lstrcpynW(name, start, static_cast<int>(end - start) + 1);
            Send(Chooser_Folders, LB_SETITEMDATA, SendText(Chooser_Folders, LB_ADDSTRING, 0, item), end - current_);
            for (int i = 0; i < Indent; ++i) *name++ = L' ';
            ++ancestors_;
        }
        if (!*p) break;
        start = p + 1;
    }

    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"*", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDots(found.cFileName)) continue;
            lstrcpynW(name, found.cFileName, MAX_PATH);
            InsertSubFolder(item);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    Send(Chooser_Folders, LB_SETCURSEL, ancestors_ - 1, 0);
}

// In name order, whatever order the file system lists them in.
void TDirChooser::InsertSubFolder(const wchar_t* item) {
    wchar_t other[ItemRoom];
    int at = ancestors_;
    while (SendText(Chooser_Folders, LB_GETTEXT, at, other) != LB_ERR && lstrcmpiW(other, item) < 0) ++at;
    SendText(Chooser_Folders, LB_INSERTSTRING, at, item);
}

// The folder of a tree item, into `folder` (MAX_PATH).
void TDirChooser::FolderAt(int item, wchar_t* folder) const {
    if (item < ancestors_) {
        lstrcpynW(folder, current_, static_cast<int>(Send(Chooser_Folders, LB_GETITEMDATA, item, 0)) + 1);
        return;
    }
    wchar_t text[ItemRoom];
    SendText(Chooser_Folders, LB_GETTEXT, item, text);
    if (FullPath(text + Indent * ancestors_, folder) >= MAX_PATH) lstrcpynW(folder, current_, MAX_PATH);
}

// The name field and the file list follow the selected folder.
void TDirChooser::Select(const wchar_t* folder) {
    SendText(Chooser_Name, WM_SETTEXT, 0, folder);
    Send(Chooser_Files, LB_RESETCONTENT, 0, 0);
    wchar_t pattern[MAX_PATH + 2];
    wsprintfW(pattern, lstrlenW(folder) > 3 ? L"%s\\*" : L"%s*", folder);
    SendText(Chooser_Files, LB_DIR, DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE, pattern);
}

// Says why the name cannot be taken; the chooser stays open.
void TDirChooser::Refuse(const wchar_t* text) const { MessageBoxW(Handle(), text, L"Select Directory", MB_OK | MB_ICONWARNING); }

// The field and every path built from it are ANSI texts, and the folder
// must be one the system can create: a name that fails either is refused,
// never swapped for a look-alike or left relative.
void TDirChooser::OKClick() {
    wchar_t name[MAX_PATH], full[MAX_PATH];
    GetWindowTextW(Item(Chooser_Name), name, MAX_PATH);
    if (FullPath(name, full) > LongestFolder) {
        wchar_t text[200];
        wsprintfW(text, L"The folder name is too long: a folder's full path may hold at most %d characters.\n\n"
                        L"Choose a shorter name.", LongestFolder);
        Refuse(text);
        return;
    }
    if (!ToAnsi(full, chosen_)) {
        wchar_t text[MAX_PATH + 200];
        wsprintfW(text, L"This folder cannot be chosen:\n\n%s\n\nIts name holds characters that the system's code "
                        L"page cannot write, and setup works in that code page. Choose another folder.", full);
        Refuse(text);
        return;
    }
    create_ = false;
    if (!IsFolder(full)) {
        if ((options_ & Prompt) && MessageBoxText("The specified directory does not exist. Create it?", "Confirm",
                                                  MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        create_ = (options_ & PerformCreate) != 0;
    }
    ModalResult = mrOk;
}

void TDirChooser::Clicked(WORD control) {
    if (control == Chooser_OK) OKClick();
}

void TDirChooser::Changed(WORD control, WORD code) {
    wchar_t folder[MAX_PATH];
    if (control == Chooser_Drives && code == CBN_SELCHANGE) {
        GetWindowTextW(Item(Chooser_Drives), folder, MAX_PATH);  // "C:": that drive's current folder
        Open(folder);
    }
    if (control != Chooser_Folders) return;
    FolderAt(static_cast<int>(Send(Chooser_Folders, LB_GETCURSEL, 0, 0)), folder);
    if (code == LBN_DBLCLK) Open(folder);
    if (code == LBN_SELCHANGE) Select(folder);
}

}  // namespace

namespace ui {

// Made on first use and kept, like the program's other windows.
bool SelectDirectory(const char* start, char* chosen, BYTE options, MakeFolder make, const char*& error) {
    static TDirChooser* chooser;
    if (!chooser) {
        chooser = new TDirChooser;
        chooser->Create();
    }
    return chooser->Execute(start, chosen, options, make, error);
}

}  // namespace ui

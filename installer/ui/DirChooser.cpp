#include "ui/DirChooser.h"
#include "ControlIds.h"
#include "MyTools.h"
#include "ui/Forms.h"

using namespace ui;

namespace {

const Font WindowText8 = {"MS Sans Serif", -11, false, DEFAULT_CHARSET, System(COLOR_WINDOWTEXT)};
constexpr Colour WindowColour = System(COLOR_WINDOW);

const Control ChooserControls[] = {
//  control               kind      parent left  top width height dock  tab caption         settings                       colour        font     picture     value
  {Chooser_NameLabel,    Label,    0,        8,   8, 332,  13, Fixed, 0, "Folder name:",  0,                             FromParent,   nullptr, 0,          0},
  {Chooser_Name,         Edit,     0,        8,  23, 332,  21, Fixed, 0, "",              Sunken,                        WindowColour, nullptr, 0,          0},
  {Chooser_FoldersLabel, Label,    0,        8,  52, 160,  13, Fixed, 0, "Folders:",      0,                             FromParent,   nullptr, 0,          0},
  {Chooser_Folders,      ListBox,  0,        8,  67, 160, 150, Fixed, 1, "",              Sunken | VScroll,              WindowColour, nullptr, 0,          0},
  {Chooser_FilesLabel,   Label,    0,      180,  52, 160,  13, Fixed, 0, "Files:",        0,                             FromParent,   nullptr, 0,          0},
  {Chooser_Files,        ListBox,  0,      180,  67, 160, 150, Fixed, 2, "",              Sunken | VScroll | Disabled | Sorted, WindowColour, nullptr, 0,   0},
  {Chooser_DrivesLabel,  Label,    0,        8, 225, 160,  13, Fixed, 0, "Drives:",       0,                             FromParent,   nullptr, 0,          0},
  {Chooser_Drives,       ComboBox, 0,        8, 240, 160, 160, Fixed, 3, "",              0,                             WindowColour, nullptr, 0,          0},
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

bool IsFolder(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDots(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

// A name as the chooser gives it back, into `full` (MAX_PATH): relative to
// the folder on show (the current directory), and with a trailing backslash
// only at a drive root. A name that does not resolve (an empty one) stays
// as it is.
void FullPath(const char* name, char* full) {
    const DWORD length = GetFullPathNameA(name, MAX_PATH, full, nullptr);
    if (!length || length >= MAX_PATH) {
        lstrcpynA(full, name, MAX_PATH);
    } else if (length > 3 && *CharPrevA(full, full + length) == '\\') {
        full[length - 1] = '\0';
    }
}

class TDirChooser : public TForm {
public:
    TDirChooser() : TForm(ChooserWindow) {}
    bool Execute(const char* start, char* chosen, BYTE options, const char*& error);

protected:
    void Clicked(WORD control) override;
    void Changed(WORD control, WORD code) override;

private:
    LRESULT Send(WORD control, UINT msg, WPARAM wp, LPARAM lp) const { return SendMessageA(Item(control), msg, wp, lp); }
    LRESULT SendText(WORD control, UINT msg, WPARAM wp, const char* text) const {
        return Send(control, msg, wp, reinterpret_cast<LPARAM>(text));
    }
    void FillDrives();
    void Open(const char* folder);
    void ListFolders();
    void InsertSubFolder(const char* item);
    void FolderAt(int item, char* folder) const;
    void Select(const char* folder);
    void OKClick();

    BYTE options_;
    bool create_;
    int ancestors_;             // items of the tree from the root to the current folder
    char current_[MAX_PATH];    // the current directory, which the tree shows
    char* chosen_;              // the caller's, for the folder that OK takes
};

bool TDirChooser::Execute(const char* start, char* chosen, BYTE options, const char*& error) {
    options_ = options;
    chosen_ = chosen;
    Send(Chooser_Name, EM_SETREADONLY, !(options & AllowCreate), 0);
    Send(Chooser_Name, EM_LIMITTEXT, MAX_PATH - 1, 0);
    FillDrives();
    Open(start);
    if (ShowModal() != mrOk) return false;
    if (create_) {
        if (!*chosen) {
            error = "Unable to create directory";
            return false;
        }
        CreateFolderWithParents(chosen);  // what cannot be made shows when the folder is used
    }
    return true;
}

void TDirChooser::FillDrives() {
    Send(Chooser_Drives, CB_RESETCONTENT, 0, 0);
    char roots[26 * 4 + 1];  // "C:\" and a NUL for each letter, one more NUL at the end
    roots[0] = '\0';
    GetLogicalDriveStringsA(sizeof roots, roots);
    for (char* root = roots; *root; root += 4) {
        root[2] = '\0';  // "C:"
        SendText(Chooser_Drives, CB_ADDSTRING, 0, root);
    }
}

// Makes `folder` the current directory and shows it; one that cannot be
// entered (a drive without a disc) leaves the chooser where it was.
void TDirChooser::Open(const char* folder) {
    SetCurrentDirectoryA(folder);
    GetCurrentDirectoryA(MAX_PATH, current_);
    char drive[3];
    lstrcpynA(drive, current_, sizeof drive);
    SendText(Chooser_Drives, CB_SELECTSTRING, static_cast<WPARAM>(-1), drive);
    ListFolders();
    Select(current_);
}

// The tree: the current path from the root down, each folder one level
// deeper, the current one selected; below it its sub-folders by name. An
// item of the path keeps as data the length of its own path.
void TDirChooser::ListFolders() {
    Send(Chooser_Folders, LB_RESETCONTENT, 0, 0);
    char item[ItemRoom];
    char* name = item;  // after the indentation of the next level
    const char* start = current_;
    ancestors_ = 0;
    for (const char* p = current_;; p = CharNextA(p)) {
        if (*p && *p != '\\') continue;
        const char* end = p + (ancestors_ == 0 && *p);  // the root keeps its backslash
        if (end > start) {
            lstrcpynA(name, start, end - start + 1);
            Send(Chooser_Folders, LB_SETITEMDATA, SendText(Chooser_Folders, LB_ADDSTRING, 0, item), end - current_);
            for (int i = 0; i < Indent; ++i) *name++ = ' ';
            ++ancestors_;
        }
        if (!*p) break;
        start = p + 1;
    }

    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("*", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDots(found.cFileName)) continue;
            lstrcpynA(name, found.cFileName, MAX_PATH);
            InsertSubFolder(item);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    Send(Chooser_Folders, LB_SETCURSEL, ancestors_ - 1, 0);
}

// In name order, whatever order the file system lists them in.
void TDirChooser::InsertSubFolder(const char* item) {
    char other[ItemRoom];
    int at = ancestors_;
    while (SendText(Chooser_Folders, LB_GETTEXT, at, other) != LB_ERR && lstrcmpiA(other, item) < 0) ++at;
    SendText(Chooser_Folders, LB_INSERTSTRING, at, item);
}

// The folder of a tree item, into `folder` (MAX_PATH).
void TDirChooser::FolderAt(int item, char* folder) const {
    if (item < ancestors_) {
        lstrcpynA(folder, current_, static_cast<int>(Send(Chooser_Folders, LB_GETITEMDATA, item, 0)) + 1);
        return;
    }
    char text[ItemRoom];
    SendText(Chooser_Folders, LB_GETTEXT, item, text);
    FullPath(text + Indent * ancestors_, folder);
}

// The name field and the file list follow the selected folder.
void TDirChooser::Select(const char* folder) {
    SetText(Chooser_Name, folder);
    Send(Chooser_Files, LB_RESETCONTENT, 0, 0);
    char pattern[MAX_PATH + 2];
    wsprintfA(pattern, lstrlenA(folder) > 3 ? "%s\\*" : "%s*", folder);
    SendText(Chooser_Files, LB_DIR, DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE, pattern);
}

void TDirChooser::OKClick() {
    char name[MAX_PATH];
    GetWindowTextA(Item(Chooser_Name), name, MAX_PATH);
    FullPath(name, chosen_);
    create_ = false;
    if (!IsFolder(chosen_)) {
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
    char folder[MAX_PATH];
    if (control == Chooser_Drives && code == CBN_SELCHANGE) {
        GetWindowTextA(Item(Chooser_Drives), folder, MAX_PATH);  // "C:": that drive's current folder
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
bool SelectDirectory(const char* start, char* chosen, BYTE options, const char*& error) {
    static TDirChooser* chooser;
    if (!chooser) {
        chooser = new TDirChooser;
        chooser->Create();
    }
    return chooser->Execute(start, chosen, options, error);
}

}  // namespace ui

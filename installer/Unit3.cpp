#include "Unit3.h"
#include "ControlIds.h"
#include "engine/Install.h"

using namespace ui;

TForm3* Form3;

namespace {

// The captions are those of the design; the main window replaces them when
// it is first shown.
const Control Form3Controls[] = {
//  control          kind      parent           left top width height dock  tab caption                            settings  colour      font     picture value
  {Form3_BitBtn1,   BitBtn,   0,                21, 57,  75, 25,   Fixed, 0, "Tak",                              Default,  BtnFace,    nullptr, IDB_OK, mrOk},
  {Form3_GroupBox1, GroupBox, 0,                 0,  2, 220, 46,   Fixed, 1, "Utw\xF3rz skrot do progaramu:",    0,        FromParent, nullptr, 0,      0},
  {Form3_CheckBox1, CheckBox, Form3_GroupBox1,  17, 19,  97, 17,   Fixed, 0, "na Pulpicie",                      Checked,  FromParent, nullptr, 0,      0},
  {Form3_CheckBox2, CheckBox, Form3_GroupBox1, 112, 20,  97, 17,   Fixed, 1, "w Menu Start",                     Checked,  FromParent, nullptr, 0,      0},
  {Form3_BitBtn2,   BitBtn,   0,               120, 58,  75, 25,   Fixed, 2, "&Nie",                             Cancel,   BtnFace,    nullptr, IDB_NO, mrNo},
};

const Window Form3Window = {
    "TForm3", "Skr\xF3ty", 221, 88, ToolWindow, SkyBlue, &WindowText8, 0,
    Form3Controls, sizeof Form3Controls / sizeof Form3Controls[0],
};

}  // namespace

TForm3::TForm3() : TForm(Form3Window) {}

int TForm3::ShowFor(const Text& folder) {
    folder_ = folder;
    return ShowModal();
}

void TForm3::BitBtn1Click(WORD) { CreateShortcuts(folder_, Checked(Form3_CheckBox1), Checked(Form3_CheckBox2)); }

void TForm3::Clicked(WORD control) {
    if (control == Form3_BitBtn1) BitBtn1Click(control);
}

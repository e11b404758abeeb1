#include "LicencjaTXnl.h"
#include "Compressed.h"
#include "ControlIds.h"

using namespace ui;

TFormLicencjaNL* FormLicencjaNL;

namespace {

// The agreement is laid out for a fixed-pitch font.
const Font Courier9 = {"Courier New", -12, false, EASTEUROPE_CHARSET, System(COLOR_WINDOWTEXT), FIXED_PITCH | FF_MODERN};

const Control LicenceControls[] = {
//  control               kind         parent             left  top width height dock        tab caption          settings                      colour      font       picture      value
  {Licence_Memo1,        Memo,        0,                    0,   0, 598, 426, Fill,       0, "",              ReadOnly | VScroll | Sunken,  SkyBlue,    &Courier9, IDR_LICENCE, 0},
  {Licence_Panel1,       Panel,       0,                    0, 426, 598,  42, DockBottom, 1, "",              OuterRaised,                  SkyBlue,    nullptr,   0,           1},
  {Licence_BitBtn1,      BitBtn,      Licence_Panel1,     411,   9,  75,  25, Fixed,      0, "&Next",         Default | Disabled,           BtnFace,    nullptr,   IDB_NEXT,    mrYes},
  {Licence_BitBtn2,      BitBtn,      Licence_Panel1,     510,   9,  75,  25, Fixed,      1, "C&ancel",       Cancel,                       BtnFace,    nullptr,   IDB_CANCEL,  mrCancel},
  {Licence_GroupBox1,    GroupBox,    Licence_Panel1,       4,   1, 265,  35, Fixed,      2, "",              0,                            FromParent, nullptr,   0,           0},
  {Licence_RadioButton1, RadioButton, Licence_GroupBox1,   12,  12, 113,  17, Fixed,      0, "Accept",        0,                            FromParent, nullptr,   0,           0},
  {Licence_RadioButton2, RadioButton, Licence_GroupBox1,  143,  12, 113,  17, Fixed,      1, "Do not accept", Checked,                      FromParent, nullptr,   0,           0},
};

const Window LicenceWindow = {
    "TFormLicencjaNL", "Licence agreement", 598, 468, ToolWindow, BtnFace, &WindowText8, 0,
    LicenceControls, sizeof LicenceControls / sizeof LicenceControls[0],
};

// The window layer leaves the text empty when it does not decompress whole.
const char* const DamagedText = "The licence agreement cannot be read: this setup program is damaged.";

}  // namespace

TFormLicencjaNL::TFormLicencjaNL() : TForm(LicenceWindow) {}

bool TFormLicencjaNL::HasText() const { return readable_; }

// The memo gets the text when the dialog first shows; whether it can be
// read is known from the start.
void TFormLicencjaNL::FormCreate() {
    Text text;
    readable_ = LoadCompressedResource(MAKEINTRESOURCEA(IDR_LICENCE), text) && text.size() > 0;
    if (!readable_) ShowError(DamagedText);
}

void TFormLicencjaNL::RadioButton1Click(WORD) { SetEnabled(Licence_BitBtn1, Checked(Licence_RadioButton1)); }

void TFormLicencjaNL::Clicked(WORD control) {
    if (control == Licence_RadioButton1 || control == Licence_RadioButton2) RadioButton1Click(control);
}

// An agreement that cannot be read cannot be accepted: it is not shown.
bool ShowLicence() {
    if (!FormLicencjaNL->HasText()) {
        ShowError(DamagedText);
        return false;
    }
    return FormLicencjaNL->ShowModal() == mrYes;
}

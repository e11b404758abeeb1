// Identifiers of the installer's resources and of every named control.
//
// A control's identifier is its name for the window descriptions and for the
// test driver, which finds a control of another process by it; the tests read
// the `Form_Name = number` lines of this file. Numbers never change meaning.
// The resource script includes this file too, so resource identifiers are
// plain #defines.
#pragma once

// The window layer's own dialogs take the window icon and the OK and
// Cancel pictures under the numbers it names.
#include "ui/Resources.h"

// Icons: the program file's icon first, so that Explorer shows it.
#define IDI_SETUP   1

// Button pictures (16-colour bitmaps; the bottom-left pixel's colour is the
// transparent one; a picture twice as wide as high holds a second image for
// the disabled look).
#define IDB_NEXT    10
#define IDB_NO      12

// The side picture of the main window (a JPEG as raw data).
#define IDR_SIDE    20
// The licence agreement's text (raw data, ANSI, CR LF lines).
#define IDR_LICENCE 21

#ifndef RC_INVOKED
#include <windows.h>

// Main window, TForm2.
enum Form2Control : WORD {
    Form2_Panel1    = 101,
    Form2_Image2    = 102,
    Form2_Panel2    = 103,
    Form2_M1        = 104,
    Form2_G1        = 105,
    Form2_Panel3    = 106,
    Form2_RG1       = 107,
    Form2_RG1Item1  = 108,  // "Polish"
    Form2_RG1Item2  = 109,  // "English"
    Form2_GroupBox1 = 110,
    Form2_Edit1     = 111,
    Form2_Button1   = 112,
    Form2_BtnDalej  = 113,
    Form2_BtnKoniec = 114,
    Form2_BtnOK     = 115,
};

// Shortcut dialog, TForm3.
enum Form3Control : WORD {
    Form3_BitBtn1   = 201,
    Form3_GroupBox1 = 202,
    Form3_CheckBox1 = 203,
    Form3_CheckBox2 = 204,
    Form3_BitBtn2   = 205,
};

// Licence agreement dialog, TFormLicencjaNL.
enum LicenceControl : WORD {
    Licence_Memo1        = 301,
    Licence_Panel1       = 302,
    Licence_BitBtn1      = 303,
    Licence_BitBtn2      = 304,
    Licence_GroupBox1    = 305,
    Licence_RadioButton1 = 306,
    Licence_RadioButton2 = 307,
};

#endif

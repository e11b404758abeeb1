// The resources that the window layer takes from its program: the icon of
// its own dialogs' windows, the pictures of their OK and Cancel buttons, and
// the rule by which a button picture has larger copies. A program's resource
// script gives them under these numbers.
#pragma once

#define IDI_WINDOW  2
#define IDB_OK      11
#define IDB_CANCEL  13
// A button picture drawn one and a half times as large has the identifier
// plus IDB_LARGER, drawn twice as large plus twice IDB_LARGER, for larger
// display scales.
#define IDB_LARGER  100

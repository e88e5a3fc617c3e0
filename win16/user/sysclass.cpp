// sysclass.cpp -- the table of USER's own window classes.
//
// One row per control file: its registration function, called once when
// USER starts (EnsureUserStarted), before any program class exists. Each
// file that owns a class adds its own row here and nothing else; a row
// whose file is not written yet stays commented out so that USER links
// without it.
#include "win16/user/window.h"

const SystemClassEntry kSystemClasses[] = {
    {"(none)", nullptr},  // keeps the table non-empty
    {"BUTTON", RegisterButtonClass},
    {"STATIC", RegisterStaticClass},
    {"SCROLLBAR", RegisterScrollBarClass},
    {"EDIT", RegisterEditClass},
    {"LISTBOX", RegisterListBoxClass},
    {"COMBOBOX", RegisterComboBoxClass},
    {"#32770", RegisterDialogClass},
    {"#32768", RegisterMenuClass},
    {"MDICLIENT", RegisterMdiClientClass},
};
const int kSystemClassCount = sizeof kSystemClasses / sizeof kSystemClasses[0];

#pragma once
// The application object's part: the wizard shown, the program run until the wizard ends. The
// program's main and the tests of the whole program share it.
//
// The wizard may hide itself while it waits for its restart with rights; the program runs on
// until the wizard has finished (not when its window goes), so the helper it waits for is
// never cut off.

#include "CSetwellDlg.h"

class QApplication;

// The options of this run: the language the translator chose, where the program lies, and the
// program the polkit action names.
SetwellOptions StartOptions(QApplication& app);

// Shows the wizard and runs the program's event loop until the wizard has finished. Returns the
// program's exit status.
int RunSetwell(QApplication& app, const SetwellOptions& options);

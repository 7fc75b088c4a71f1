#pragma once
// The program from the moment its QApplication exists to its end: main() runs this, and so do the
// tests that start the program as a user does (on their own home folders).
#include "app/StartupTest.h"

// Names the application, secures the user's folders, starts, runs the main window until it closes,
// and shuts down. The process's exit code.
int RunHalvornProgram(CStartupTest::Target startupTest = CStartupTest::Target::None);

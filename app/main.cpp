// Halvorn: start-up of the program.
#include "app/ProgramMain.h"
#include "app/StartupTest.h"
#include "platform/os/MemoryReuse.h"

#include <QApplication>

// Reads the start-up test target and prepares the heap before QApplication is created, then leaves
// the rest to RunHalvornProgram.
int main(int argc, char** argv)
{
    const CStartupTest::Target startupTest = CStartupTest::FromArguments(argc, argv);
    MemoryReuse::KeepFreedMemoryForReuse();
    MemoryReuse::WarmHeapInBackground();
    QApplication application(argc, argv);
    return RunHalvornProgram(startupTest);
}

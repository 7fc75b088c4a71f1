#pragma once
// Relvion's procedure: ask the program to close, wait for its process to end (offering the
// "Application Not Terminated" choices when it takes too long) and start it again.
//
// Relvion trusts no caller: it acts only on a process that runs the program file named on its
// command line, and only when that file is Halvorn beside Relvion itself.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace relvion {

struct RestarterCommandLine
{
    bool valid = false;
    std::uint32_t window = 0;
    std::uint32_t processId = 0;
    QString path;
};

// The text after the program name: `window   pid   "path"`. Valid only when both numbers convert
// whole and the quoted path names an existing file.
RestarterCommandLine ParseRestarterCommandLine(const QString& text);
// The command-line text of Relvion's own arguments (without the program name), as they were given.
QString JoinArguments(const QStringList& arguments);

// The wait time in seconds: the peak resident size / 5 MiB, at least 3; 30 when unknown.
int ComputeWaitSeconds(std::optional<std::uint64_t> peakBytes);

// The choices of the "Application Not Terminated" dialog.
enum class NotTerminatedChoice { WaitAgain = 0, Terminate = 1, TerminatedByHand = 2, Cancel = 3 };

// Message texts (shown in error boxes).
QString InvalidCommandLineMessage();
extern const char* const kCannotAskToTerminate;
extern const char* const kCannotForceTermination;
extern const char* const kFailedToTerminate;
extern const char* const kCannotRestart;
extern const char* const kNotInstalledBesideRelvion;

// What the procedure needs from the outside world; tests replace the user and the clock.
struct RestarterHooks
{
    // Asks the user what to do about a program that is still running.
    std::function<NotTerminatedChoice()> askUser;
    // Shows an error message.
    std::function<void(const QString&)> showError;
    // Wait seconds for a given peak size (the formula by default; tests shorten it).
    std::function<int(std::optional<std::uint64_t>)> waitSeconds = ComputeWaitSeconds;
};

// The program Relvion may restart: "Halvorn" (with the platform's executable suffix) in ownFolder.
bool IsRestartableProgram(const QString& path, const QString& ownFolder);

// The procedure. Returns true when the program was started again.
bool CloseWaitAndRestart(std::uint32_t window, std::uint32_t processId, const QString& path,
                         const QString& ownFolder, const RestarterHooks& hooks);

}  // namespace relvion

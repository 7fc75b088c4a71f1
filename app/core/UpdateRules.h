#pragma once
// The update check's rules that need no window: the version file, version comparison, the start-up
// decision, the digest check of a downloaded setup and the download dialog's time-left line.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// "%d.%d.%d.%d": parts after the first that does not parse stay 0.
std::array<int, 4> ParseVersion4(const QString& text);
// Negative, 0 or positive as a is older than, equal to or newer than b, part by part.
int CompareVersions(const std::array<int, 4>& a, const std::array<int, 4>& b);

// Section "Halvorn Update" of the version file.
struct UpdateVersionInfo
{
    QString latestEx;        // "LatestVersionStringEx"
    QString latest;          // "LatestVersionString"
    QStringList languages;   // "Language1" … "Language<Languages>"
    QString setupSha256;     // "SetupSHA256": the digest of the published setup, hex
};
// Reads an INI file as the private-profile functions do (sections and keys without regard to case,
// values trimmed, texts cut to 259 characters). False when the file cannot be read.
bool ReadUpdateVersionFile(const CString& path, UpdateVersionInfo& info);
// The language list holds code exactly (case matters).
bool IsUpdateAvailableInLanguage(const UpdateVersionInfo& info, const QString& code);
// base + "version_halvorn2.ini?timestamp=%d%m%Y-%H%M%S".
CString MakeVersionFileAddress(const CString& base, const COleDateTime& now);
// base + "downloads/HalvornSetup_x64.exe" and base + "changelog/hlvn-changelog.xml".
CString MakeSetupAddress(const CString& base);
CString MakeChangeLogAddress(const CString& base);

// "CheckForUpdateMode" (default 2) and "CheckForUpdateInterval" (default 0) of "Options".
int ReadCheckForUpdateMode();
int ReadCheckForUpdateInterval();
// The start-up decision of the update page, without its question: nullopt when no check is due
// (the period key unchanged or the mode 2); otherwise the period key that was recorded, and
// whether to ask first (mode 1).
struct UpdateCheckDecision
{
    int periodKey = 0;
    bool ask = false;
};
std::optional<UpdateCheckDecision> DecideUpdateCheck(const COleDateTime& now);
// The period key: the day as yyyymmdd for daily checks, the week's year * 100 + its week number
// for weekly ones and for mode 1, 0 otherwise; -1 for an invalid time.
int UpdatePeriodKey(int mode, int interval, const COleDateTime& now);

// The SHA-256 of the file in lower-case hex; empty when it cannot be read.
QString FileSha256(const CString& path);
// True when the file's digest equals expectedHex (case ignored, blanks trimmed); an empty
// expectation never matches.
bool VerifyFileSha256(const CString& path, const QString& expectedHex);

// "%1 Bytes", "%1 KB" (one decimal), "%1 MB" (two decimals).
CString FormatTransferSize(quint64 bytes);
// "13 sec (3.34 MB of 9.54 MB copied)".
CString FormatTimeLeft(quint64 seconds, quint64 done, quint64 total);
// Seconds left from the elapsed time and the bytes read so far (0 when nothing was read).
quint64 SecondsLeft(quint64 elapsedMs, quint64 bytesRead, quint64 total, quint64 offset);

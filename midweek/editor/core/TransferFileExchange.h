#pragma once
// Export and import of the transfer file: where the records come from (the week list, the tools
// library's publishers and congregations, the special-events database) and how an import merges
// them back. The import reads and checks the whole file before it changes anything.
#include "midweek/editor/core/TransferFile.h"
#include "platform/afx/Arrays.h"

#include <QByteArray>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace ToolsLib {
class Publisher;
class Congregation;
class Speaker;
}

inline constexpr UINT IDS_TRANSFER_EXPORTED = 4138;
inline constexpr UINT IDS_TRANSFER_IMPORTED = 4139;
inline constexpr UINT IDS_TRANSFER_IMPORT_BUTTON = 4140;
inline constexpr UINT IDS_TRANSFER_VERSION_UNSUPPORTED = 6473;
inline constexpr UINT IDS_TRANSFER_COPY_MEDIA = 763;
inline constexpr UINT IDS_TRANSFER_UPDATE_PUBLISHERS = 47310;

// How pictures go into and out of the file. The window layer installs the one that encodes them
// again in the format of the extension; without it the file's own bytes travel.
struct TransferImageCodec
{
    // The picture of the file at path, encoded; empty when there is none to send.
    std::function<QByteArray(const CString& path)> encode;
    // Writes the picture to path (a new file); false when it could not.
    std::function<bool(const QByteArray& bytes, const CString& path, CString& error)> save;
};
void SetTransferImageCodec(TransferImageCodec codec);
const TransferImageCodec& GetTransferImageCodec();

// The questions and reports of an import. Unset members use the message box.
struct TransferImportHooks
{
    // The options dialog in import mode; false when cancelled. Without one nothing is imported.
    std::function<bool(TransferOptions& options)> chooseOptions;
    // Publishers of the file that exist here with other values: true updates them from the file.
    std::function<bool(const CStringArray& names)> confirmPublisherUpdate;
    // A picture that could not be written into the media folder; the import goes on.
    std::function<void(const CString& source, const CString& target, const CString& error)> mediaFailed;
};

// --- Export --------------------------------------------------------------------------------------

// Fills the file's records for the chosen weeks and parts; records point at the caller's weeks.
// Errors of the tools library raise _com_error.
void CollectTransferContents(const std::vector<CChristianLifeMinistryEntry*>& weeks, const TransferOptions& options,
                             TransferFileContents& contents);
// One publisher of the library as a record (name as written in the weeks).
TransferPublisher ReadTransferPublisher(const CString& name, const ToolsLib::Publisher& publisher);
// The congregation of the library with its speakers (their talks and unavailable days too).
TransferCongregation ReadTransferCongregation(const ToolsLib::Congregation& congregation,
                                              const std::vector<TransferSpeaker>& speakers);
TransferSpeaker ReadTransferSpeaker(const ToolsLib::Speaker& speaker);
// Writes the file through the atomic writer; false after telling the user why (the old file is
// kept).
bool ExportTransferFile(const std::vector<CChristianLifeMinistryEntry*>& weeks, const CString& path,
                        const TransferOptions& options);

// --- Import --------------------------------------------------------------------------------------

// Empty when every value of the file can be stored as it stands; else what cannot (the first of
// them): a meeting day outside 0 to 6, a date marked valid off the calendar, an event without a day.
CString CheckTransferContents(const TransferFileContents& contents);
// Reads the file at path, and refuses what CheckTransferContents finds. False with the message for
// the user; contents are then empty.
bool LoadTransferFile(const CString& path, TransferFileContents& contents, CString& errorMessage);

// Reads, asks and merges. True when it ran to its end; importedEvents lists the special events it
// stored.
bool ImportTransferFile(const CString& path, const std::vector<CChristianLifeMinistryEntry*>& weeks,
                        std::vector<SpecialEventInfo>& importedEvents, const TransferImportHooks& hooks);
// The merge of a file already read, with the options chosen. Errors of the tools library raise
// _com_error (what was merged before stays merged).
void MergeTransferContents(TransferFileContents& contents, const TransferOptions& chosen,
                           const std::vector<CChristianLifeMinistryEntry*>& weeks,
                           std::vector<SpecialEventInfo>& importedEvents, const TransferImportHooks& hooks);

// Merges one publisher record: an existing publisher takes the file's values when update is set.
// The publishers database is not saved here.
void MergeTransferPublisher(const TransferPublisher& record, bool update);
// Whether the library's publisher differs from the record in anything the record carries.
bool TransferPublisherDiffers(const TransferPublisher& record, const ToolsLib::Publisher& publisher);
// Merges one congregation record; true when anything was added or changed.
bool MergeTransferCongregation(const TransferCongregation& record);

// --- Media ---------------------------------------------------------------------------------------

// The file name of a path from a file (either separator), or empty when it cannot be a safe name
// of a picture in one folder: ".", "..", reserved characters or device names, no picture extension.
CString SafeMediaFileName(const CString& path);
// Where a picture of that name goes in the folder without replacing another file: the name itself
// when it is free or already holds these bytes, else "name (2).ext", "name (3).ext", ...; empty
// when no free name was found. claimed holds the paths other pictures of the same import took, not
// yet written, with their bytes.
CString ChooseMediaTarget(const CString& folder, const CString& fileName, const QByteArray& bytes,
                          const std::map<CString, QByteArray>& claimed = {});

// --- Remembered names ----------------------------------------------------------------------------

using RememberedNames = std::map<CString, std::set<CString>>;
// The nine role keys of the weekend names, in the order they are kept.
const std::vector<CString>& RememberedNameKeys();
void LoadRememberedNames(RememberedNames& names, const CString& key);
void AddRememberedWeekendNames(const CChristianLifeMinistryEntry& week, RememberedNames& names);
void SaveRememberedNames(const RememberedNames& names, const CString& key);

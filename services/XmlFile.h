#pragma once
// Every XML file of the program is read and written through these functions, so that failures are
// reported the same way everywhere: a message box naming the file, the reason and a number. Callers
// only see false and stop.
//
// Saving goes through the atomic writer: the new document is written beside the old file and
// renamed over it, so a failed save leaves the old file exactly as it was.
#include "platform/afx/String.h"

#include <QByteArray>

#include <cstddef>
#include <functional>

namespace tinyxml2 {
class XMLDocument;
}

// The bytes a save writes: indented, CR LF line ends (files keep the line ends they always had,
// whatever system wrote them).
QByteArray PrintXmlDocument(const tinyxml2::XMLDocument& document);
// The same bytes handed to the sink piece by piece (each piece at most 64 KiB), in order: what a
// save streams into its file. An exception of the sink stops the printing and goes to the caller.
using XmlBytesSink = std::function<void(const char* data, std::size_t size)>;
void PrintXmlDocument(const tinyxml2::XMLDocument& document, const XmlBytesSink& sink);
// Parses the file into the document. On failure shows message 1275 and returns false; a file with
// text, CDATA or a stray end tag beside its root element is refused too.
bool LoadXmlDocument(const CString& path, tinyxml2::XMLDocument& document);
// The same checks and parse for bytes already in memory (an entry of a downloaded archive), without
// a message: on failure false, with message 1275 for `name` in `error` for the caller to show.
bool ParseXmlBytes(const QByteArray& bytes, const CString& name, tinyxml2::XMLDocument& document, CString& error);
// Writes the document (indented, CR LF line ends) over the file. On failure shows message 161 and
// returns false; the old file is then unchanged. A document the loader would refuse (text beside
// the root element) is not written.
bool SaveXmlDocument(const CString& path, const tinyxml2::XMLDocument& document);
// The same for a throw-away working file (a preview's report data): not synced to the disk (see
// WriteWorkingFileAtomically). Never for the user's data.
bool SaveXmlWorkingFile(const CString& path, const tinyxml2::XMLDocument& document);

// Waits until another program has released the file: true once it can be opened for reading. A
// missing or unreadable file shows the system's text and gives false at once. The wait is bounded
// (maxWaitMs, default 60 s in total); a file still locked then shows the system's text too and gives
// false.
inline constexpr int kDefaultFileReadableWaitMs = 60000;
bool WaitForFileReadable(const CString& path, int maxWaitMs = kDefaultFileReadableWaitMs);

// The program's own texts for Boolean attributes and texts ("1" and "0"), set once at start-up for
// every XML file written afterwards. The only place besides the guard below that sets them.
void UseProgramXmlBooleans();

// The texts tinyxml2 writes for Boolean attributes and texts are process-wide. Switch them only
// through this guard: it restores the previous texts on every exit, including exceptions.
//     CScopedXmlBoolSerialization yesNo("1", "0");
class CScopedXmlBoolSerialization
{
public:
    CScopedXmlBoolSerialization(const char* writeTrue, const char* writeFalse);
    ~CScopedXmlBoolSerialization();
    CScopedXmlBoolSerialization(const CScopedXmlBoolSerialization&) = delete;
    CScopedXmlBoolSerialization& operator=(const CScopedXmlBoolSerialization&) = delete;

    // The texts in force now ("true"/"false" outside any guard).
    static const char* CurrentTrue();
    static const char* CurrentFalse();

private:
    const char* m_previousTrue;
    const char* m_previousFalse;
};

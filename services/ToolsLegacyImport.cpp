// Import of the per-publisher files of older releases (notes, unavailable dates, default
// assignments), read as MFC archives and handed to the publisher database.
#include "services/ToolsAccess.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"

#include <functional>

// The tests run from the narrow ranges to the wide ones, so their order matters: 1 to 4 and 5 must
// be gone before the test for 12 and below. For example 3 gives 0x100, 5 gives 0x20, 8 gives 0x10
// and 14 gives 0x1. From 17 on there is no bit and the answer is 0.
int LegacyAssignmentBit(int number)
{
    if (number >= 1 && number <= 4) {
        return 0x100;
    }
    if (number == 5) {
        return 0x20;
    }
    if (number <= 12) { // 0 and below, 6 to 12
        return 0x10;
    }
    if (number <= 16) {
        return 0x1;
    }
    return 0;
}

// The match is exact and case-sensitive; an empty or unknown text gives 0.
int LegacyScope(const CString& text)
{
    if (text.Compare(CString(u"WT")) == 0) {
        return 4;
    }
    if (text.Compare(CString(u"SM")) == 0) {
        return 2;
    }
    if (text.Compare(CString(u"ALL")) == 0) {
        return 1;
    }
    return 0;
}

namespace LegacyImport {

// Opens the file and runs the reader on its archive. A missing file is skipped quietly; other open
// failures and broken archives are reported and the import goes on with the next file.
void ReadFile(const CString& path, const std::function<void(CArchive&)>& reader)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
        if (error.m_cause != CFileException::fileNotFound) {
            AfxMessageBox(error.ErrorText().left(260), MB_ICONERROR);
        }
        return;
    }
    // The archive lives inside the try block, so it is gone before file.Close() runs, on the error
    // path too. A _com_error raised by a reader is not caught here: it ends the whole import
    // before the save.
    try {
        CArchive ar(&file, CArchive::load, 4096);
        reader(ar);
        ar.Close();
    } catch (const CArchiveException& e) {
        e.ReportError();
    } catch (const CFileException& e) {
        e.ReportError();
    } catch (const CMemoryException& e) {
        e.ReportError();
    }
    file.Close();
}

int ReadInt(CArchive& ar)
{
    int value = 0;
    ar >> value;
    return value;
}

// An entry count read from the file: refused when the rest of the file cannot hold that many.
int ReadCount(CArchive& ar, ULONGLONG minimumEntrySize)
{
    const int count = ReadInt(ar);
    // Tested before the cast below, which would turn -1 into a huge unsigned count.
    if (count < 0) {
        AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFile() ? ar.GetFile()->GetFilePath().ToQString() : QString());
    }
    ar.EnsureAvailable(static_cast<ULONGLONG>(count), minimumEntrySize);
    return count;
}

} // namespace LegacyImport

// The three files are read one after the other between BeginLegacyImport and a single save.
// ReadFile returns normally after a missing or broken file, so the save still runs and keeps what
// was handed over until then.
void ToolsImportLegacyPublisherFile(IToolsLibraryPtr& library, const CString& notesPath, const CString& datesPath,
                                    const CString& defaultsPath)
{
    using namespace LegacyImport;
    if (!library) {
        return;
    }
    bool started = false;
    ThrowIfFailed(library->BeginLegacyImport(&started));
    if (!started) {
        AfxMessageBox(QStringLiteral("Please see error logs in user application data folder."), MB_ICONERROR);
        return;
    }

    ReadFile(notesPath, [&](CArchive& ar) {
        CMapStringToString notes;
        notes.Serialize(ar);
        POSITION pos = notes.GetStartPosition();
        while (pos) {
            CString name;
            CString text;
            notes.GetNextAssoc(pos, name, text);
            ThrowIfFailed(library->ImportLegacyNotes(name, text));
        }
    });

    ReadFile(datesPath, [&](CArchive& ar) {
        // A leading -1 announces the version number and one more number, which is read only to get
        // past it. Without it the first number is dropped and the file counts as 300.
        int version = 300;
        if (ReadInt(ar) == -1) {
            version = ReadInt(ar);
            (void)ReadInt(ar);
        }
        const int entries = ReadCount(ar, 4);
        for (int i = 0; i < entries; ++i) {
            CString name;
            ar >> name;
            // From 301 on a number follows the name, and dates come only after a 1; otherwise the
            // next entry starts right here. The version test must stay first, because a 300 file
            // has no such number to consume.
            if (version >= 301 && ReadInt(ar) != 1) {
                continue;
            }
            // An archived COleDateTime takes 12 bytes, a 4-byte status and an 8-byte value, so 10
            // dates need 120 bytes. This check also bounds the reserve below.
            const int count = ReadCount(ar, 12);
            if (count == 0) {
                continue;
            }
            std::vector<DATE> dates;
            dates.reserve(static_cast<size_t>(count));
            for (int d = 0; d < count; ++d) {
                COleDateTime date;
                ar >> date;
                dates.push_back(date.m_dt);
            }
            // One publisher the database does not know must not stop the others.
            (void)library->ImportLegacyDates(name, dates);
        }
    });

    ReadFile(defaultsPath, [&](CArchive& ar) {
        (void)ReadInt(ar);
        const int entries = ReadCount(ar, 4);
        for (int i = 0; i < entries; ++i) {
            // An entry whose number is not 1 carries nothing more, neither name nor maps.
            if (ReadInt(ar) != 1) {
                continue;
            }
            CString name;
            ar >> name;
            ToolsLib::PublisherPtr publisher;
            // An unknown publisher's maps are still read, because the archive must stand at the
            // next entry afterwards; found only holds back the storing loops.
            const bool found = ToolsFindPublisher(library, name, publisher) && publisher;
            {
                CMapStringToString assignments;
                assignments.Serialize(ar);
                POSITION pos = assignments.GetStartPosition();
                while (found && pos) {
                    CString key;
                    CString scope;
                    assignments.GetNextAssoc(pos, key, scope);
                    // Key "5" with scope "WT" is stored as bit 0x20 with scope 4.
                    publisher->AddAssignmentEntry(LegacyAssignmentBit(_ttoi(key)), -1, 0, LegacyScope(scope));
                }
            }
            const int subEntries = ReadCount(ar, 4);
            for (int s = 0; s < subEntries; ++s) {
                if (ReadInt(ar) != 1) {
                    continue;
                }
                CString label;
                ar >> label;
                // The number follows a 12-character prefix, and in the map keys below a
                // 6-character one. A text with no digits there gives 0.
                const int subNumber = _ttoi(label.Mid(12));
                CMapStringToString map;
                map.Serialize(ar);
                POSITION pos = map.GetStartPosition();
                while (found && pos) {
                    CString key;
                    CString scope;
                    map.GetNextAssoc(pos, key, scope);
                    publisher->AddAssignmentEntry(0x400, subNumber, _ttoi(key.Mid(6)), LegacyScope(scope));
                }
            }
        }
    });

    bool saved = false;
    ThrowIfFailed(library->SavePublisherDatabase(&saved));
}

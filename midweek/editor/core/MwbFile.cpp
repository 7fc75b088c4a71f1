/*
 * Turns a midweek schedule document into bytes and back, and wraps both directions for use with a
 * path. LoadMwbFile gives ReadMwbArchive an archive over the open file and turns exceptions into a
 * message; SaveMwbFile passes WriteMwbArchive to the atomic writer. The fields carry no tags, so
 * reader and writer must keep the same order, and the version alone tells whether the group field
 * is there.
 */
#include "midweek/editor/core/MwbFile.h"

#include "platform/afx/Archive.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"

#include <gsl/narrow>

#include <new>

void ReadMwbArchive(CArchive& ar, MwbFileContents& contents)
{
    // Filled apart from contents, which stays as it was until the last week is in; a throw midway
    // frees the weeks read so far.
    MwbFileContents read;
    ar >> read.Header.Version;
    ar >> read.Header.Start >> read.Header.End >> read.Header.FirstWeek >> read.Header.LastWeek;
    ar >> read.WeekCount;
    read.Header.ForeignGroup = MWB_NO_FOREIGN_GROUP;
    // A file of version 190799 goes straight from the week count to the first caption and keeps
    // 35114 as its group.
    if (read.Header.Version >= MWB_GROUP_FIELD_VERSION) {
        ar >> read.Header.ForeignGroup;
        if (read.Header.ForeignGroup < 0)
            throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName.ToQString());
    }

    // Weeks never share objects: a back-reference to an object would be owned twice.
    const bool allowReferences = ar.GetAllowObjectReferences();
    ar.SetAllowObjectReferences(false);
    read.Weeks.reserve(read.WeekCount);
    for (WORD n = 0; n < read.WeekCount; ++n) {
        MwbWeekBlock block;
        ar >> block.Caption;
        CObject* object = ar.ReadObject(RUNTIME_CLASS(CChristianLifeMinistryEntry));
        if (!object)
            throw CArchiveException(CArchiveException::badClass, ar.m_strFileName.ToQString());
        block.Record.reset(static_cast<CChristianLifeMinistryEntry*>(object));
        read.Weeks.push_back(std::move(block));
    }
    ar.SetAllowObjectReferences(allowReferences);
    contents = std::move(read);
}

void WriteMwbArchive(CArchive& ar, const MwbHeader& header, const std::vector<MwbWeekRef>& weeks)
{
    // Everything that can refuse the data is checked before the first byte goes out.
    const WORD count = gsl::narrow<WORD>(weeks.size());
    for (const MwbWeekRef& week : weeks) {
        if (!week.Record)
            throw CInvalidArgException();
    }

    // header.Version is not used: the group field is written every time, so the version must be
    // one that announces it.
    ar << MWB_FILE_VERSION;
    ar << header.Start << header.End << header.FirstWeek << header.LastWeek;
    ar << count;
    ar << header.ForeignGroup;
    for (const MwbWeekRef& week : weeks) {
        ar << week.Caption;
        ar.WriteObject(week.Record);
    }
}

namespace {

CString ExceptionText(const CException& e)
{
    CString text;
    e.GetErrorMessage(text);
    return text;
}

}  // namespace

bool LoadMwbFile(const CString& path, MwbFileContents& contents, CString& errorMessage)
{
    contents = MwbFileContents();
    errorMessage.Empty();
    CFile file;
    CFileException fileError;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fileError)) {
        errorMessage = ExceptionText(fileError).Left(260);
        return false;
    }
    try {
        CArchive ar(&file, CArchive::load);
        // Set before reading, since ReadMwbArchive puts this name into the exceptions it raises.
        ar.m_strFileName = path;
        ReadMwbArchive(ar, contents);
        ar.Close();
        file.Close();
        return true;
    } catch (const CException& e) {
        errorMessage = ExceptionText(e);
    } catch (const gsl::narrowing_error&) {
        errorMessage.Format(u"%s has an invalid format.", path);
    } catch (const std::bad_alloc&) {
        errorMessage.Format(u"%s has an invalid format.", path);
    }
    // Needed although ReadMwbArchive fills contents last: closing the archive or the file can
    // still throw after that.
    contents = MwbFileContents();
    return false;
}

bool SaveMwbFile(const CString& path, const MwbHeader& header, const std::vector<MwbWeekRef>& weeks,
                 CString& errorMessage)
{
    return StoreArchiveAtomically(path, [&](CArchive& ar) { WriteMwbArchive(ar, header, weeks); }, errorMessage);
}

#pragma once
// Helpers of the archive tests: hex bytes and archives over memory.
#include "support/HexFixture.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"

#include <QByteArray>

namespace archive_test {

// "FF FE 01" -> bytes; spaces, line breaks and "#" comments are ignored.
inline QByteArray Hex(const char* text) { return test_support::ParseHexText(QByteArray(text)); }

// What the call stores, and the call reading given bytes back.
template <typename F>
QByteArray Store(F&& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return file.Detach();
}

template <typename F>
void Load(const QByteArray& bytes, F&& read)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    read(ar);
    ar.Close();
}

// The cause of the CArchiveException that the call raises, or -1 when it raises none.
template <typename F>
int ArchiveCause(F&& call)
{
    try {
        call();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

}  // namespace archive_test

#pragma once
// Test-only: running a store or a load through a real archive over memory.
#include "platform/afx/Archive.h"
#include "platform/afx/File.h"

#include <QByteArray>

#include <functional>

namespace week_archive_test {

inline QByteArray StoreBytes(const std::function<void(CArchive&)>& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    return file.Detach();
}

inline void LoadBytes(const QByteArray& bytes, const std::function<void(CArchive&)>& load)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    load(ar);
    ar.Close();
}

}  // namespace week_archive_test

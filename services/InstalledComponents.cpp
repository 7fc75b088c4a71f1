/*
 * Reports the major version of optional components by reading the number at the end of a
 * registered ProgID. The lookup here finds nothing, so the Access entry of the map is 0.
 */
#include "services/InstalledComponents.h"

#include <QLocale>

std::optional<CString> LookUpCurrentProgId(const CString& progId)
{
    // No class registry here: nothing is registered.
    Q_UNUSED(progId);
    return std::nullopt;
}

int ProgIdMajorVersion(const std::optional<CString>& currentProgId)
{
    if (!currentProgId) {
        return 0;
    }
    if (currentProgId->IsEmpty()) {
        return -1;
    }
    const QString text = currentProgId->ToQString();
    // "Access.Application.16" leaves "16" and gives 16. Without a dot lastIndexOf returns -1, so
    // the whole text is the tail.
    const QString tail = text.mid(text.lastIndexOf(u'.') + 1);
    // The leading number of the tail, read as en-GB reads numbers; no number gives 0.
    qsizetype end = 0;
    while (end < tail.size() && (tail.at(end).isDigit() || tail.at(end) == u'.')) {
        ++end;
    }
    bool ok = false;
    const double value = QLocale(QStringLiteral("en_GB")).toDouble(tail.left(end), &ok);
    // The cast cuts off the fraction, so only the major version remains.
    return ok ? static_cast<int>(value) : 0;
}

const std::map<int, int>& GetInstalledComponents()
{
    static const std::map<int, int> components = [] {
        std::map<int, int> found;
        found[COMPONENT_ACCESS] = ProgIdMajorVersion(LookUpCurrentProgId(CString(u"Access.Application")));
        return found;
    }();
    return components;
}

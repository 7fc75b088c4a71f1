// The readers that parse a text themselves (not through the file functions) check the common
// bounds first: an element with more attributes than any of our formats uses is refused before
// tinyxml2 spends minutes on it.
#include "midweek/dialogs/core/ReminderStore.h"
#include "platform/xml/XmlLimits.h"
#include "preview/core/TemplateText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A well-formed document whose root carries the given number of attributes.
QByteArray WithAttributes(const char* root, int count, const QByteArray& body)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + QByteArray(root);
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"1\"";
    return text + ">" + body + "</" + QByteArray(root) + ">\n";
}

} // namespace

TEST(XmlReaderLimits, TheRemindersCheckSetsAsideAFileOverTheAttributeBound)
{
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("Reminders.XML")));
    const COleDateTime now(2025, 3, 4, 10, 0, 0);
    for (const int count : {3, XmlLimits::kMaxAttributes + 1}) {
        SCOPED_TRACE(count);
        QFile file(path.ToQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(WithAttributes("Reminders", count, "<Reminder/>"));
        file.close();
        CString aside;
        const ReminderFileState state = PrepareReminderFile(path, now, &aside);
        EXPECT_EQ(state, count <= XmlLimits::kMaxAttributes ? ReminderFileState::Ready : ReminderFileState::KeptAside);
    }
}

TEST(XmlReaderLimits, TheTemplateCheckNamesTheAttributeBound)
{
    const QByteArray body = "<xsl:template match=\"/\"/>";
    EXPECT_TRUE(CheckXmlText(WithAttributes("xsl:stylesheet", 3, body)).isEmpty());
    const QByteArray hostile = WithAttributes("xsl:stylesheet", XmlLimits::kMaxAttributes + 1, body);
    const QString problem = CheckXmlText(hostile);
    EXPECT_FALSE(problem.isEmpty());
    // The common message, not the parser's.
    EXPECT_EQ(problem, XmlLimits::CheckXmlText(hostile.constData(), static_cast<std::size_t>(hostile.size())));
}

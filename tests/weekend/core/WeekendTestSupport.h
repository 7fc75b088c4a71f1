#pragma once
// A private data folder with talk titles, a talk information file and an assignment history of the
// test's own making, and the message boxes the readers show.
#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"

#include <QDir>
#include <QStringList>

#include <memory>

class WeekendFiles
{
public:
    WeekendFiles()
    {
        QDir().mkpath(Data() + QStringLiteral("Public Talk Titles"));
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            messages << text;
            return IDOK;
        });
    }
    ~WeekendFiles() { AfxSetMessageBoxHandler(m_previous); }
    WeekendFiles(const WeekendFiles&) = delete;
    WeekendFiles& operator=(const WeekendFiles&) = delete;

    QString Data() const { return m_env.DataHome() + QStringLiteral("/Halvorn/"); }
    CHalvornApp& App() { return m_env.App(); }

    // <PublicTalkTitles><code>…</code></PublicTalkTitles> in the user's titles folder.
    void WriteTitles(const char* upperCode, const QByteArray& languageBody)
    {
        const QByteArray lower = QByteArray(upperCode).toLower();
        Write(QStringLiteral("Public Talk Titles/HLVN_PublicTalks_%1.xml").arg(QString::fromLatin1(upperCode)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PublicTalkTitles><" + lower + ">" + languageBody + "</" + lower
                  + "></PublicTalkTitles>");
    }
    void WriteInfo(const char* lowerCode, const QByteArray& body)
    {
        Write(QStringLiteral("HLVN_PublicTalks_Info.xml"),
              "<PublicTalkTitles><" + QByteArray(lowerCode) + ">" + body + "</" + lowerCode + "></PublicTalkTitles>");
    }
    void WriteHistory(const QByteArray& weeks) { Write(QStringLiteral("AssignHistory.XML"), "<AssignmentHistory>" + weeks + "</AssignmentHistory>"); }
    void Write(const QString& name, const QByteArray& bytes) { ServicesTestEnvironment::WriteBytes(Data() + name, bytes); }

    // A tools library with a local congregation that meets on the weekday given.
    ToolsLib::CToolsLibrary& LibraryWithLocal(int weekendDay)
    {
        auto library = std::make_shared<ToolsLib::CToolsLibrary>();
        library->SetLogFile(CString(m_env.Root() + QStringLiteral("/tools.log")));
        library->OpenCongregationDatabase(CString(m_env.Root() + QStringLiteral("/HLVN_CongregationDatabase.XML")));
        ToolsLib::CongregationPtr local;
        bool added = false;
        library->AddCongregation(u"Home", local, &added);
        local->SetLocal(true);
        local->SetWeekendMeetingDay(weekendDay);
        m_env.App().m_pToolsLibrary = library;
        return *library;
    }

    QStringList messages;

private:
    ServicesTestEnvironment m_env;
    MessageBoxHandler m_previous;
};

// One week of the assignment history with its public talk.
inline QByteArray HistoryWeek(const char* date, int number, const QByteArray& more = QByteArray())
{
    return "<W><PublicTalkInfo><PublicTalkNumber>" + QByteArray::number(number) + "</PublicTalkNumber><MeetingDate>"
           + date + "</MeetingDate>" + more + "</PublicTalkInfo></W>";
}

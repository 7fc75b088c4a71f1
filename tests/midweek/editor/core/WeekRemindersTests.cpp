// The week's reminder pop-up without a window: the reminders file check (damaged files kept aside),
// the offered weeks and what each answer does to the store.
#include "midweek/editor/core/WeekReminders.h"
#include "platform/afx/MessageBox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/TestDates.h"

using test_support::Day;

namespace {

// A file that cannot be opened reads as empty bytes, so a missing file and an empty one look alike
// to the caller.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content. The ASSERT leaves only this helper when the open fails, and the
// calling test goes on. The bytes reach the disk when the QFile is destroyed at the end, before
// the caller reads the path.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Each element name carries the key, W followed by year, month and day. The text of the first
// reminder holds a bare line feed, which the pop-up test depends on.
const QByteArray kTwoReminders = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Reminders>"
                                 "<W20261214><![CDATA[first line\nsecond]]></W20261214>"
                                 "<W20261228><![CDATA[other]]></W20261228></Reminders>\n";

TEST(WeekRemindersTest, DamagedFilesAreKeptAsideAndAnEmptyOneTakesTheirPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Reminders.XML"));
    // A fixed time, because it becomes part of the kept file's name: 15:10:20 on 15 December gives
    // 20261215-151020.
    const COleDateTime now(2026, 12, 15, 15, 10, 20);
    CString aside;
    EXPECT_EQ(PrepareReminderFile(CString(path), now, &aside), ReminderFileState::Missing);

    Write(path, kTwoReminders);
    EXPECT_EQ(PrepareReminderFile(CString(path), now, &aside), ReminderFileState::Ready);
    EXPECT_EQ(Read(path), kTwoReminders);

    // Four kinds of damage: XML cut off in the middle, a well-formed document with another root,
    // an empty file, and bytes that are not valid UTF-8.
    const QByteArray broken[] = {"<Reminders><W20261214>cut off", "<Notes/>", "", "\xff\xfe<"};
    // Every round uses the same time, so the time stamp alone would give one name four times. The
    // list shows that each round still got a name of its own.
    QStringList asideNames;
    for (const QByteArray& bytes : broken) {
        Write(path, bytes);
        // Cleared so that the name from the round before cannot pass for this one's.
        aside.Empty();
        ASSERT_EQ(PrepareReminderFile(CString(path), now, &aside), ReminderFileState::KeptAside) << bytes.constData();
        // The damaged text is kept whole under a new name, never over an earlier one.
        EXPECT_EQ(Read(aside.ToQString()), bytes);
        EXPECT_FALSE(asideNames.contains(aside.ToQString()));
        EXPECT_TRUE(aside.ToQString().contains(QStringLiteral("Reminders.damaged-20261215-151020")));
        asideNames << aside.ToQString();
        // The new file is a reminders document without reminders.
        CReminderStore store{CString(path)};
        EXPECT_TRUE(store.Reminders().empty());
    }
}

TEST(WeekRemindersTest, FiftyTwoWeeksFromThisWeeksMonday)
{
    // 17 December 2026 is a Thursday, so the list starts on Monday the 14th. The last entry lies
    // 51 weeks, or 357 days, later: 6 December 2027.
    const std::vector<COleDateTime> weeks = ReminderWeekStarts(COleDateTime(2026, 12, 17, 9, 30, 0));
    ASSERT_EQ(weeks.size(), 52u);
    EXPECT_EQ(weeks.front(), Day(2026, 12, 14));
    EXPECT_EQ(weeks[1], Day(2026, 12, 21));
    EXPECT_EQ(weeks.back(), Day(2027, 12, 6));
    // Midnight on a Monday already belongs to the week it starts.
    EXPECT_EQ(ReminderWeekStarts(COleDateTime(2026, 12, 14, 0, 0, 0)).front(), Day(2026, 12, 14));

    // The reminder's own week is always offered: inside the 52 weeks nothing moves, outside them
    // (past, or further ahead) the list starts at its Monday.
    const struct
    {
        // The rows sit on the edges: 12 December 2027 is the Sunday of the last offered week, so
        // the list stays, while the 13th is the first day outside and moves the start to itself. 7
        // January 2026 is a past Wednesday, so the list starts on Monday the 5th.
        COleDateTime own;
        COleDateTime first;
    } cases[] = {
        {Day(2027, 3, 3), Day(2026, 12, 14)},
        {Day(2027, 12, 12), Day(2026, 12, 14)},
        {Day(2027, 12, 13), Day(2027, 12, 13)},
        {Day(2026, 1, 7), Day(2026, 1, 5)},
    };
    for (const auto& c : cases) {
        const std::vector<COleDateTime> offered = ReminderWeekStarts(COleDateTime(2026, 12, 17, 9, 30, 0), c.own);
        ASSERT_EQ(offered.size(), 52u);
        EXPECT_EQ(offered.front(), c.first) << c.first.Format(u"%Y-%m-%d").ToStdString();
    }
}

TEST(WeekRemindersTest, EachAnswerOfThePopUp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Reminders.XML"));
    // Keys are the Monday's date written as one number. kFree lies between the two reminders in
    // the file and has none.
    constexpr int kWeek = 20261214, kOther = 20261228, kFree = 20261221;
    struct Case
    {
        const char* name;
        int result;
        int newKey;
        const char16_t* text;
        int confirm;  // -1 not asked, 0 No, 1 Yes
        bool changed;
        std::map<int, CString> after;
    };
    const CString first(u"first line\nsecond");
    const Case cases[] = {
        {"OK unchanged", IDOK, kWeek, u"first line\r\nsecond", -1, false, {{kWeek, first}, {kOther, u"other"}}},
        {"OK edited", IDOK, kWeek, u"new\r\ntext", -1, true, {{kWeek, u"new\ntext"}, {kOther, u"other"}}},
        {"Delete", REMINDER_RESULT_DELETE, kWeek, u"ignored", -1, true, {{kOther, u"other"}}},
        {"Cancel", IDCANCEL, kFree, u"ignored", -1, false, {{kWeek, first}, {kOther, u"other"}}},
        {"moved to a free week", IDOK, kFree, u"moved", -1, true, {{kFree, u"moved"}, {kOther, u"other"}}},
        {"onto a taken week, No", IDOK, kOther, u"moved", 0, false, {{kWeek, first}, {kOther, u"other"}}},
        {"onto a taken week, Yes", IDOK, kOther, u"moved", 1, true, {{kOther, u"moved"}}},
    };
    for (const Case& c : cases) {
        Write(path, kTwoReminders);
        // The braces matter: with round ones the line would declare a function that takes a
        // CString, not a store.
        CReminderStore store{CString(path)};
        int asked = 0;
        const bool changed =
            ApplyReminderPopupResult(store, kWeek, c.result, c.newKey, CString(c.text), [&](int key) {
                // Takes the place of the question before overwriting. It may be reached only when
                // the chosen week already has another reminder, which here can only be kOther.
                ++asked;
                EXPECT_EQ(key, kOther);
                return c.confirm == 1;
            });
        EXPECT_EQ(changed, c.changed) << c.name;
        EXPECT_EQ(asked, c.confirm == -1 ? 0 : 1) << c.name;
        if (changed)
            store.Save();
        // What the file holds afterwards, read by a fresh store.
        CReminderStore reread{CString(path)};
        std::map<int, CString> texts;
        for (const auto& [key, item] : reread.Reminders())
            texts[key] = item.text;
        EXPECT_EQ(texts, c.after) << c.name;
        // An answer that changes nothing must leave the file byte for byte as it was, so
        // ApplyReminderPopupResult may not write on its own in that case.
        if (!changed) {
            EXPECT_EQ(Read(path), kTwoReminders) << c.name;
        }
        // Moving a reminder must change its date as well as its key, or the two would name
        // different weeks.
        if (c.after.count(kFree)) {
            EXPECT_EQ(reread.Reminders().at(kFree).date, Day(2026, 12, 21));
        }
    }
}

}  // namespace

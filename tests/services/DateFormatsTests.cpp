/*
 * Exercises the way from a user's date format to the text in a heading. A format is first
 * sanitised, then turned into text either by the locale or from the name tables held by the
 * application object, depending on the language. Field codes in titles are expanded through the
 * same formatting. Language and tables are state of the environment's application object, so tests
 * set them before they format. The lower layer, which takes Windows date pictures and a locale, is
 * tested directly at the end.
 */
#include "services/DateFormats.h"
#include "services/DatePictures.h"

#include "platform/afx/Clock.h"
#include "services/Languages.h"

#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// The tests need one language formatted by the locale and one that takes its names from tables.
// They assert that these two numbers are such before relying on them.
constexpr int kDateGerman = 1;
constexpr int kDateHaitianCreole = 16;

// Plain std::string values give readable failure output. Literals can be passed too, since they
// convert to CString.
std::string DateStd(const CString& s)
{
    return s.ToStdString();
}

TEST(DateFormatSanitiser, DoublesUnsupportedPercents)
{
    struct Case
    {
        const char16_t* in;
        const char16_t* out;
    };
    // A percent sign stays when a supported letter follows, with or without '#', and is doubled
    // otherwise. In "%#d%q" the first part is kept and the second becomes "%%q". A pair such as
    // "%%" is taken as a whole, so "%%d" does not grow. A percent at the end has no letter and is
    // doubled.
    const Case cases[] = {
        {u"%d %B %Y", u"%d %B %Y"},
        {u"100%", u"100%%"},
        {u"%q", u"%%q"},
        {u"%#q", u"%%#q"},
        {u"%#d", u"%#d"},
        {u"x%#", u"x%%#"},
        {u"%#d%q", u"%#d%%q"},
        {u"%%d", u"%%d"},
        {u"%H:%M %p %z %Z %j %U %W %w %c %x %X", u"%H:%M %p %z %Z %j %U %W %w %c %x %X"},
        {u"%#H%#I%#j%#m%#M%#S%#U%#w%#W%#x%#y%#Y%#c", u"%#H%#I%#j%#m%#M%#S%#U%#w%#W%#x%#y%#Y%#c"},
        {u"%E%O%", u"%%E%%O%%"},
        {u"%#a", u"%%#a"},
        {u"", u""},
        {u"%", u"%%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DateStd(c.in));
        EXPECT_EQ(DateStd(SanitiseDateFormat(c.in)), DateStd(c.out));
    }
}

class DateFormatTest : public ::testing::Test
{
protected:
    ServicesTestEnvironment m_env;
    // Day and month have one digit, so formats with and without the leading zero give different
    // text.
    const COleDateTime m_date{2020, 1, 6, 14, 5, 0};  // a Monday
};

TEST_F(DateFormatTest, WindowsPicturesInTheLanguagesLocale)
{
    m_env.App().m_nProgramLanguage = kDateGerman;
    ASSERT_FALSE(IsNameTokenLanguage(kDateGerman));
    EXPECT_EQ(DateStd(FormatDateForLanguage(m_date, u"%d %B %Y")), "06 Januar 2020");
    // The '#' flag drops the leading zero: 6 instead of 06.
    EXPECT_EQ(DateStd(FormatDateForLanguage(m_date, u"%A, %#d. %B")), "Montag, 6. Januar");

    m_env.App().m_nProgramLanguage = LANGUAGE_ENGLISH;
    struct Case
    {
        const char16_t* format;
        const char* out;
    };
    // The format is first rewritten as a Windows date picture and then filled in. In "%H:%M"
    // neither conversion is rewritten, but the bare M left in the text is the picture letter for
    // an unpadded month, so January puts a 1 there and not the minutes. For the year, '#' changes
    // nothing: "%#y" is still 20.
    const Case cases[] = {
        {u"%d/%m/%y", "06/01/20"},     {u"%#d/%#m/%y", "6/1/20"},  {u"%m/%d/%Y", "01/06/2020"},
        {u"%d %b %Y", "06 Jan 2020"},  {u"%a, %b %d", "Mon, Jan 06"}, {u"%b %d, %Y", "Jan 06, 2020"},
        {u"%#y", "20"},
        {u"%H:%j", "%H:%j"},  // other conversions pass through as typed…
        {u"%H:%M", "%H:%1"},  // …where their letters are no picture letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DateStd(c.format));
        EXPECT_EQ(DateStd(FormatDateForLanguage(m_date, c.format)), c.out);
    }
    // An invalid date gives empty text instead of a made-up day.
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_TRUE(FormatDateForLanguage(bad, u"%d %B").IsEmpty());
}

TEST_F(DateFormatTest, NameTokensFromTheLabelsTables)
{
    ASSERT_TRUE(IsNameTokenLanguage(kDateHaitianCreole));
    CHalvornApp& app = m_env.App();
    app.m_nProgramLanguage = kDateHaitianCreole;
    // Months start with January at index 0 and days with Sunday, so the Monday used here is index
    // 1, "Lendi".
    app.m_mapProgramDateNames[DateNameMonths] = {u"Janvye", u"Fevriye", u"Mas", u"Avril", u"Me", u"Jen",
                                                 u"Jiyè", u"Out", u"Septanm", u"Oktòb", u"Novanm", u"Desanm"};
    app.m_mapProgramDateNames[DateNameMonthsAbbreviated] = {u"Jan", u"Fev", u"Mas", u"Avr", u"Me", u"Jen",
                                                            u"Jiy", u"Out", u"Sep", u"Okt", u"Nov", u"Des"};
    app.m_mapProgramDateNames[DateNameDays] = {u"Dimanch", u"Lendi", u"Madi", u"Mèkredi", u"Jedi", u"Vandredi", u"Samdi"};
    app.m_mapProgramDateNames[DateNameDaysAbbreviated] = {u"Dim", u"Len", u"Mad", u"Mèk", u"Jed", u"Van", u"Sam"};

    EXPECT_EQ(DateStd(FormatDateForLanguage(m_date, u"%d %B %Y")), "06 Janvye 2020");
    EXPECT_EQ(DateStd(FormatDateForLanguage(m_date, u"%a %#d %b %#m/%y")), "Len 6 Jan 1/20");
    EXPECT_EQ(DateStd(FormatDateForLanguage(m_date, u"%A %H")), "Lendi %H");  // others stay as typed

    // The group variant uses the group's tables; a language outside the group's token set is
    // formatted by the locale instead.
    app.m_nGroupLanguage = kDateHaitianCreole;
    app.m_mapGroupDateNames = app.m_mapProgramDateNames;
    // One entry is changed to capitals, so the result shows which of the two tables was read.
    app.m_mapGroupDateNames[DateNameMonths][0] = u"JANVYE";
    EXPECT_EQ(DateStd(FormatDateForGroupLanguage(m_date, u"%B")), "JANVYE");
    // The group's tables are still filled from above, so a correct result here also shows that the
    // language decides and not the presence of tables.
    ASSERT_FALSE(IsGroupNameTokenLanguage(53));
    app.m_nGroupLanguage = 53;
    EXPECT_FALSE(FormatDateForGroupLanguage(m_date, u"%Y").IsEmpty());
    EXPECT_EQ(DateStd(FormatDateForGroupLanguage(m_date, u"%Y")), "2020");
}

TEST_F(DateFormatTest, FieldCodes)
{
    struct Case
    {
        const char16_t* code;
        const char16_t* text;
        const char* out;
    };
    // Each row expands one code only and leaves others alone. A code ending in '[' reads its
    // format up to the closing bracket, and just its first occurrence is replaced; a code without
    // a bracket is replaced wherever it occurs. "$MG" is also the beginning of "$MGA" and "$MGC[",
    // so a match has to be refused when a longer code starts there.
    const Case cases[] = {
        {u"$MC1[", u"Due $MC1[%d %B]!", "Due 06 January!"},
        {u"$MC1[", u"Due $MC1[%d %B!", "Due $MC1[%d %B!"},    // no closing bracket
        {u"$MC1[", u"Due $MC1[]!", "Due $MC1[]!"},            // empty format
        {u"$MC2[", u"$MC2[%q %Y] and $MC2[%Y]", "%%q 2020 and $MC2[%Y]"},  // sanitised; first only
        {u"$MGC[", u"no code here", "no code here"},
        {u"$M1", u"$M1 / $M1", "January / January"},
        {u"$MA2", u"($MA2)", "(Jan)"},
        {u"$MG", u"$MG $MGA $MGC[%Y] $MG", "January $MGA $MGC[%Y] January"},  // longer codes stay
        {u"$MGA", u"$MGA", "Jan"},
        {u"$X", u"$X $M1", "$X $M1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DateStd(c.text));
        EXPECT_EQ(DateStd(ExpandDateFieldCode(c.code, m_date, c.text)), c.out);
    }
}

TEST_F(DateFormatTest, ComboItemsShowTodayInEachFormat)
{
    // The items are samples of today's date, so the clock is held at the fixture's date to make
    // them predictable.
    ScopedFixedClock clock(m_date);
    CStringArray items;
    GetDateFormatComboItems(items);
    ASSERT_EQ(items.GetSize(), DATE_FORMAT_COUNT);
    // The first entry is a label and not a date. Items 2 and 11 then pin the order of the formats.
    EXPECT_EQ(DateStd(items[0]), "User Defined");
    EXPECT_EQ(DateStd(items[2]), "06/01/2020");
    EXPECT_EQ(DateStd(items[11]), "Jan 06, 2020");
}

// The duty rota's heading "Duties $M1 – $M2" in a few languages, the date names set up as at
// start-up: a name that neither a labels file nor a loaded table gives comes from the locale, never
// blank.
TEST(DateFieldCodeMonthNames, NeverBlankInAnyLanguage)
{
    // The number is looked up by code; a negative result would mean the language is unknown.
    const int japanese = FindLanguageByCode(u"JPN");
    ASSERT_GE(japanese, 0);
    enum Labels { NoFile, NoMonths, BlankMarch, NotLoaded };
    struct Case
    {
        const char* name;
        int language;
        Labels labels;
        const char16_t* title;  // for March to May 2025
        const char16_t* shortMonth;
    };
    const Case cases[] = {
        {"English", LANGUAGE_ENGLISH, NoFile, u"Duties March – May", u"Mar"},
        {"Japanese", japanese, NoFile, u"Duties 3月 – 5月", u"3月"},
        {"Arabic without a labels file", LANGUAGE_ARABIC, NoFile, u"Duties مارس – مايو", u"مارس"},
        {"Arabic, labels without months", LANGUAGE_ARABIC, NoMonths, u"Duties مارس – مايو", u"مارس"},
        // The file's own May wins; its blank March does not blank the title.
        {"Arabic, a blank month label", LANGUAGE_ARABIC, BlankMarch, u"Duties مارس – أيار", u"مارس"},
        {"Arabic, names never loaded", LANGUAGE_ARABIC, NotLoaded, u"Duties مارس – مايو", u"مارس"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the environment, so the folder is still there when the environment is
        // destroyed.
        QTemporaryDir installed;
        QDir(installed.path()).mkpath(QStringLiteral("lang"));
        if (c.labels == NoMonths || c.labels == BlankMarch) {
            QFile file(installed.path() + QStringLiteral("/lang/Halvorn_Labels_ARA.INI"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The text starts with a UTF-8 byte order mark and holds one ordinary label, so the
            // file counts as read even when it has no month sections.
            QByteArray text("\xEF\xBB\xBF[SMLabels]\r\nIDS_STR_WT_CONDUCTOR=\xD8\xA7\xD9\x84\xD9\x85\xD8\xAF\xD9\x8A\xD8\xB1\r\n");
            // March is empty in one section and a single space in the other, and both have to
            // count as blank.
            if (c.labels == BlankMarch)
                text += QStringLiteral("[Months]\r\nMonth3=\r\nMonth5=أيار\r\n[MonthsAbbreviated]\r\nMonth3= \r\n").toUtf8();
            file.write(text);
        }
        // The environment is built after the file has been written and closed.
        ServicesTestEnvironment env(installed.path());
        CHalvornApp& app = env.App();
        app.m_nProgramLanguage = c.language;
        // The NotLoaded case skips this step, so its tables stay as the environment left them.
        if (c.labels != NotLoaded && IsDateNameLanguage(c.language))
            app.LoadLanguageLabels(app.m_mapProgramLabels, c.language, false);
        // The locale would supply the same names if the file had not been found, so without this
        // check these cases could pass for the wrong reason.
        if (c.labels == NoMonths || c.labels == BlankMarch) {
            ASSERT_FALSE(app.m_mapProgramLabels.empty()) << "the labels file was not read";
        }

        const COleDateTime first(2025, 3, 1, 0, 0, 0);
        const COleDateTime last(2025, 5, 31, 0, 0, 0);
        // The inner call replaces $M1 with the first month, and the outer one then replaces $M2 in
        // that result.
        const CString title = ExpandDateFieldCode(u"$M2", last, ExpandDateFieldCode(u"$M1", first, u"Duties $M1 – $M2"));
        EXPECT_EQ(DateStd(title), DateStd(c.title));
        EXPECT_EQ(DateStd(ExpandDateFieldCode(u"$MA1", first, u"$MA1")), DateStd(c.shortMonth));
    }
}

TEST(DatePictures, LocalePicturesAndQuotes)
{
    const COleDateTime date(2020, 1, 6, 0, 0, 0);
    const QLocale english(QStringLiteral("en"));
    const QLocale russian(QStringLiteral("ru"));
    EXPECT_EQ(DateStd(FormatDatePicture(date, u"dddd, MMMM d, yyyy", english)), "Monday, January 6, 2020");
    EXPECT_EQ(DateStd(FormatDatePicture(date, u"yyyy-MM-dd", english)), "2020-01-06");
    // Text in quotes is copied as it stands. A doubled quote gives one quote character, inside a
    // quoted part as in o'clock and also on its own.
    EXPECT_EQ(DateStd(FormatDatePicture(date, u"'day' d 'o''clock' ''", english)), "day 6 o'clock '");
    // With a day number Russian takes the genitive month name, alone the nominative.
    EXPECT_EQ(DateStd(FormatDatePicture(date, u"d MMMM", russian)), "6 января");
    EXPECT_EQ(DateStd(FormatDatePicture(date, u"MMMM yyyy", russian)), "январь 2020");
    // This day lies five days before 30 December 1899, the zero of OLE dates, so its serial number
    // is negative. Weekday and two-digit year must still come out right.
    EXPECT_EQ(DateStd(FormatDatePicture(COleDateTime(1899, 12, 25, 0, 0, 0), u"ddd d MMM yy", english)), "Mon 25 Dec 99");
}

}  // namespace

// The update check's rules: versions, the version file, the start-up decision, the digest of a
// download and the time-left line.
#include "app/core/UpdateRules.h"

#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Parts compare as numbers: 25.10 is above 25.9, where a comparison of characters would put it
// below.
TEST(UpdateVersionTest, ComparesPartByPartAsNumbers)
{
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"25.1.0.0", "25.1.0.0", 0},
        {"25.1.0.0", "25.0.9.9", 1},
        {"25.1.0.0", "25.1.1.0", -1},
        {"25.10.0.0", "25.9.0.0", 1},
        {"25.1", "25.1.0.0", 0},      // missing parts are 0
        {"", "0.0.0.0", 0},           // no version at all
        {"beta", "0.0.0.1", -1},
        {"1.2.x.4", "1.2.0.0", 0},    // parsing stops at the first part that is no number
        {" 3.0.0.1 ", "3.0.0.0", 1},
    };
    for (const auto& c : cases) {
        const int result = CompareVersions(ParseVersion4(QString::fromUtf8(c.a)), ParseVersion4(QString::fromUtf8(c.b)));
        // The size of the result does not matter, so it is folded to -1, 0 or 1 before the check.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(UpdateVersionTest, ReadsTheVersionFileAndToleratesBrokenOnes)
{
    ServicesTestEnvironment env;
    const QString path = env.Root() + QStringLiteral("/version.ini");
    // The text mixes in what a reader must get past: the same key in another section, a section
    // and a key in other case, a longer key that begins with the wanted one, spaces around the
    // equals sign, quotes, and lines with no equals sign or no key.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(
        path, "; published\r\n[Other]\r\nLatestVersionString=wrong\r\n[halvorn update]\r\n"
              "LatestVersionStringEx = 25.1.1.0\r\nLatestVersionString=\"25.1.1\"\r\nLanguages=2\r\n"
              "Language1=ENG\r\nlanguage2=DEU\r\nSetupSHA256=AB12\r\nno equals sign\r\n=empty key\r\n"));
    UpdateVersionInfo info;
    ASSERT_TRUE(ReadUpdateVersionFile(CString(path), info));
    EXPECT_EQ(info.latestEx, QStringLiteral("25.1.1.0"));
    EXPECT_EQ(info.latest, QStringLiteral("25.1.1"));
    EXPECT_EQ(info.languages, (QStringList{"ENG", "DEU"}));
    EXPECT_EQ(info.setupSha256, QStringLiteral("AB12"));
    EXPECT_TRUE(IsUpdateAvailableInLanguage(info, QStringLiteral("DEU")));
    EXPECT_FALSE(IsUpdateAvailableInLanguage(info, QStringLiteral("FRA")));
    // Language codes are compared with case, unlike the section and key names.
    EXPECT_FALSE(IsUpdateAvailableInLanguage(info, QStringLiteral("eng")));

    // A count far beyond the entries, garbage bytes, and no file.
    static constexpr char kBroken[] = "[Halvorn Update]\nLanguages=2147483647\n\xff\xfe\x00";
    // The explicit length keeps the zero byte that ends the garbage; minus 1 drops just the
    // terminator the literal adds.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, QByteArray(kBroken, sizeof(kBroken) - 1)));
    // The same info is filled again, so the values of the first file must be cleared: latestEx has
    // to come back empty.
    ASSERT_TRUE(ReadUpdateVersionFile(CString(path), info));
    EXPECT_TRUE(info.latestEx.isEmpty());
    // A count of 2147483647 must not make a list of that length; 200 is the limit.
    EXPECT_LE(info.languages.size(), 200);
    EXPECT_FALSE(ReadUpdateVersionFile(CString(env.Root() + QStringLiteral("/none.ini")), info));
}

TEST(UpdateVersionTest, Addresses)
{
    // 4 December shows the order: day before month, two digits each, then the time, giving
    // 04122026-090507.
    const COleDateTime now(2026, 12, 4, 9, 5, 7);
    EXPECT_TRUE(MakeVersionFileAddress(u"https://u.example/", now) == u"https://u.example/version_halvorn2.ini?timestamp=04122026-090507");
    EXPECT_TRUE(MakeSetupAddress(u"https://u.example/") == u"https://u.example/downloads/HalvornSetup_x64.exe");
    EXPECT_TRUE(MakeChangeLogAddress(u"https://u.example/") == u"https://u.example/changelog/hlvn-changelog.xml");
}

// A yes remembers its period in the profile, so each result below depends on the calls before it
// and their order matters.
TEST(UpdateDecisionTest, OncePerDayOrWeekAndNeverWithoutAMode)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    const COleDateTime monday(2026, 12, 14, 8, 0, 0);
    // A no leaves the profile untouched, so the last interval still reads as the default -1.
    EXPECT_FALSE(DecideUpdateCheck(monday));  // a new profile: mode 2
    EXPECT_EQ(app.GetProfileInt(u"Options", u"CheckForUpdateLastInterval", -1), -1);

    app.WriteProfileInt(u"Options", u"CheckForUpdateMode", 0);
    auto first = DecideUpdateCheck(monday);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->ask);
    EXPECT_EQ(first->periodKey, 20261214);
    EXPECT_FALSE(DecideUpdateCheck(COleDateTime(2026, 12, 14, 20, 0, 0)));
    EXPECT_TRUE(DecideUpdateCheck(COleDateTime(2026, 12, 15, 8, 0, 0)));
    // The same weekday a week later is another day.
    EXPECT_TRUE(DecideUpdateCheck(COleDateTime(2026, 12, 22, 8, 0, 0)));

    app.WriteProfileInt(u"Options", u"CheckForUpdateMode", 1);
    // The last day key was 20261222. A week key such as 202651 has fewer digits and cannot equal
    // it, so the change of mode does not block this check.
    auto asked = DecideUpdateCheck(monday);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->ask);
    EXPECT_EQ(asked->periodKey, 202651);  // the week of 14 December 2026 with its year
    EXPECT_FALSE(DecideUpdateCheck(COleDateTime(2026, 12, 19, 8, 0, 0)));  // same week, already decided
    EXPECT_TRUE(DecideUpdateCheck(COleDateTime(2026, 12, 21, 8, 0, 0)));
    // The same week number a year later is another week.
    EXPECT_TRUE(DecideUpdateCheck(COleDateTime(2027, 12, 20, 8, 0, 0)));

    // With 7 as the second argument the key is 0; an invalid date gives -1.
    EXPECT_EQ(UpdatePeriodKey(0, 7, monday), 0);
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(UpdatePeriodKey(0, 0, invalid), -1);
}

TEST(UpdateDigestTest, MatchesOnlyTheRightDigest)
{
    ServicesTestEnvironment env;
    const QString path = env.Root() + QStringLiteral("/setup.bin");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, "abc"));
    const QString digest = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(VerifyFileSha256(CString(path), digest));
    // A leading space and capital hex digits are accepted.
    EXPECT_TRUE(VerifyFileSha256(CString(path), QStringLiteral(" ") + digest.toUpper()));
    // The length stays 64 and the last digit changes from d to 0: one wrong digit is enough to
    // refuse.
    EXPECT_FALSE(VerifyFileSha256(CString(path), digest.left(63) + u'0'));
    // An empty digest counts as a mismatch, not as a check to leave out.
    EXPECT_FALSE(VerifyFileSha256(CString(path), QString()));
    EXPECT_FALSE(VerifyFileSha256(CString(env.Root() + QStringLiteral("/none")), digest));
}

TEST(UpdateTimeLeftTest, BuildsTheLineFromItsStrings)
{
    // 7000 ms for 3,500,000 bytes is 500 bytes per ms; the 6,500,000 left take 13,000 ms, so 13
    // seconds.
    EXPECT_EQ(SecondsLeft(7000, 3500000, 10000000, 0), 13u);
    // 1 MB is 1,048,576 bytes here: 3,500,000 gives 3.34 and 10,000,000 gives 9.54.
    EXPECT_TRUE(FormatTimeLeft(13, 3500000, 10000000) == u"13 sec (3.34 MB of 9.54 MB copied)");
    // A full minute drops the seconds part. The unit changes at 1024, so 1023 in the next line is
    // still in bytes.
    EXPECT_TRUE(FormatTimeLeft(60, 1, 2) == u"1 min (1 Bytes of 2 Bytes copied)");
    EXPECT_TRUE(FormatTimeLeft(61, 1023, 1024) == u"1 min 1 sec (1023 Bytes of 1.0 KB copied)");
    // With nothing copied there is no rate to reckon with, and the answer is 0.
    EXPECT_EQ(SecondsLeft(1000, 0, 100, 0), 0u);
}

}  // namespace

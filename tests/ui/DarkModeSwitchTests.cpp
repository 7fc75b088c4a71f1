/*
 * Pins down how the dark look is chosen, kept and turned into colours. An option and two desktop
 * settings give a yes or no; a callback supplies that answer to DarkModeTools, which keeps it, and
 * each CDarkModeBase takes its look from it when made. The callback and the kept answer are shared
 * by the whole process, so the tests that install a callback go back to light and clear it before
 * they end. Where one is installed through ScopedDarkCallback, its destructor does this.
 */
#include "ui/DarkModeBase.h"
#include "ui/DarkModeTools.h"
#include "ui/UiProfile.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using DarkModeTools::DecideDarkMode;

// Option 0 follows the desktop, 2 is dark, and the other values tried (1, 3 and -1) are light. An
// empty optional stands for a setting that gives no answer.
struct DecisionCase
{
    int option;
    std::optional<bool> user;
    std::optional<bool> machine;
    bool expected;
};

class DarkModeDecision : public ::testing::TestWithParam<DecisionCase>
{
};

TEST_P(DarkModeDecision, FollowsTheOptionAndTheDesktop)
{
    const DecisionCase c = GetParam();
    int asked = 0;
    // Both lambdas raise the same counter, so a question to either source shows up in the check
    // for fixed options.
    auto user = [&] { ++asked; return c.user; };
    auto machine = [&] { ++asked; return c.machine; };
    EXPECT_EQ(DecideDarkMode(c.option, user, machine), c.expected);
    if (c.option != 0) {
        EXPECT_EQ(asked, 0) << "a fixed choice never asks the desktop";
    }
}

// The rows with a fixed option pair it with desktop answers that say the opposite: option 1 with
// true and true must still give false. A decision that let the desktop in would fail them.
INSTANTIATE_TEST_SUITE_P(
    Options, DarkModeDecision,
    ::testing::Values(DecisionCase{1, true, true, false}, DecisionCase{2, false, false, true},
                      DecisionCase{3, true, true, false}, DecisionCase{-1, true, true, false},
                      // Following the desktop: the user's own choice wins over the machine-wide one.
                      DecisionCase{0, false, true, false}, DecisionCase{0, true, false, true},
                      DecisionCase{0, std::nullopt, true, true}, DecisionCase{0, std::nullopt, false, false},
                      DecisionCase{0, std::nullopt, std::nullopt, false}));

class ScopedDarkCallback
{
public:
    // The callback has to be in place before InitialiseDarkMode, which asks it. Locals it captures
    // by reference must be declared before this object, so that they outlive it.
    explicit ScopedDarkCallback(std::function<bool()> callback)
    {
        DarkModeTools::IsDarkModeCallback = std::move(callback);
        DarkModeTools::InitialiseDarkMode();
    }
    ~ScopedDarkCallback()
    {
        // Asking a callback that says false replaces the kept answer with light. Only then is the
        // callback dropped, along with its references to the test's locals.
        DarkModeTools::IsDarkModeCallback = [] { return false; };
        DarkModeTools::InitialiseDarkMode();
        DarkModeTools::IsDarkModeCallback = nullptr;
    }
};

TEST(DarkModeSwitch, AsksTheCallbackOnceAndKeepsTheAnswer)
{
    int calls = 0;
    bool answer = true;
    ScopedDarkCallback scope([&] { ++calls; return answer; });
    // InitialiseDarkMode has asked once already.
    EXPECT_TRUE(DarkModeTools::IsDarkMode());
    // A second question would now return false and raise calls to 2, so the checks below tell a
    // kept answer from a fresh one.
    answer = false;
    EXPECT_TRUE(DarkModeTools::IsDarkMode());
    EXPECT_EQ(calls, 1);
}

TEST(DarkModeSwitch, WithoutCallbackIsLightAndAsksOnceOneIsInstalled)
{
    DarkModeTools::IsDarkModeCallback = nullptr;
    DarkModeTools::InitialiseDarkMode();
    EXPECT_FALSE(DarkModeTools::IsDarkMode());
    // An object made before the callback stays light.
    const DarkModeTools::CDarkModeBase early;
    int calls = 0;
    // InitialiseDarkMode is not called again here: the next IsDarkMode has to notice the new
    // callback and ask it by itself.
    DarkModeTools::IsDarkModeCallback = [&] { ++calls; return true; };
    EXPECT_TRUE(DarkModeTools::IsDarkMode());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(early.IsDarkModeObject());
    const DarkModeTools::CDarkModeBase later;
    EXPECT_TRUE(later.IsDarkModeObject());
    // The installed lambda refers to the local calls, so it is replaced before the test returns.
    DarkModeTools::IsDarkModeCallback = [] { return false; };
    DarkModeTools::InitialiseDarkMode();
    DarkModeTools::IsDarkModeCallback = nullptr;
}

class SwitchTestProfile final : public IUiProfile
{
public:
    // Keys are "section/entry", the form in which the test below writes its option directly.
    std::map<QString, int> values;
    int GetProfileInt(const CString& section, const CString& entry, int defaultValue) override
    {
        const auto it = values.find(section.ToQString() + QLatin1Char('/') + entry.ToQString());
        return it == values.end() ? defaultValue : it->second;
    }
    BOOL WriteProfileInt(const CString& section, const CString& entry, int value) override
    {
        values[section.ToQString() + QLatin1Char('/') + entry.ToQString()] = value;
        return TRUE;
    }
};

TEST(DarkModeSwitch, ProfileOptionDecidesTheLook)
{
    SwitchTestProfile profile;
    // The profile lives on this test's stack, so the previous one must go back before the test
    // returns. The checks in between are EXPECTs, which carry on after a failure and still reach
    // that step.
    IUiProfile* previous = SetUiProfile(&profile);
    // Made once and called repeatedly: it reads the profile at each call, so a changed option
    // shows at once.
    auto callback = DarkModeTools::MakeProfileDarkModeCallback();
    EXPECT_FALSE(callback()) << "absent option means light";
    profile.values[QStringLiteral("Options/Theme_UseDarkMode")] = 2;
    EXPECT_TRUE(callback());
    for (const int light : {1, 3, -1}) {
        profile.values[QStringLiteral("Options/Theme_UseDarkMode")] = light;
        EXPECT_FALSE(callback()) << light;
    }
    SetUiProfile(previous);
}

TEST(DarkModeColours, CtlColourAnswers)
{
    using namespace DarkModeTools;
    ScopedDarkCallback scope([] { return true; });
    const CDarkModeBase dark;
    CtlColours c;
    EXPECT_EQ(dark.GetCtlColorBrush(0x123456, &c, false, CTLCOLOR_DLG, false), DarkBackgroundColour);
    EXPECT_EQ(c.text, DarkTextColour);
    EXPECT_EQ(c.back, DarkBackgroundColour);
    // Cleared between calls, so that colours left by the previous one cannot satisfy the next
    // checks.
    c = {};
    EXPECT_EQ(dark.GetCtlColorBrush(0x123456, &c, false, CTLCOLOR_EDIT, false), DarkControlBackgroundColour);
    EXPECT_EQ(c.back, DarkControlBackgroundColour);
    c = {};
    // A darker back colour, but still the object's own background brush.
    EXPECT_EQ(dark.GetCtlColorBrush(0x123456, &c, true, CTLCOLOR_STATIC, true), DarkBackgroundColour);
    EXPECT_EQ(c.back, DarkerBackgroundColour);
    EXPECT_EQ(c.text, GetSysColor(COLOR_GRAYTEXT));
    c = {};
    EXPECT_EQ(dark.GetCtlColorBrush(0x123456, &c, false, CTLCOLOR_BTN, false), DarkBackgroundColour);
    EXPECT_FALSE(c.hasText);
    EXPECT_FALSE(c.hasBack);

    // An object keeps the look it was made with, so a new one is needed to see the light answer:
    // the brush passed in comes back unchanged.
    DarkModeTools::IsDarkModeCallback = [] { return false; };
    DarkModeTools::InitialiseDarkMode();
    const CDarkModeBase light;
    c = {};
    EXPECT_EQ(light.GetCtlColorBrush(0x123456, &c, false, CTLCOLOR_EDIT, false), 0x123456u);
    EXPECT_FALSE(c.hasText);
}

TEST(DarkModeColours, PropertyGridColours)
{
    using namespace DarkModeTools;
    // Seven different values, so a colour passed through can be traced to its field: in the light
    // look background stays 1 and line stays 7, while the group colours are replaced.
    const PropertyGridColours current{1, 2, 3, 4, 5, 6, 7};
    const PropertyGridColours dark = DarkPropertyGridColours(true, current);
    EXPECT_EQ(dark.background, 0x191919u);
    EXPECT_EQ(dark.text, 0xF5F5F5u);
    EXPECT_EQ(dark.groupBackground, 0x333333u);
    EXPECT_EQ(dark.groupText, 0xBC9E21u);
    EXPECT_EQ(dark.descriptionBackground, 0x242424u);
    EXPECT_EQ(dark.descriptionText, 0xF5F5F5u);
    EXPECT_EQ(dark.line, 0x333333u);
    const PropertyGridColours light = DarkPropertyGridColours(false, current);
    EXPECT_EQ(light.groupBackground, 0xD6D9D9u);
    EXPECT_EQ(light.groupText, 0u);
    EXPECT_EQ(light.background, 1u);
    EXPECT_EQ(light.line, 7u);
}

TEST(DarkModeColours, ColourRefConversionKeepsChannelOrder)
{
    using DarkModeTools::ToQColor;
    // A COLORREF holds blue in the high byte and red in the low one: 0xBC9E21 is red 0x21, green
    // 0x9E, blue 0xBC.
    EXPECT_EQ(ToQColor(0xBC9E21), QColor(0x21, 0x9E, 0xBC));
    EXPECT_EQ(ToQColor(0x2B2828), QColor(40, 40, 43));
    EXPECT_EQ(DarkModeTools::StyleColour(0x03B7FF), QStringLiteral("#FFB703"));
}

}  // namespace

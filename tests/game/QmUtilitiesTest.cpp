// The game's utility module: settings with their stored forms and defaults,
// the error report and the error guard, colour conversions, description
// fields, random numbers, the small window helpers and the game's folders.
#include "game/QmUtilities.h"
#include "game/ErrorGuard.h"
#include "game/Folders.h"

#include "QtTestApp.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace qm::game {
namespace {

// Settings go to a fresh folder of their own for each test.
class SettingsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the temporary folder is new too.
    // QSettings::setPath is static and acts on stores opened afterwards, which is why it comes
    // before a test touches a setting. The section is named after ResetModule so that the reset
    // cannot undo it.
    void SetUp() override
    {
        test::TestApp();
        ASSERT_TRUE(m_folder.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
        ResetModule();
        Module().SettingsSection = QStringLiteral("Quilts of the World");
    }
    void TearDown() override { ResetModule(); }

    // Opens the store anew for each look and takes the value as text, so the tests see the stored
    // form and not a converted number or flag. A missing key comes back as an empty string, which
    // cannot pass for "FALSE" or " 0".
    QString Stored(const char* key) { return OpenSettingsStore()->value(QLatin1String(key)).toString(); }
    void Store(const char* key, const QString& value) { OpenSettingsStore()->setValue(QLatin1String(key), value); }

    // QTemporaryDir deletes its folder when the fixture is destroyed, which is after TearDown.
    QTemporaryDir m_folder;
};

// Half of the values come from the shared module state and half from the WindowSettings argument;
// one WriteSettings call has to store both. The flags are a mix of on and off, so a key written
// from the wrong field is likely to show.
TEST_F(SettingsTest, WritesEveryKeyInItsStoredForm)
{
    ModuleState& m = Module();
    m.PuzzleLevel = 3;
    m.GhostPuzzle = 1;
    m.PiecesFaceUp = 0;
    m.ShowShadow = 2; // any non-zero value is TRUE
    // 0xC0 * 65536 + 0x80 * 256 + 0x40 = 12582912 + 32768 + 64 = 12615744, the decimal number
    // expected below, padded to eleven digits.
    m.TableColor = 0x00C08040;
    WindowSettings window;
    window.Sound = false;
    window.BoxTop = true;
    window.BoxTopZoom = true;
    window.Timer = false;
    window.TotalPieces = 300;
    window.TimeUsed = 3725;
    WriteSettings(window);

    // The test sets nothing for these two keys; a write stores both as TRUE by itself.
    EXPECT_EQ(Stored("FIRSTUSAGE"), "TRUE");
    EXPECT_EQ(Stored("SAVED"), "TRUE");
    // The level is stored with a place for its sign, hence the blank before the 3, while the
    // counts below are padded with zeros: eleven digits for pieces and colour, nine for the time.
    EXPECT_EQ(Stored("PUZZLELEVEL"), " 3");
    EXPECT_EQ(Stored("TOTALPIECES"), "00000000300");
    EXPECT_EQ(Stored("TABLECOLOR"), "00012615744");
    EXPECT_EQ(Stored("SHOWSHADOW"), "TRUE");
    EXPECT_EQ(Stored("GHOSTPUZZLE"), "TRUE");
    EXPECT_EQ(Stored("PIECESFACEUP"), "FALSE");
    EXPECT_EQ(Stored("SOUND"), "FALSE");
    EXPECT_EQ(Stored("BOXTOP"), "TRUE");
    EXPECT_EQ(Stored("BOXTOPZOOM"), "TRUE");
    EXPECT_EQ(Stored("TIMER"), "FALSE");
    EXPECT_EQ(Stored("TIMEUSED"), "000003725");
}

TEST_F(SettingsTest, KeysLiveInTheSectionOfTheLibrary)
{
    WriteSettings(WindowSettings {});
    // Opens the file without going through OpenSettingsStore, so the section shows up as a group
    // in front of the key. A key written outside the group would be found by its bare name.
    QSettings raw(QSettings::IniFormat, QSettings::UserScope, "Quiltmark", "Quiltmark");
    EXPECT_EQ(raw.value("Quilts of the World/SAVED").toString(), "TRUE");
    EXPECT_FALSE(raw.contains("SAVED"));
}

TEST_F(SettingsTest, ReadsBackWhatWasWritten)
{
    ModuleState& m = Module();
    m.PuzzleLevel = 4;
    m.GhostPuzzle = 1;
    m.PiecesFaceUp = 1;
    m.ShowShadow = 0;
    m.TableColor = 0x00FFFFFF;
    // The fields in order are Sound, BoxTop, BoxTopZoom, Timer, TotalPieces and TimeUsed.
    // Reordering the struct would change what this line means without a compile error between
    // fields of the same type.
    WindowSettings window { false, false, true, false, 512, 99 };
    WriteSettings(window);

    // The reset is there to wipe the values just written, so that they can come back from the
    // store alone. The section has to be carried across it, or the read would look under another
    // name and find defaults.
    const QString section = m.SettingsSection;
    ResetModule();
    m.SettingsSection = section;
    // ReadSettings delivers its result in two places: the level, ghost, face-up, shadow and colour
    // values go into the module state, the rest into the returned struct.
    const WindowSettings read = ReadSettings();
    EXPECT_EQ(m.PuzzleLevel, 4);
    EXPECT_EQ(m.GhostPuzzle, 1);
    EXPECT_EQ(m.PiecesFaceUp, 1);
    EXPECT_EQ(m.ShowShadow, 0);
    EXPECT_EQ(m.TableColor, 0x00FFFFFF);
    EXPECT_FALSE(read.Sound);
    EXPECT_FALSE(read.BoxTop);
    EXPECT_TRUE(read.BoxTopZoom);
    EXPECT_FALSE(read.Timer);
    EXPECT_EQ(read.TotalPieces, 512);
    EXPECT_EQ(read.TimeUsed, 99);
}

// The module values are first set to something other than their defaults, because a read that
// skipped missing keys would otherwise pass. Shadow, sound, box top and timer default to on, the
// other flags to off, and the numbers to 0.
TEST_F(SettingsTest, MissingKeysGiveTheDefaults)
{
    ModuleState& m = Module();
    m.PuzzleLevel = 2;
    m.GhostPuzzle = 1;
    m.PiecesFaceUp = 1;
    m.TableColor = 77;
    const WindowSettings read = ReadSettings();
    EXPECT_EQ(m.PuzzleLevel, 0);
    EXPECT_EQ(m.GhostPuzzle, 0);
    EXPECT_EQ(m.PiecesFaceUp, 0);
    EXPECT_EQ(m.ShowShadow, 1);
    EXPECT_EQ(m.TableColor, 0);
    EXPECT_TRUE(read.Sound);
    EXPECT_TRUE(read.BoxTop);
    EXPECT_FALSE(read.BoxTopZoom);
    EXPECT_TRUE(read.Timer);
    EXPECT_EQ(read.TotalPieces, 0);
    EXPECT_EQ(read.TimeUsed, 0);
    EXPECT_EQ(ReadSetting(QStringLiteral("FIRSTUSAGE")), QString());
}

TEST_F(SettingsTest, OnlyTheExactWordsCount)
{
    // Lower-case words are other values: the keys that test for "TRUE" read
    // them as off, those that test for "FALSE" as on.
    for (const char* key : { "GHOSTPUZZLE", "PIECESFACEUP", "BOXTOPZOOM" })
        Store(key, QStringLiteral("true"));
    for (const char* key : { "SHOWSHADOW", "SOUND", "BOXTOP", "TIMER" })
        Store(key, QStringLiteral("false"));
    const WindowSettings read = ReadSettings();
    EXPECT_EQ(Module().GhostPuzzle, 0);
    EXPECT_EQ(Module().PiecesFaceUp, 0);
    EXPECT_FALSE(read.BoxTopZoom);
    EXPECT_EQ(Module().ShowShadow, 1);
    EXPECT_TRUE(read.Sound);
    EXPECT_TRUE(read.BoxTop);
    EXPECT_TRUE(read.Timer);
}

// Levels run from 0 to 4, so 5 is the first one too high and -1 the first too low; a word has no
// number in it and reads as 0. A level out of range becomes 0, not the nearest valid one.
TEST_F(SettingsTest, LevelsOutsideTheRangeReadAndWriteAsEasy)
{
    for (const char* stored : { " 7", "-1", "5", "banana" }) {
        Store("PUZZLELEVEL", QLatin1String(stored));
        // A valid level is put back before each read, so that a 0 left over from the previous
        // round cannot hide a read that changes nothing.
        Module().PuzzleLevel = 3;
        ReadSettings();
        EXPECT_EQ(Module().PuzzleLevel, 0) << stored;
    }
    // The write corrects the module state as well as the stored text, so the running game and the
    // file agree afterwards.
    Module().PuzzleLevel = 9;
    WriteSettings(WindowSettings {});
    EXPECT_EQ(Stored("PUZZLELEVEL"), " 0");
    EXPECT_EQ(Module().PuzzleLevel, 0);
}

TEST_F(SettingsTest, GetAndSaveGoThroughTheMainWindow)
{
    struct Window : SettingsWindow {
        std::optional<WindowSettings> applied;
        // BoxTop is off and both numbers are non-zero, unlike the defaults, so the values applied
        // at the end must have come from the store.
        WindowSettings current { true, false, false, true, 42, 7 };
        void ApplySettings(const WindowSettings& s) override { applied = s; }
        WindowSettings CurrentSettings() const override { return current; }
    } window;
    SaveParameters(window);
    EXPECT_EQ(Stored("TOTALPIECES"), "00000000042");
    EXPECT_EQ(Stored("BOXTOP"), "FALSE");
    GetSettings(window);
    ASSERT_TRUE(window.applied.has_value());
    EXPECT_EQ(window.applied->TotalPieces, 42);
    EXPECT_EQ(window.applied->TimeUsed, 7);
    EXPECT_FALSE(window.applied->BoxTop);
}

struct ParseCase {
    const char* text;
    int32_t value;
};

TEST(LenientNumber, ParsesLikeTheStoredNumbersNeed)
{
    // Leading blanks and one sign are accepted, and reading stops at the first character that does
    // not fit. Fractions round to the nearest whole number with ties going to the even one: 2.5
    // gives 2, 3.5 gives 4. A number too large for 32 bits gives 0 and is not held to the limit.
    const ParseCase cases[] = {
        { "", 0 },
        { " 3", 3 },
        { "   42abc", 42 },
        { "-17", -17 },
        { "+8", 8 },
        { "00000000300", 300 },
        { "abc", 0 },
        { "-", 0 },
        { "2.5", 2 },
        { "3.5", 4 },
        { "2.51", 3 },
        { "7.49", 7 },
        { "12 34", 12 },
        { "2147483647", 2147483647 },
        { "2147483648", 0 },
        { "99999999999999999999", 0 },
        { "-2147483648", -2147483647 - 1 },
    };
    // The text is printed in quotes so that a failing case with leading blanks can be told from
    // one without.
    for (const ParseCase& c : cases)
        EXPECT_EQ(ParseLenientNumber(QLatin1String(c.text)), c.value) << '"' << c.text << '"';
}

TEST(StoredForms, NumbersKeepTheirWidthAndSign)
{
    // A number that is not negative gets a blank where the minus sign would stand, so 0 and -3
    // both take two characters.
    EXPECT_EQ(FormatSignedDecimal(0), " 0");
    EXPECT_EQ(FormatSignedDecimal(-3), "-3");
    EXPECT_EQ(FormatZeroPadded(0, 9), "000000000");
    EXPECT_EQ(FormatZeroPadded(16777215, 11), "00016777215");
    // The width counts digits and not the sign: -5 at width 11 gives a minus and eleven digits,
    // twelve characters in all. A number longer than the width is written in full, as the thirteen
    // digits at width 9 show.
    EXPECT_EQ(FormatZeroPadded(-5, 11), "-00000000005");
    EXPECT_EQ(FormatZeroPadded(1234567890123, 9), "1234567890123");
}

// --- Error report and guard -----------------------------------------------------

class ErrorTest : public ::testing::Test {
protected:
    // Replaces the message box and the program's end for the whole process, so reports are
    // recorded and an abort is counted while the test runs on. Both handlers capture this fixture,
    // so TearDown must put the previous ones back before it is destroyed.
    void SetUp() override
    {
        test::TestApp();
        m_previous = SetMessageBoxHandler([this](const MessageRequest& request) {
            m_requests.push_back(request);
            return m_answers.empty() ? MessageAnswer::Ignore : Next();
        });
        m_previousEnd = SetProgramEnd([this] { ++m_ends; });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(m_previous);
        SetProgramEnd(m_previousEnd);
    }
    // Takes the answers in the order a test listed them. The list must not be empty; the handler
    // checks that first and answers Ignore once the list has run out.
    MessageAnswer Next()
    {
        const MessageAnswer a = m_answers.front();
        m_answers.erase(m_answers.begin());
        return a;
    }

    std::vector<MessageRequest> m_requests;
    std::vector<MessageAnswer> m_answers;
    int m_ends = 0;
    MessageBoxHandler m_previous;
    ProgramEnd m_previousEnd;
};

// The comparison is character for character, including the blanks before the colons. The arguments
// come as description, number, procedure and module, while the text names the module before the
// procedure.
TEST_F(ErrorTest, ReportShowsTheExactText)
{
    const int16_t answer =
        ErrorReport(QStringLiteral("Division by zero"), 11, QStringLiteral("TimerMode"), QStringLiteral("frmPuzzle"));
    ASSERT_EQ(m_requests.size(), 1u);
    const MessageRequest& r = m_requests[0];
    EXPECT_EQ(r.text,
              "An unexpected error has occured.\n"
              "Contact Harrowgate Technical Support\n"
              "for assistance if the problem persists.\n"
              "\n"
              "Division by zero\n"
              "\n"
              "Error    : 11\n"
              "Module: frmPuzzle\n"
              "Sub     : TimerMode\n"
              "\n");
    EXPECT_EQ(r.caption, "Quiltmark");
    EXPECT_EQ(r.buttons, MessageButtons::AbortRetryIgnore);
    EXPECT_EQ(r.icon, MessageIcon::Warning);
    ASSERT_TRUE(r.defaultAnswer.has_value());
    EXPECT_EQ(*r.defaultAnswer, MessageAnswer::Ignore);
    EXPECT_EQ(answer, kIgnore);
}

// The results 3, 4 and 5 are the Win32 message box codes for Abort, Retry and Ignore.
TEST_F(ErrorTest, ReportAnswersTheButton)
{
    m_answers = { MessageAnswer::Abort, MessageAnswer::Retry, MessageAnswer::Ignore };
    EXPECT_EQ(ErrorReport("x", 5, "a", "b"), 3);
    EXPECT_EQ(ErrorReport("x", 5, "a", "b"), 4);
    EXPECT_EQ(ErrorReport("x", 5, "a", "b"), 5);
}

// Error 52 is answered as if the player had pressed Ignore, but no request may reach the message
// box handler.
TEST_F(ErrorTest, BadFileNameIsIgnoredWithoutABox)
{
    EXPECT_EQ(ErrorReport(QStringLiteral("Bad file name or number"), 52, "a", "b"), kIgnore);
    EXPECT_TRUE(m_requests.empty());
}

TEST_F(ErrorTest, RetryRunsTheBodyAgain)
{
    m_answers = { MessageAnswer::Retry, MessageAnswer::Retry };
    int runs = 0;
    // The counter goes up before the test, so runs 1 and 2 throw and run 3 completes. That makes
    // two reports, one for each Retry in the list.
    const bool completed = RunGuarded("mnuHintsItem_Click", "frmPuzzle", [&] {
        if (++runs < 3)
            throw GameError(kErrOverflow, QStringLiteral("Overflow"));
    });
    EXPECT_TRUE(completed);
    EXPECT_EQ(runs, 3);
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_NE(m_requests[0].text.find("Overflow\n\nError    : 6\nModule: frmPuzzle\nSub     : mnuHintsItem_Click"),
              std::string::npos);
    EXPECT_EQ(m_ends, 0);
}

// No answer is listed, so the handler says Ignore. The guard then returns false without running
// the body again, and whatever followed the throw in the body stays undone. An ordinary standard
// exception is reported just as a GameError is.
TEST_F(ErrorTest, IgnoreGoesOnAfterTheBody)
{
    int after = 0;
    const bool completed = RunGuarded("Form_Load", "frmPuzzle", [&] {
        throw std::runtime_error("broken");
        ++after;
    });
    EXPECT_FALSE(completed);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_ends, 0);
}

TEST_F(ErrorTest, AbortEndsTheProgram)
{
    m_answers = { MessageAnswer::Abort };
    // An allocation failure carries no number of its own; the guard reports it as error 7. The
    // replaced program end returns, which lets the test go on and count it.
    RunGuarded("Form_Load", "frmPuzzle", [] { throw std::bad_alloc(); });
    EXPECT_EQ(m_ends, 1);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_NE(m_requests[0].text.find("Out of memory\n\nError    : 7\n"), std::string::npos);
}

// --- Colours ------------------------------------------------------------------------

struct ColourCase {
    int32_t in;
    int32_t out;
};

// Red is the lowest byte of the input but the highest five bits of the result: 0x0000FF gives 31 *
// 1024 = 31744. Each channel is scaled by 31 / 255 and rounded, not shifted; a shift by three bits
// would turn 7 into 0, where 1 is expected.
TEST(Colours, RgbTo555)
{
    const ColourCase cases[] = {
        { 0x000000, 0 },
        { 0xFFFFFF, 32767 },
        { 0x0000FF, 31744 },
        { 0xFF0000, 31 },
        { 0x00FF00, 992 },
        { 0x080808, 1057 },          // 8 * 31 / 255 = 0.97 -> 1
        { 0x070707, 1057 },          // 7 * 31 / 255 = 0.85 -> 1
        { 0x040404, 0 },             // 4 * 31 / 255 = 0.49 -> 0
        { 0x7F7F7F, 15855 },         // 127 * 31 / 255 = 15.44 -> 15
        { 0x808080, 16912 },         // 128 * 31 / 255 = 15.56 -> 16
        { int32_t(0xFF000000u), 0 }, // bits above the colour take no part
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(RGBto555(c.in), c.out) << std::hex << c.in;
}

TEST(Colours, MakeRgb555RoundsEachChannel)
{
    EXPECT_EQ(MakeRGB555(255, 255, 255), 32767);
    EXPECT_EQ(MakeRGB555(255, 0, 0), 31 * 1024);
    EXPECT_EQ(MakeRGB555(0, 0, 255), 31);
    EXPECT_EQ(MakeRGB555(0, 4, 5), 0 * 32 + 1);  // 4 -> 0.486 -> 0, 5 -> 0.608 -> 1
    EXPECT_EQ(MakeRGB555(-20, 300, 0), 31 * 32); // out-of-range channels are held to a byte
}

// The way back: each five-bit channel is scaled by 255 / 31 and rounded, and red and blue change
// places again. For -1 all the low fifteen bits are set, so it reads as white.
TEST(Colours, Five55ToRgb)
{
    const ColourCase cases[] = {
        { 0, 0 },
        { 32767, 16777215 },
        { 16, 132 << 16 },         // 16 * 255 / 31 = 131.6 rounds up, blue
        { 31744, 255 },            // red
        { 31, 255 << 16 },         // blue
        { 1 << 5, 8 << 8 },        // 255 / 31 = 8.23 -> 8, green
        { 15 * 1024, 123 },        // 15 * 255 / 31 = 123.39 -> 123
        { 32768 + 31, 255 << 16 }, // bits above 15 take no part
        { -1, 16777215 },
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(Five55toRGB(c.in), c.out) << c.in;
}

// Scaling up is off by at most half a step of 255, which is about 0.06 of a five-bit step on the
// way back, so rounding recovers the channel. The stride 97 is 3 * 32 + 1: blue moves by one and
// green by three or more each time, which mixes the channels.
TEST(Colours, FiveBitColoursSurviveTheRoundTrip)
{
    for (int32_t v = 0; v <= 32767; v += 97)
        EXPECT_EQ(RGBto555(Five55toRGB(v)), v) << v;
}

// --- Strings and numbers ---------------------------------------------------------------

struct FieldCase {
    const char* text;
    // Fields are counted from 1; zero and negative numbers name no field.
    int n;
    const char* separator;
    const char* field;
};

// A field that does not exist gives an empty string, the same as one that is there but empty. The
// separator counts as a whole, so the lone backtick in the one, two, three case splits nothing. An
// empty separator leaves the text as a single field.
TEST(StringFieldTest, FindsTheField)
{
    const FieldCase cases[] = {
        { "a,b,c", 2, ",", "b" },
        { "a,b,c", 1, ",", "a" },
        { "a,b,c", 3, ",", "c" },
        { "a,b,c", 4, ",", "" },
        { "abc", 1, ",", "abc" },
        { "abc", 2, ",", "" },
        { "", 1, ",", "" },
        { "a,,c", 2, ",", "" },
        { "a,,c", 3, ",", "c" },
        { "a,b,", 3, ",", "" },
        { "Title`~Subtitle`~Place`~Year`~Note", 5, "`~", "Note" },
        { "Title`~Subtitle`~Place", 2, "`~", "Subtitle" },
        { "one`two`~three", 2, "`~", "three" },
        { "aXbxc", 2, "x", "c" }, // the search is case-sensitive
        { "a,b", 0, ",", "" },
        { "a,b", -1, ",", "" },
        { "a,b", 1, "", "a,b" },
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(StringField(QString::fromUtf8(c.text), c.n, QString::fromUtf8(c.separator)),
                  QString::fromUtf8(c.field))
            << c.text << " field " << c.n;
}

// The fixed seed makes each run draw the same numbers. With five possible values, 2000 draws leave
// practically no chance of missing an end, so both bounds must be reachable. Rnd includes 0 but
// not 1.
TEST(RandomNumbers, StayWithinTheBoundsAndReachBoth)
{
    Randomize(1234);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int32_t r = GetRandomNumber(3, 7);
        ASSERT_GE(r, 3);
        ASSERT_LE(r, 7);
        sawLow = sawLow || r == 3;
        sawHigh = sawHigh || r == 7;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    for (int i = 0; i < 1000; ++i) {
        const double x = Rnd();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
}

// Two draws are compared, not one, so that the generator's state after the first draw is checked
// as well.
TEST(RandomNumbers, TheSameSeedGivesTheSameSequence)
{
    Randomize(99);
    const int32_t a = GetRandomNumber(0, 1000000);
    const int32_t b = GetRandomNumber(0, 1000000);
    Randomize(99);
    EXPECT_EQ(GetRandomNumber(0, 1000000), a);
    EXPECT_EQ(GetRandomNumber(0, 1000000), b);
}

TEST(MinMax, FirstOneWinsATie)
{
    // Both comparisons look at the key alone, so elements with equal keys tie and the id tells
    // which of them was returned.
    struct Keyed {
        int key;
        int id;
        bool operator<(const Keyed& o) const { return key < o.key; }
        bool operator>(const Keyed& o) const { return key > o.key; }
    };
    // Keys 2, 1, 1, 3: the ones at positions 1 and 2 tie for the smallest, and the earlier one is
    // expected.
    EXPECT_EQ(Minimum({ Keyed { 2, 0 }, Keyed { 1, 1 }, Keyed { 1, 2 }, Keyed { 3, 3 } }).id, 1);
    EXPECT_EQ(Maximum({ Keyed { 2, 0 }, Keyed { 3, 1 }, Keyed { 3, 2 }, Keyed { 1, 3 } }).id, 1);
    EXPECT_EQ(Minimum({ 5 }), 5);
    // With all values negative, a search that started from 0 would answer 0.
    EXPECT_EQ(Maximum({ -4, -9, -2 }), -2);
}

// --- Display class, folders, windows ----------------------------------------------------

TEST(DisplayClass, PaletteTypesAreNotHighColour)
{
    // CheckStatus answers whether the class of display changed, not which class it is. The state
    // goes palette, high colour at 2, unchanged at 6 and 4, palette at 1, unchanged at 0, so the
    // order of these calls matters. The last reset keeps the result from later tests.
    ResetModule();
    EXPECT_TRUE(CheckStatus(2)); // starts as palette: the first high-colour check is a change
    EXPECT_TRUE(Module().HighColour);
    EXPECT_FALSE(CheckStatus(6));
    EXPECT_FALSE(CheckStatus(4));
    EXPECT_TRUE(CheckStatus(1));
    EXPECT_FALSE(Module().HighColour);
    EXPECT_FALSE(CheckStatus(0));
    ResetModule();
}

TEST(Folders, EndInASeparator)
{
    test::TestApp();
    EXPECT_TRUE(sGetWindowsDirectory().endsWith('/'));
    EXPECT_TRUE(sGetTempDirectory().endsWith('/'));
}

// A twip is 1/1440 of an inch. At 96 dots per inch 100 pixels make 1500 twips and 7 make 105.
// Width and height use their own resolution, since the two can differ.
TEST(Twips, FollowTheScreensLogicalResolution)
{
    test::TestApp();
    const double dpiX = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    const double dpiY = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    EXPECT_EQ(PixelsToTwipsX(100), std::lround(100 * 1440.0 / dpiX));
    EXPECT_EQ(PixelsToTwipsY(7), std::lround(7 * 1440.0 / dpiY));
    EXPECT_EQ(PixelsToTwipsX(0), 0);
}

TEST(Windows, CenterFormCentresTheFrame)
{
    test::TestApp();
    QWidget window;
    window.resize(300, 200);
    // The window is shown first because its frame, with title bar and borders, is known only once
    // it is on the screen. The position is measured against the full screen geometry, not the area
    // left free by panels.
    window.show();
    CenterForm(window);
    const QRect screen = window.screen()->geometry();
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(frame.left() - screen.left(), (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top() - screen.top(), (screen.height() - frame.height()) / 2);
}

// Changing the flags of a shown Qt window hides it, and it may come back elsewhere. The test
// therefore checks that the window is visible again with the geometry it had before.
TEST(Windows, SetTopMostKeepsPlaceAndSize)
{
    test::TestApp();
    QWidget window;
    window.setGeometry(40, 50, 120, 90);
    window.show();
    const QRect before = window.geometry();
    SetTopMost(window);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);
}

struct SpeedCase {
    const char* name;
    std::vector<int64_t> rounds; // milliseconds each of the six rounds took
    int32_t answer;
};

class MeasureSpeedTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(MeasureSpeedTest, AnswersTheAverageOfSixRoundsRounded)
{
    // The clock moves on by a round's time between its readings before and
    // after the round, and by 1000 between rounds, which must not count.
    std::vector<int64_t> readings;
    // For a first round of 22 the readings are 7000 and 7022, and the next round starts at 8022. A
    // measurement that took in the gaps would come out about 1000 too high for each gap counted.
    int64_t now = 7000;
    for (int64_t round : GetParam().rounds) {
        readings.push_back(now);
        readings.push_back(now + round);
        now += round + 1000;
    }
    size_t read = 0;
    // Once the prepared readings are used up the clock stands still at the last time, so the
    // vector is not read past its end.
    const int32_t answer = MeasureSpeed([&] { return read < readings.size() ? readings[read++] : now; });
    EXPECT_EQ(answer, GetParam().answer);
    EXPECT_EQ(read, 12u); // before and after each of six rounds
}

// Halves round up here, unlike in ParseLenientNumber: 3 / 6 = 0.5 gives 1, 129 / 6 = 21.5 gives 22
// and 135 / 6 = 22.5 gives 23, where rounding to even would give 22. The slow machine's sum is
// 142, and 142 / 6 = 23.67 gives 24.
INSTANTIATE_TEST_SUITE_P(Rounds, MeasureSpeedTest,
                         ::testing::Values(SpeedCase { "AllUnderATick", { 0, 0, 0, 0, 0, 0 }, 0 },
                                           SpeedCase { "OneThirdDown", { 0, 1, 0, 0, 1, 0 }, 0 },
                                           SpeedCase { "AHalfUp", { 1, 0, 1, 0, 1, 0 }, 1 },
                                           SpeedCase { "SlowMachine", { 22, 25, 24, 23, 25, 23 }, 24 },
                                           SpeedCase { "TwentyOneAndAHalfUp", { 21, 22, 21, 22, 21, 22 }, 22 },
                                           SpeedCase { "OneLongRound", { 3, 3, 3, 3, 3, 120 }, 23 }),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

// The real clock cannot promise a figure, so the bounds are wide: not negative and under a second
// for a round on average.
TEST(Speed, MeasureSpeedOnTheSteadyClockAnswersAnAverage)
{
    const int32_t ms = MeasureSpeed();
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 1000);
}

// Each step removes one reason for silence, so the order counts: no item bound, then an item left
// unchecked, then a checked item with the file missing. The action must be checkable, or
// setChecked would have no effect.
TEST(Sounds, SilentWithoutACheckedSoundsItemOrFile)
{
    test::TestApp();
    ResetModule();
    Module().WavesFolder = QStringLiteral("/nonexistent/WAVES/");
    EXPECT_FALSE(PlayWave(QStringLiteral("Stop.wav"), WaveMode::Async)); // no Sounds item
    QAction sounds;
    sounds.setCheckable(true);
    BindSoundsItem(sounds);
    EXPECT_FALSE(PlayWave(QStringLiteral("Stop.wav"), WaveMode::Wait)); // unchecked
    sounds.setChecked(true);
    EXPECT_FALSE(PlayWave(QStringLiteral("Stop.wav"), WaveMode::Wait)); // no such file
    ResetModule();
}

// The game's files are in its own folder (the build's dist/) or, installed,
// in the data folder beside its private folder: lib/quiltmark/ and
// share/quiltmark/ under one prefix.
struct FilesFolderCase {
    const char* name;
    bool libraryBesideProgram;
    bool libraryInDataFolder;
    const char* expected; // "program" or "data"
};

class GameFilesFolderTest : public ::testing::TestWithParam<FilesFolderCase> {};

TEST_P(GameFilesFolderTest, PrefersTheProgramsFolderThenTheInstalledDataFolder)
{
    const FilesFolderCase& c = GetParam();
    QTemporaryDir prefix;
    const QString program = prefix.path() + QStringLiteral("/lib/quiltmark");
    const QString data = prefix.path() + QStringLiteral("/share/quiltmark");
    // Both folders exist in each case, so the choice can depend on nothing but where the library
    // file lies.
    ASSERT_TRUE(QDir().mkpath(program) && QDir().mkpath(data));
    for (const auto& [holds, folder] :
         { std::pair { c.libraryBesideProgram, program }, { c.libraryInDataFolder, data } }) {
        QFile library(folder + QStringLiteral("/Quiltmark.MCO"));
        // Opening for writing creates an empty file, which is enough to be found. When the case
        // wants no file the condition ends at its first half and nothing is created.
        ASSERT_TRUE(!holds || library.open(QIODevice::WriteOnly));
    }
    // The data folder is given relative to the program's: two levels up from lib/quiltmark is the
    // prefix, and share/quiltmark lies below that. The string_view makes the comparison go by
    // characters; two plain pointers would be compared by address.
    EXPECT_EQ(GameFilesFolder(program, QStringLiteral("../../share/quiltmark")),
              std::string_view(c.expected) == "data" ? data : program);
}

// The program's own folder wins when both hold the library, and it is also the answer when neither
// does.
INSTANTIATE_TEST_SUITE_P(
    Folders, GameFilesFolderTest,
    ::testing::Values(FilesFolderCase { "Dist", true, false, "program" },
                      FilesFolderCase { "BothPreferTheProgramsOwn", true, true, "program" },
                      FilesFolderCase { "Installed", false, true, "data" },
                      FilesFolderCase { "NeitherNamesTheProgramsFolder", false, false, "program" }),
    [](const ::testing::TestParamInfo<FilesFolderCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qm::game

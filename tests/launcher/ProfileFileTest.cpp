/*
 * Checks how ProfileFile reads INI text, through two tables of cases and three single tests. Each
 * table row becomes a test of its own that parses text held in memory and looks up one key; only
 * the two tests of Load go through the file system. A lookup has no error result: an absent string
 * reads as empty and an absent number as the caller's default. A file that can't be used is turned
 * away earlier, when Load gives no profile at all.
 */
#include "launcher/ProfileFile.h"
#include "QtPrinters.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using qm::ProfileFile;

// One lookup. bufferSize counts the place of a terminating null as well, so at most bufferSize - 1
// characters come back. contents is read up to its first null byte, so a row can't hold one.
struct StringCase {
    const char* name;
    const char* contents;
    const char* section;
    const char* key;
    int bufferSize;
    const char* expected;
};

class ProfileString : public testing::TestWithParam<StringCase> {};

TEST_P(ProfileString, ReadsLikeTheProfileStringReader)
{
    const StringCase& c = GetParam();
    const ProfileFile profile = ProfileFile::Parse(QByteArray(c.contents));
    // toStdString gives UTF-8, so expected is written as UTF-8 bytes too: the two bytes C3 A9 go
    // in and must come out unchanged.
    EXPECT_EQ(profile.String(QString::fromUtf8(c.section), QString::fromUtf8(c.key), c.bufferSize).toStdString(),
              c.expected);
}

// Quotes go only as a matching pair at both ends: " spaced " in quotes keeps its inner blanks,
// while a value that opens with a double and ends with a single quote stays whole. In
// CutToTheBuffer a size of 5 leaves four characters of abcdefgh.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileString,
    testing::Values(
        StringCase { "Plain", "[Application]\nProgramName=QmPhoto\n", "Application", "ProgramName", 261, "QmPhoto" },
        StringCase { "SectionAndKeyIgnoreCase", "[application]\nPROGRAMNAME=QmPhoto\n", "Application", "ProgramName",
                     261, "QmPhoto" },
        StringCase { "BlanksAroundEverything", "  [ Application ]  \r\n  WinText  =  Quilt mark  \r\n", "Application",
                     "WinText", 260, "Quilt mark" },
        StringCase { "OnePairOfQuotesRemoved", "[Application]\nWinText=\" spaced \"\n", "Application", "WinText", 260,
                     " spaced " },
        StringCase { "SingleQuotes", "[Application]\nWinText='a'\n", "Application", "WinText", 260, "a" },
        StringCase { "UnmatchedQuoteKept", "[Application]\nWinText=\"a'\n", "Application", "WinText", 260, "\"a'" },
        StringCase { "NothingSpecialInsideAValue", "[Application]\nProgramName=a;b\\c%d,e\n", "Application",
                     "ProgramName", 261, "a;b\\c%d,e" },
        StringCase { "FirstKeyWins", "[Application]\nWinClass=first\nWinClass=second\n", "Application", "WinClass", 260,
                     "first" },
        StringCase { "FirstSectionOfANameWins", "[Application]\nWinClass=first\n[Application]\nWinClass=second\n",
                     "Application", "WinClass", 260, "first" },
        StringCase { "KeyOfAnotherSectionIgnored", "[Other]\nWinClass=no\n[Application]\nWinText=x\n", "Application",
                     "WinClass", 260, "" },
        StringCase { "KeyBeforeAnySectionIgnored", "WinClass=no\n[Application]\n", "Application", "WinClass", 260, "" },
        StringCase { "CommentLinesIgnored", "[Application]\n;WinClass=no\n# not a key either\n", "Application",
                     "WinClass", 260, "" },
        StringCase { "SemicolonKeyIsNotTheKey", "[Application]\n;WinClass=no\nWinClass=yes\n", "Application",
                     "WinClass", 260, "yes" },
        StringCase { "EmptyValue", "[Application]\nWinText=\n", "Application", "WinText", 260, "" },
        StringCase { "CutToTheBuffer", "[Application]\nWinText=abcdefgh\n", "Application", "WinText", 5, "abcd" },
        StringCase { "ByteOrderMarkSkipped", "\xEF\xBB\xBF[Application]\nWinText=x\n", "Application", "WinText", 260,
                     "x" },
        StringCase { "UnclosedSectionHasNoKeys", "[Application\nWinText=x\n", "Application", "WinText", 260, "" },
        StringCase { "Utf8Value", "[Application]\nWinText=Quilt\xC3\xA9\n", "Application", "WinText", 260,
                     "Quilt\xC3\xA9" }),
    [](const testing::TestParamInfo<StringCase>& info) { return info.param.name; });

// A null value and an empty one are different cases: the first gives the default of 65535, the
// second 0.
struct IntegerCase {
    const char* name;
    const char* value; // nullptr: key absent
    int expected;
};

class ProfileInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(ProfileInteger, ReadsTheLeadingNumber)
{
    const IntegerCase& c = GetParam();
    QByteArray contents = "[Application]\n";
    // Without a value the section stays empty, while "" still writes the line "SplashOffTime=".
    if (c.value)
        contents += QByteArray("SplashOffTime=") + c.value + "\n";
    EXPECT_EQ(ProfileFile::Parse(contents).Integer("Application", "SplashOffTime", 65535), c.expected);
}

// Reading stops at the first character that is no digit, so 1500ms gives 1500. Too large a number
// stops at the greatest 32-bit int instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileInteger,
    testing::Values(IntegerCase { "AbsentGivesDefault", nullptr, 65535 }, IntegerCase { "Plain", "2500", 2500 },
                    IntegerCase { "Zero", "0", 0 }, IntegerCase { "TrailingTextIgnored", "1500ms", 1500 },
                    IntegerCase { "NoNumberGivesZero", "soon", 0 }, IntegerCase { "EmptyGivesZero", "", 0 },
                    IntegerCase { "Negative", "-20", -20 }, IntegerCase { "Quoted", "\"300\"", 300 },
                    IntegerCase { "HugeSaturates", "99999999999999999999", 2147483647 }),
    [](const testing::TestParamInfo<IntegerCase>& info) { return info.param.name; });

TEST(ProfileFileLoad, MissingFileIsNotAProfile)
{
    EXPECT_FALSE(ProfileFile::Load("/nonexistent/launcher.ini").has_value());
}

TEST(ProfileFileLoad, OversizedFileIsRefused)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("big.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Application]\nWinText=x\n");
    // The 24 bytes already written put the file over the limit. They are a valid profile, so only
    // the size can be the reason for the refusal.
    file.write(QByteArray(ProfileFile::kMaxFileSize, 'a'));
    // Closing flushes what is still buffered, so that Load sees the full size.
    file.close();
    EXPECT_FALSE(ProfileFile::Load(file.fileName()).has_value());
}

TEST(ProfileFileLoad, BinaryGarbageReadsAsNoKeys)
{
    QByteArray garbage;
    // 131 is odd, so the pattern runs through all 256 byte values before it repeats, 16 times in
    // 4096 bytes.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 131 + 7) & 0xFF));
    garbage.append("\n[Application\x00]\n=\n==\n[]\n");
    const ProfileFile profile = ProfileFile::Parse(garbage);
    EXPECT_EQ(profile.String("Application", "ProgramName", 261), "");
    // The default is 7 and not 0, because a key that is present without a number reads as 0.
    EXPECT_EQ(profile.Integer("Application", "MegRequired", 7), 7);
}

} // namespace

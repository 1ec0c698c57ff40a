// The game's arguments: the start-up program's splash handle, MEDIAPATH and
// its folder, and photos, as the system hands them over (names with blanks,
// quotes and letters beyond ASCII stay whole; a photo may begin with "/").
#include "game/session/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace qm::game {
namespace {

// One row of the table: the words handed to ParseArguments and what it must make of them. The name
// becomes the suffix of the test's name, so it must be unique and made of letters and digits.
struct ArgumentCase {
    const char* name;
    QStringList arguments; // "@" stands for the folder of the test's files
    QString mediaPath;
    // Empty when no word could be a handle; 0 when a slash word was seen that is neither a handle
    // nor an existing file, as with "/zz".
    std::optional<uint32_t> splash;
    QStringList photos; // without the folder
};

// Each case gets a fresh folder of its own, deleted with the fixture.
class Arguments : public ::testing::TestWithParam<ArgumentCase> {
protected:
    void SetUp() override
    {
        // Opening for writing creates each file, and the temporary QFile closes it at once. They
        // stay empty, since the cases need only their existence: "@/1a2b" counts as a photo
        // because that file is there.
        for (const char* file :
             { "beach.jpg", "my holiday.jpg", "say \"cheese\" 'now'.png", "Ünïcödé 写真.png", "1a2b" })
            QFile(m_dir.filePath(QString::fromUtf8(file))).open(QIODevice::WriteOnly);
    }
    // Puts the folder's path in place of every "@". It works on a copy because replace() changes
    // the string itself.
    QString In(const QString& word) const
    {
        QString path = word;
        return path.replace(QLatin1String("@"), m_dir.path());
    }
    QTemporaryDir m_dir;
};

TEST_P(Arguments, ParseIntoMediaPathSplashAndPhotos)
{
    const ArgumentCase& c = GetParam();
    QStringList arguments;
    for (const QString& word : c.arguments)
        arguments.append(In(word));
    const CommandLine parsed = ParseArguments(arguments);
    EXPECT_EQ(parsed.mediaPath, In(c.mediaPath));
    // Compares optionals, so a missing handle and a handle of 0 are told apart.
    EXPECT_EQ(parsed.splashWindow, c.splash);
    QStringList photos;
    for (const QString& photo : c.photos)
        photos.append(m_dir.filePath(photo));
    // Order and number count too: of three photos given, the first two must remain, in the order
    // given.
    EXPECT_EQ(parsed.photos, photos);
}

// In the last case "MEDIAPATH" takes the next word as its folder, "/1A" gives 0x1a, and the
// remaining path is the photo.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    ::testing::Values(
        ArgumentCase { "Nothing", {}, {}, std::nullopt, {} },
        ArgumentCase { "SplashHandle", { "/1a2b3c4d" }, {}, 0x1a2b3c4du, {} },
        ArgumentCase { "SplashHandleUpperCase", { "/00C0FFEE" }, {}, 0x00C0FFEEu, {} },
        ArgumentCase { "SlashWordThatIsNoHandleNorFile", { "/zz" }, {}, 0u, {} },
        ArgumentCase {
            "MediaPathKeepsItsCase", { "mediapath", "/srv/Media/Quilts" }, "/srv/Media/Quilts", std::nullopt, {} },
        ArgumentCase { "PhotoByAbsolutePath", { "@/beach.jpg" }, {}, std::nullopt, { "beach.jpg" } },
        ArgumentCase { "HexNamedFileIsAPhoto", { "@/1a2b" }, {}, std::nullopt, { "1a2b" } },
        ArgumentCase { "NameWithBlanks", { "@/my holiday.jpg" }, {}, std::nullopt, { "my holiday.jpg" } },
        ArgumentCase {
            "NameWithQuotes", { "@/say \"cheese\" 'now'.png" }, {}, std::nullopt, { "say \"cheese\" 'now'.png" } },
        ArgumentCase { "NameBeyondAscii",
                       { QString::fromUtf8("@/Ünïcödé 写真.png") },
                       {},
                       std::nullopt,
                       { QString::fromUtf8("Ünïcödé 写真.png") } },
        ArgumentCase { "FrontAndBackAfterTheSplash",
                       { "/0000abcd", "@/beach.jpg", "@/my holiday.jpg" },
                       {},
                       0xabcdu,
                       { "beach.jpg", "my holiday.jpg" } },
        ArgumentCase { "AThirdPhotoIsLeftOut",
                       { "@/beach.jpg", "@/1a2b", "@/my holiday.jpg" },
                       {},
                       std::nullopt,
                       { "beach.jpg", "1a2b" } },
        // A slash word that names no file keeps its old meaning: no splash handle.
        ArgumentCase { "MissingFileIsNoPhoto", { "@/gone.jpg", "other" }, {}, 0u, {} },
        ArgumentCase { "EverythingTogether", { "MEDIAPATH", "@", "/1A", "@/beach.jpg" }, "@", 0x1au, { "beach.jpg" } }),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

// Runs of blanks, also at either end, yield no empty words, and each word keeps its case and
// slashes.
TEST(CommandLineText, IsSplitIntoWordsAtBlanks)
{
    EXPECT_EQ(WordsOf("  /00C0FFEE  mediapath /srv/Media  other "),
              (QStringList { "/00C0FFEE", "mediapath", "/srv/Media", "other" }));
}

// Blanks around the name are ignored, but the whole word must match: " HUGE " is Huge, while
// "huge2" and an empty name give no size.
TEST(PuzzleSizeOption, NamesTheThreeSizesInAnyCase)
{
    const std::vector<std::pair<QString, std::optional<PuzzleSize>>> cases {
        { "standard", PuzzleSize::Standard }, { "Large", PuzzleSize::Large }, { " HUGE ", PuzzleSize::Huge },
        { "medium", std::nullopt },           { "", std::nullopt },           { "huge2", std::nullopt },
    };
    for (const auto& [name, size] : cases)
        EXPECT_EQ(PuzzleSizeNamed(name), size) << name.toStdString();
}

} // namespace
} // namespace qm::game

// The options both programs take: --help, --version and the photo options,
// with the design's words ("/Debug", "MEDIAPATH", the splash handle, photos)
// left to the programs' own reading.
#include "platform/port/ProgramOptions.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Outcome = ProgramOptions::Outcome;

// The last text of each word is its piece of the usage line. The pieces are joined with blanks, so
// the brackets of "[front" and "[back]]" balance only together: [/Debug] [front [back]].
const ProgramDescription kProgram {
    "quiltmark",
    "9.8.7",
    "Jigsaw puzzles.",
    { { "/Debug", "A trace.", "[/Debug]" }, { "front", "The front.", "[front" }, { "back", "The back.", "[back]]" } }
};

// Every member has a default, so that a case names only what it is about.
struct OptionCase {
    // Designated initialisers must follow the order of declaration, so moving a member here means
    // reordering the rows that name it.
    const char* name = "";
    QStringList arguments {}; // "@" stands for the folder of the test's files
    // A row that names no outcome expects a normal run, and so has its words and photo options
    // checked as well.
    Outcome outcome = Outcome::Run;
    QStringList words {}; // for Run
    // No value means that --pieces was not given, which is different from any number.
    std::optional<int> pieces {};
    QString size {};
    QString back {};    // without the folder
    // An empty text is contained in every text, so rows without a message pass that check.
    QString message {}; // a part of the answer's text
    UnknownOptions unknown = UnknownOptions::Refuse;
};

// Gives each test a fresh folder with one file in it, back.jpg, for the rows whose --back must
// name a file that exists. googletest makes a new fixture object for each test, and the folder is
// deleted with it.
class Options : public testing::TestWithParam<OptionCase> {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no row is judged without its
        // folder.
        ASSERT_TRUE(m_dir.isValid());
        // The temporary QFile closes at the end of the statement and leaves an empty file. That is
        // enough, since the Back row expects it to be accepted without any picture data.
        QFile(m_dir.filePath("back.jpg")).open(QIODevice::WriteOnly);
    }
    QString Folder() const { return QDir(m_dir.path()).absolutePath(); }
    QStringList Expanded(const QStringList& words) const
    {
        QStringList expanded;
        // replace changes the string in place, so it works on a copy and leaves the shared row as
        // it was. "@/back.jpg" becomes the folder's absolute path followed by /back.jpg.
        for (const QString& word : words)
            expanded << QString(word).replace(QLatin1Char('@'), Folder());
        return expanded;
    }
    QTemporaryDir m_dir;
};

TEST_P(Options, AreReadBesideTheDesignsWords)
{
    const OptionCase& c = GetParam();
    const ProgramOptions read = ReadProgramOptions(Expanded(c.arguments), kProgram, c.unknown);
    EXPECT_EQ(read.outcome, c.outcome) << read.text.toStdString();
    EXPECT_TRUE(read.text.contains(c.message)) << read.text.toStdString();
    // Help, Version and Refused are judged by their text alone; the fields below are checked only
    // for a run.
    if (c.outcome != Outcome::Run)
        return;
    // The expected words are expanded as well, so that both sides name the same folder.
    EXPECT_EQ(read.words, Expanded(c.words));
    EXPECT_EQ(read.photos.pieces, c.pieces);
    EXPECT_EQ(read.photos.size, c.size);
    // A row without a back expects an empty path, not the folder with a bare slash after it.
    EXPECT_EQ(read.photos.back, c.back.isEmpty() ? QString() : Folder() + "/" + c.back);
}

// The limits are tested from both sides: 12 and 1999 are taken, 11 and 2000 refused. "-50" counts
// as the value of --pieces, not as another option, and "Huge" comes back in lower case. Help wins
// over an unknown option beside it. With LetThrough an unknown option is dropped but its value
// stays: "-platform offscreen --pieces 40" leaves the word "offscreen" and 40 pieces. A bad value
// of a known option is refused even then.
INSTANTIATE_TEST_SUITE_P(
    Table, Options,
    testing::Values(
        // The design's words stay words: a leading "/" is no option.
        OptionCase { .name = "DesignWords",
                     .arguments = { "/Debug", "/1234abcd", "MEDIAPATH", "/opt/media" },
                     .words = { "/Debug", "/1234abcd", "MEDIAPATH", "/opt/media" } },
        OptionCase { .name = "NoArguments" },
        OptionCase { .name = "PhotosAndOptions",
                     .arguments = { "--pieces", "200", "/tmp/a.jpg", "--size", "Huge", "/tmp/b.jpg" },
                     .words = { "/tmp/a.jpg", "/tmp/b.jpg" },
                     .pieces = 200,
                     .size = "huge" },
        OptionCase {
            .name = "ValueAfterEquals", .arguments = { "--pieces=12", "--size=large" }, .pieces = 12, .size = "large" },
        OptionCase { .name = "MostPieces", .arguments = { "--pieces", "1999" }, .pieces = 1999 },
        OptionCase { .name = "Back", .arguments = { "--back", "@/back.jpg" }, .back = "back.jpg" },
        OptionCase { .name = "DashDashEndsTheOptions",
                     .arguments = { "--", "-photo.jpg", "--pieces" },
                     .words = { "-photo.jpg", "--pieces" } },
        OptionCase { .name = "Help", .arguments = { "--help" }, .outcome = Outcome::Help, .message = "--pieces <N>" },
        OptionCase { .name = "HelpNamesTheProgramAndItsWords",
                     .arguments = { "-h" },
                     .outcome = Outcome::Help,
                     .message = "Usage: quiltmark [options] [/Debug] [front [back]]" },
        OptionCase { .name = "HelpBesideAnUnknownOption",
                     .arguments = { "--frob", "--help" },
                     .outcome = Outcome::Help,
                     .message = "--size" },
        OptionCase { .name = "Version",
                     .arguments = { "--version" },
                     .outcome = Outcome::Version,
                     .message = "quiltmark 9.8.7\n" },
        OptionCase {
            .name = "ShortVersion", .arguments = { "/Debug", "-v" }, .outcome = Outcome::Version, .message = "9.8.7" },
        OptionCase { .name = "TooFewPieces",
                     .arguments = { "--pieces", "11" },
                     .outcome = Outcome::Refused,
                     .message = "--pieces takes a number from 12 to 1999, not '11'" },
        OptionCase { .name = "TooManyPieces",
                     .arguments = { "--pieces", "2000" },
                     .outcome = Outcome::Refused,
                     .message = "not '2000'" },
        OptionCase { .name = "PiecesNoNumber",
                     .arguments = { "--pieces", "many" },
                     .outcome = Outcome::Refused,
                     .message = "not 'many'" },
        OptionCase { .name = "PiecesNegative",
                     .arguments = { "--pieces", "-50" },
                     .outcome = Outcome::Refused,
                     .message = "not '-50'" },
        OptionCase { .name = "PiecesWithoutValue",
                     .arguments = { "--pieces" },
                     .outcome = Outcome::Refused,
                     .message = "Missing value after '--pieces'" },
        OptionCase { .name = "UnknownSize",
                     .arguments = { "--size", "medium" },
                     .outcome = Outcome::Refused,
                     .message = "--size takes standard, large or huge, not 'medium'" },
        OptionCase { .name = "MissingBack",
                     .arguments = { "--back", "@/nothing.jpg" },
                     .outcome = Outcome::Refused,
                     .message = "--back: there is no file" },
        OptionCase { .name = "UnknownOptionRefused",
                     .arguments = { "--frobnicate" },
                     .outcome = Outcome::Refused,
                     .message = "quiltmark: Unknown option 'frobnicate'.\nTry 'quiltmark --help'" },
        // Before the toolkit has taken its own options ("-platform xcb").
        OptionCase { .name = "UnknownOptionLetThrough",
                     .arguments = { "-platform", "offscreen", "--pieces", "40" },
                     .words = { "offscreen" },
                     .pieces = 40,
                     .unknown = UnknownOptions::LetThrough },
        OptionCase { .name = "BadValueRefusedEvenBeforeTheToolkit",
                     .arguments = { "-platform", "xcb", "--pieces", "4" },
                     .outcome = Outcome::Refused,
                     .message = "not '4'",
                     .unknown = UnknownOptions::LetThrough }),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// The options are filled in the order pieces, size, back, so { 50, {}, {} } sets the pieces alone.
struct RefusalCase {
    const char* name;
    QStringList photos;
    PhotoOptions options;
    const char* message; // empty: no refusal
};

class PhotoRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(PhotoRefusal, OptionsNeedTheirPhotos)
{
    const RefusalCase& c = GetParam();
    // QString compares a null and an empty string as equal, so "" matches either form of no
    // refusal.
    EXPECT_EQ(PhotoOptionsRefusal(c.photos, c.options), QString::fromUtf8(c.message));
}

// Two rules show here. Any option needs at least one photo, and --back needs exactly one, because
// a second photo already is the back. With no photo at all, --back gets the general message, not
// the one about two backs. A size goes with two photos as well.
INSTANTIATE_TEST_SUITE_P(
    Table, PhotoRefusal,
    testing::Values(RefusalCase { "NothingGiven", {}, {}, "" },
                    RefusalCase { "PiecesForAPhoto", { "/a.jpg" }, { 50, {}, {} }, "" },
                    RefusalCase { "BackAfterAFront", { "/a.jpg" }, { {}, {}, "/b.jpg" }, "" },
                    RefusalCase { "SizeForTwoPhotos", { "/a.jpg", "/b.jpg" }, { {}, "huge", {} }, "" },
                    RefusalCase { "PiecesWithoutPhoto",
                                  {},
                                  { 50, {}, {} },
                                  "--pieces, --size and --back are for a photo: name the photo for the front." },
                    RefusalCase { "BackWithoutFront",
                                  {},
                                  { {}, {}, "/b.jpg" },
                                  "--pieces, --size and --back are for a photo: name the photo for the front." },
                    RefusalCase { "TwoBacks",
                                  { "/a.jpg", "/b.jpg" },
                                  { {}, {}, "/c.jpg" },
                                  "--back names the back, but the second photo is the back already." }),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// What the launcher passes on is read by the game as it was given.
TEST(PhotoOptionArguments, AreReadBackAsGiven)
{
    QTemporaryDir dir;
    // The blanks in the name show that the path travels as one list entry, with no quoting or
    // splitting.
    const QString back = QDir(dir.path()).absoluteFilePath("back of it.png");
    // The file has to exist, because reading --back refuses a path without a file, as the
    // MissingBack row expects.
    QFile(back).open(QIODevice::WriteOnly);
    // Covers no option, each option alone and all three together, with both ends of the range for
    // the pieces. "standard" must come back as given, not as an empty size.
    for (const PhotoOptions& given :
         { PhotoOptions {}, PhotoOptions { 12, {}, {} }, PhotoOptions { 1999, "huge", back },
           PhotoOptions { {}, "standard", {} }, PhotoOptions { {}, {}, back } }) {
        // The photo comes last, so an option written without its value would swallow it and the
        // words below would not match.
        const QStringList arguments = PhotoOptionArguments(given) + QStringList { "/front.jpg" };
        // Refuse makes a misspelt option in the passed arguments end the test instead of slipping
        // through.
        const ProgramOptions read = ReadProgramOptions(arguments, kProgram, UnknownOptions::Refuse);
        ASSERT_EQ(read.outcome, Outcome::Run) << arguments.join(' ').toStdString();
        EXPECT_EQ(read.words, QStringList { "/front.jpg" });
        EXPECT_EQ(read.photos.pieces, given.pieces);
        EXPECT_EQ(read.photos.size, given.size);
        EXPECT_EQ(read.photos.back, given.back);
        // Given() must be true as soon as one of the three is set, and false for the first, empty
        // set. pieces counts by being present, whatever its number.
        EXPECT_EQ(read.photos.Given(), given.pieces || !given.size.isEmpty() || !given.back.isEmpty());
    }
}

} // namespace
} // namespace qm

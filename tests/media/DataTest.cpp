// The media sources in data/ and the files the build lays into dist/: the
// photographs with their records and licences, the picture descriptions,
// the help pages and the sound files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <fstream>
#include <iterator>

#include "Wav.h"

namespace {

const QString kData = QStringLiteral(QM_DATA_DIR);
const QString kDist = QStringLiteral(QM_DIST_DIR);
// Stands between the fields inside one description. The library test splits the names it reads
// back at the same two characters.
const QString kSeparator = QStringLiteral("`~");

// Returns the lines that carry data, leaving out empty ones and those starting with '#'. A file
// that cannot be opened gives an empty list, just like an empty file, so a test that only loops
// over the result needs a size check, here or in a neighbouring test.
QStringList Lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            lines << line;
    return lines;
}

// A missing file and an empty one both give an empty string. The help tests rely on this to report
// either as a failure.
QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text is kept whole for the checks on length and characters; fields holds the same text split
// at the separator.
struct Description {
    QString name;
    QString text;
    QStringList fields;
};

// descriptions.txt: "name<TAB>description", in album order.
QList<Description> Descriptions()
{
    QList<Description> result;
    for (const QString& line : Lines(kData + "/photos/descriptions.txt")) {
        // Only the first tab divides the line, so a further one stays in the text. Without a tab
        // the index is -1, and both left(-1) and mid(0) return the whole line, which then serves
        // as name and text alike.
        const qsizetype tab = line.indexOf('\t');
        const QString text = line.mid(tab + 1);
        result.push_back({ line.left(tab), text, text.split(kSeparator) });
    }
    return result;
}

// One line of sources.csv. The members stand in the order of its columns, since the record is
// filled by position.
struct Source {
    QString name, package, version, file, author, year, licence, crop;
};

QList<Source> Sources()
{
    QList<Source> result;
    for (const QString& line : Lines(kData + "/photos/sources.csv")) {
        // Empty columns are kept by split and count towards the eight. A line with any other
        // number is reported and dropped; ADD_FAILURE is used because the ASSERT macros cannot
        // stand in a function that returns a value.
        const QStringList f = line.split('|');
        if (f.size() == 8)
            result.push_back({ f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7] });
        else
            ADD_FAILURE() << "sources.csv: not eight fields in " << qPrintable(line);
    }
    return result;
}

// An author's name as the descriptions write it: quotes dropped, letters
// folded to plain ASCII.
QString Plain(QString text)
{
    text.remove('"');
    // The KD form takes an accented letter apart, so that é becomes e and a combining accent, and
    // the expression then removes the accent with everything else outside printable ASCII. A
    // letter that has no such form, like ø, vanishes altogether, and the description must leave it
    // out too.
    return text.normalized(QString::NormalizationForm_KD).remove(QRegularExpression("[^\\x20-\\x7e]"));
}

// The words of the description's licence field for each licence of sources.csv.
QString LicenceWords(const QString& licence)
{
    static const QMap<QString, QString> words { { "CC-BY-4.0", "CC BY 4.0" },
                                                { "CC-BY-SA-4.0", "CC BY-SA 4.0" },
                                                { "CC-BY-SA-3.0", "CC BY-SA 3.0" },
                                                { "CC0-1.0", "CC0" },
                                                { "GPL-2+", "GNU GPL 2 or later" } };
    // Only the first word of the licence column is looked up, so a remark after it does no harm. A
    // licence not in the table gives an empty string, which the caller has to check for.
    return words.value(licence.section(' ', 0, 0));
}

TEST(Descriptions, EveryOneHasItsFiveFields)
{
    const QList<Description> all = Descriptions();
    ASSERT_GE(all.size(), 26); // title, at least 24 photographs, back
    for (const Description& d : all) {
        EXPECT_EQ(d.fields.size(), 5) << qPrintable(d.name);
        // The failure is already recorded; skipping keeps the indexes below in range and lets the
        // remaining descriptions be checked.
        if (d.fields.size() != 5)
            continue;
        // The second field, index 1, is the one that may be empty. The message counts fields from
        // 1.
        for (int i : { 0, 2, 3, 4 })
            EXPECT_FALSE(d.fields[i].trimmed().isEmpty()) << qPrintable(d.name) << " field " << i + 1;
    }
}

TEST(Descriptions, FitTheLibrarysNamesAndTheManifest)
{
    for (const Description& d : Descriptions()) {
        // The length is measured in bytes, and staying below 1024 leaves room for the terminating
        // zero.
        const QByteArray bytes = d.text.toUtf8();
        EXPECT_LT(bytes.size(), 1024) << qPrintable(d.name) << ": the album control reads names into 1024 bytes";
        for (char c : bytes)
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << qPrintable(d.name) << ": plain ASCII only";
        EXPECT_FALSE(d.text.contains(';')) << qPrintable(d.name) << ": the build's lists split at semicolons";
        EXPECT_FALSE(d.text.contains('"')) << qPrintable(d.name);
    }
}

TEST(Descriptions, BeginWithTheTitleAndEndWithTheBack)
{
    const QList<Description> all = Descriptions();
    ASSERT_FALSE(all.isEmpty());
    // The order counts, not just the presence: the library test expects the title at picture 0 and
    // the back at the last one.
    EXPECT_EQ(all.front().name, "title");
    EXPECT_EQ(all.back().name, "back");
}

TEST(Photographs, EachHasAMasterARecordAndADescriptionCreditingIt)
{
    // Keyed by name, so a name described twice takes one entry. The count below would then come
    // out one short: 24 photographs need exactly 26 different names.
    QMap<QString, Description> described;
    for (const Description& d : Descriptions())
        described.insert(d.name, d);
    const QList<Source> sources = Sources();
    EXPECT_GE(sources.size(), 24);
    EXPECT_EQ(sources.size() + 2, described.size()) << "every photograph and only they, plus title and back";
    for (const Source& s : sources) {
        const QString master = kData + "/photos/" + s.name + ".jpg";
        // The reader can tell size and format without the test decoding the whole picture. A
        // missing file gives an invalid size and fails the first check.
        QImageReader reader(master);
        EXPECT_EQ(reader.size(), QSize(1600, 1200)) << qPrintable(master);
        EXPECT_EQ(reader.format(), "jpeg") << qPrintable(master);
        ASSERT_TRUE(described.contains(s.name)) << qPrintable(s.name) << " has no description";
        // The ASSERT above has to come first, because operator[] on this map would quietly add an
        // empty description for an unknown name.
        const QStringList fields = described[s.name].fields;
        ASSERT_EQ(fields.size(), 5);
        // The author is split at spaces and commas, and each word is looked for by itself, so the
        // credit may put a surname first or last. Upper and lower case must agree.
        for (const QString& word : Plain(s.author).split(QRegularExpression("[ ,]+"), Qt::SkipEmptyParts))
            EXPECT_TRUE(fields[2].contains(word)) << qPrintable(s.name) << ": the credit misses " << qPrintable(word);
        // Every string contains the empty one, so without this check an unknown licence would pass
        // the next line.
        ASSERT_FALSE(LicenceWords(s.licence).isEmpty()) << qPrintable(s.licence);
        EXPECT_TRUE(fields[3].contains(LicenceWords(s.licence))) << qPrintable(s.name);
    }
}

TEST(Photographs, LicenceTextsAreKept)
{
    // The keys are the same as in LicenceWords, and a new licence has to be entered in both
    // tables. The last one asks for three texts, not one.
    const QMap<QString, QStringList> texts { { "CC-BY-4.0", { "CC-BY-4.0.txt" } },
                                             { "CC-BY-SA-4.0", { "CC-BY-SA-4.0.txt" } },
                                             { "CC-BY-SA-3.0", { "CC-BY-SA-3.0.txt" } },
                                             { "CC0-1.0", { "CC0-1.0.txt" } },
                                             { "GPL-2+", { "GPL-2.txt", "LGPL-3.txt", "GPL-3.txt" } } };
    for (const Source& s : Sources()) {
        const QString key = s.licence.section(' ', 0, 0);
        ASSERT_TRUE(texts.contains(key)) << qPrintable(s.licence);
        // QFileInfo reports size 0 for a file that does not exist, so the limit covers missing
        // texts as well as cut-off ones.
        for (const QString& file : texts[key])
            EXPECT_GT(QFileInfo(kData + "/photos/licences/" + file).size(), 1000) << qPrintable(file);
        EXPECT_TRUE(ReadAll(kData + "/photos/SOURCES.md").contains(s.name + ".jpg")) << qPrintable(s.name);
    }
}

TEST(Photographs, MastersStayWellUnderFifteenMegabytes)
{
    qint64 total = 0;
    for (const QFileInfo& f : QDir(kData + "/photos").entryInfoList({ "*.jpg" }, QDir::Files))
        total += f.size();
    // An empty or missing folder adds up to 0 and would otherwise pass the upper limit.
    EXPECT_GT(total, 0);
    EXPECT_LT(total, 15 * 1024 * 1024);
}

// Every menu item of the game and its key, as the help page must list them.
TEST(Help, QmHelpNamesEveryMenuItemAndShortcut)
{
    const QString help = ReadAll(kDist + "/QmHelp.html");
    ASSERT_FALSE(help.isEmpty()) << "dist/QmHelp.html is missing";
    // These are searched for in the page's raw HTML, which is why the ampersand is written as an
    // entity here.
    const QStringList items { "Select Puzzle...",
                              "Save Puzzle",
                              "Resume Puzzle",
                              "Play Random Puzzle",
                              "Replay Puzzle",
                              "Pause/Resume",
                              "Set as Wallpaper...",
                              "High Scores",
                              "Demonstration",
                              "Exit &amp; Save",
                              "Place One Piece",
                              "Solve Puzzle",
                              "Show All Pieces Face Up",
                              "Sounds",
                              "Music",
                              "Show Box Top",
                              "Show Timer",
                              "Puzzle Features...",
                              "Zoom Box Top",
                              "Help Topics",
                              "History of Jigsaw",
                              "About",
                              "Easy",
                              "Moderate",
                              "Difficult",
                              "Shattered Glass",
                              "Impossible???",
                              "Show Puzzle Piece Shadow",
                              "Start with Pieces Face Up",
                              "Show Ghost Puzzle",
                              "Select Puzzle Desktop Color" };
    for (const QString& item : items)
        EXPECT_TRUE(help.contains(item)) << qPrintable(item);
    // A key must be the whole content of an element: looking for ">F1<" does not match an F10 or a
    // mention in running text.
    for (const char* key :
         { "Ctrl+S", "Ctrl+P", "Ctrl+R", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "Ctrl+B", "Ctrl+T", "Ctrl+Z" })
        EXPECT_TRUE(help.contains(QStringLiteral(">%1<").arg(QLatin1String(key)))) << key;
}

TEST(Help, HistoryPageIsThere)
{
    const QString history = ReadAll(kDist + "/JHistory.html");
    EXPECT_TRUE(history.contains("<h1>")) << "dist/JHistory.html is missing or empty";
    EXPECT_GT(history.size(), 2000);
}

// A file that does not open yields no bytes, and these go to ParseWav like any other content. The
// caller sees an empty optional when there is no usable sound.
std::optional<wavsynth::WavData> ReadWav(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    const std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), {} };
    return wavsynth::ParseWav(bytes);
}

TEST(Sounds, DistHoldsEveryWaveTheGamePlays)
{
    QStringList names { "puzzfall.wav", "Stop.wav" };
    // There is one wave for each description, numbered by its place from 0 with three digits. With
    // 26 descriptions that is Wave000.wav for the title up to Wave025.wav for the back.
    for (qsizetype i = 0; i < Descriptions().size(); ++i)
        names << QString("Wave%1.wav").arg(i, 3, 10, QChar('0'));
    for (const QString& name : names) {
        const auto wav = ReadWav(kDist + "/WAVES/" + name);
        ASSERT_TRUE(wav) << qPrintable(name) << " is missing or not a mono 16-bit PCM file";
        EXPECT_GT(wav->samples.size(), 1000u) << qPrintable(name);
    }
}

} // namespace

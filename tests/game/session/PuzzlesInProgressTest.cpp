// The folder of puzzles in progress on its own: names, the list's order and
// what it does with files it cannot read.
#include "game/session/PuzzlesInProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace qm::game {
namespace {

// Runs a PuzzlesInProgress over a temporary folder with a clock the tests set by hand. Keep lays
// down a puzzle as a save file plus noted facts, and Write and FactsOf let a test damage those
// files behind the object's back. The tests then compare what List, Find and CurrentId report with
// what is on disk. The name checks need no folder and stand outside the fixture.
class InProgressFolderTest : public ::testing::Test {
protected:
    // The clock is a callback reading the member now, so a test changes the time by assigning to
    // it.
    InProgressFolderTest() : kept(dir.filePath(QStringLiteral("data")), [this] { return now; })
    {
        QDir().mkpath(kept.Folder());
    }

    // A puzzle kept as the game keeps one: its save, then its facts.
    QString Keep(const QString& title, int64_t at)
    {
        PuzzleInProgress facts;
        facts.id = PuzzlesInProgress::NewId();
        facts.title = title;
        facts.pieces = 999;
        facts.seconds = 3600;
        // The save has to exist as well as the facts: a puzzle whose save is gone is left out of
        // the list.
        Write(kept.SaveFileOf(facts.id), "saved puzzle");
        // Set before Note, because the time played comes from the clock and not from the facts
        // handed over; Keep(title, 500) is later listed with lastPlayed 500.
        now = at;
        EXPECT_TRUE(kept.Note(facts));
        return facts.id;
    }
    static void Write(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        // A fatal assertion returns from this function only, so the calling test runs on after a
        // failed open. The file is closed when out goes out of scope, so the bytes are written by
        // the time the caller reads them.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    QString FactsOf(const QString& id) const
    {
        return kept.Folder() + QStringLiteral("/InProgress-") + id + QStringLiteral(".facts");
    }

    // Declared before kept, whose constructor argument is a path inside it; members are built in
    // this order and destroyed in reverse.
    QTemporaryDir dir;
    int64_t now = 0;
    PuzzlesInProgress kept;
};

TEST(InProgressNames, OnlySixteenLowerCaseHexadecimalDigitsNameAPuzzle)
{
    struct Case {
        const char* id;
        bool valid;
    };
    // The near misses have 15 and 17 digits; the last case has the right length of 16 but ends in
    // a slash, so counting characters is not enough.
    for (const Case& c :
         { Case { "0123456789abcdef", true }, Case { "0123456789ABCDEF", false }, Case { "../../etc/passwd", false },
           Case { "0123456789abcde", false }, Case { "0123456789abcdef0", false }, Case { "", false },
           Case { "0123456789abcde/", false } })
        EXPECT_EQ(PuzzlesInProgress::IsId(QString::fromLatin1(c.id)), c.valid) << c.id;
    const QString made = PuzzlesInProgress::NewId();
    EXPECT_TRUE(PuzzlesInProgress::IsId(made)) << made.toStdString();
    EXPECT_NE(made, PuzzlesInProgress::NewId());
}

TEST_F(InProgressFolderTest, TheListIsMostRecentlyPlayedFirstWithEveryFact)
{
    // The times 300, 500, 100 make the expected order b, a, c, which is neither the order of
    // creation nor its reverse.
    const QString a = Keep(QStringLiteral("Ladybird"), 300);
    const QString b = Keep(QStringLiteral("Harbour\nat dusk"), 500);
    const QString c = Keep(QStringLiteral("Cups"), 100);
    const auto list = kept.List();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, b);
    EXPECT_EQ(list[1].id, a);
    EXPECT_EQ(list[2].id, c);
    EXPECT_EQ(list[0].title, QStringLiteral("Harbour at dusk")); // one line
    EXPECT_EQ(list[0].lastPlayed, 500);
    EXPECT_EQ(list[0].pieces, 999);
    EXPECT_EQ(list[0].seconds, 3600);
}

TEST_F(InProgressFolderTest, FactsThatCannotBeReadLeaveTheirPuzzleOutAndNothingIsRemoved)
{
    const QString sound = Keep(QStringLiteral("Sound"), 10);
    struct Case {
        const char* what;
        QByteArray facts; // empty: the save is removed instead
    };
    // Each case spoils one thing. 99999999999 is beyond a 32-bit integer, and "no facts at all" is
    // one zero byte because an empty array already means removing the save.
    const Case cases[] = {
        { "a number that is no number",
          "title=x\nlevel=two\npieces=9\nseconds=1\nplayed=1\nalbum=0\nfront=0\nback=0\n" },
        { "a field missing", "title=x\nlevel=1\n" },
        { "a number out of range",
          "title=x\nlevel=1\npieces=99999999999\nseconds=1\nplayed=1\nalbum=0\nfront=0\nback=0\n" },
        { "no facts at all", QByteArray(1, '\0') },
        { "far too large", QByteArray(200 * 1024, 'x') },
        { "its save is gone", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = Keep(QStringLiteral("Damaged"), 20);
        if (c.facts.isEmpty())
            ASSERT_TRUE(QFile::remove(kept.SaveFileOf(id)));
        else
            Write(FactsOf(id), c.facts);
        // The sound puzzle must still be listed beside the damaged one: one bad entry may not
        // spoil the whole list.
        const auto list = kept.List();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].id, sound);
        EXPECT_FALSE(kept.Find(id).has_value());
        EXPECT_TRUE(QFileInfo::exists(FactsOf(id)));
        // Discarding has to work even for a puzzle the list leaves out, with its save missing or
        // its facts unreadable.
        ASSERT_TRUE(kept.Discard(id));
    }
}

TEST_F(InProgressFolderTest, ACopyOfTheGamesSaveIsKeptWholeAndOnlyAFileIsCopied)
{
    const QString id = PuzzlesInProgress::NewId();
    const QString save = kept.Folder() + QStringLiteral("/Game.SAV");
    Write(save, QByteArray(300 * 1024, 'p'));
    ASSERT_TRUE(kept.KeepCopy(id, save));
    QFile copy(kept.SaveFileOf(id));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray(300 * 1024, 'p'));
    // The copy lies in the same folder as the game's own save.
    EXPECT_EQ(QFileInfo(copy.fileName()).absolutePath(), QFileInfo(save).absolutePath());
    EXPECT_FALSE(kept.KeepCopy(id, kept.Folder() + QStringLiteral("/missing.SAV")));
    EXPECT_FALSE(kept.KeepCopy(id, kept.Folder())); // a folder
    // The source exists here, so the refusal comes from the id alone.
    EXPECT_FALSE(kept.KeepCopy(QStringLiteral("../x"), save));
}

TEST_F(InProgressFolderTest, TheCurrentNameIsKeptAndADamagedOneIsNoName)
{
    EXPECT_TRUE(kept.CurrentId().isEmpty());
    const QString id = PuzzlesInProgress::NewId();
    ASSERT_TRUE(kept.SetCurrentId(id));
    EXPECT_EQ(kept.CurrentId(), id);
    EXPECT_FALSE(kept.SetCurrentId(QStringLiteral("../elsewhere")));
    // Written straight to the file, since SetCurrentId refuses such a name; reading has to check
    // it again.
    Write(kept.Folder() + QStringLiteral("/InProgress-current"), "../../x");
    EXPECT_TRUE(kept.CurrentId().isEmpty());
    // A folder where the file should be is no name either, and does not stop the game.
    ASSERT_TRUE(QFile::remove(kept.Folder() + QStringLiteral("/InProgress-current")));
    ASSERT_TRUE(QDir().mkdir(kept.Folder() + QStringLiteral("/InProgress-current")));
    EXPECT_TRUE(kept.CurrentId().isEmpty());
}

} // namespace
} // namespace qm::game

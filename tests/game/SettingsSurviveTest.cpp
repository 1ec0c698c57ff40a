// Settings written at exit survive a kill at any moment of the writing and
// a full disk: the file holds the old settings or the new ones, whole,
// with every other section it had; a write that failed says so.
#include "game/QmUtilities.h"

#include "QtTestApp.h"
#include "fixtures/Interrupted.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace qm::game {
namespace {

class SettingsSurvive : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::TestApp();
        ASSERT_TRUE(folder.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
        ResetModule();
        // Another library's settings share the file and must survive too.
        Module().SettingsSection = QStringLiteral("Another Library");
        {
            const auto store = OpenSettingsStore();
            for (int i = 0; i < 300; ++i)
                store->setValue(QStringLiteral("KEY%1").arg(i), QStringLiteral("value number %1").arg(i));
        }
        Module().SettingsSection = QStringLiteral("Quilts of the World");
        ASSERT_TRUE(WriteSettings(oldSettings));
        oldFile = Read();
        ASSERT_TRUE(WriteSettings(newSettings));
        newFile = Read();
        ASSERT_NE(oldFile, newFile);
        ASSERT_GT(oldFile.size(), 4000);
    }
    void TearDown() override { ResetModule(); }

    QString Path() const { return folder.filePath(QStringLiteral("Quiltmark/Quiltmark.ini")); }
    QByteArray Read() const
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void PutOld() const
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(oldFile);
    }
    int Leftovers() const
    {
        return int(QDir(folder.filePath(QStringLiteral("Quiltmark"))).entryList(QDir::Files).size()) - 1;
    }

    QTemporaryDir folder;
    WindowSettings oldSettings { true, true, false, true, 30, 125 };
    WindowSettings newSettings { false, false, true, false, 1200, 987654 };
    QByteArray oldFile, newFile;
};

TEST_F(SettingsSurvive, KilledAtAnyMomentOfTheWriting)
{
    // The child writes the new settings, then the old ones, over and over.
    bool alternate = false;
    const auto write = [&] {
        WriteSettings(alternate ? oldSettings : newSettings);
        alternate = !alternate;
    };
    constexpr int kRuns = 200;
    const test::KillTally tally = test::KillAtMoments(
        kRuns,
        [&] {
            for (const QString& name : QDir(folder.filePath(QStringLiteral("Quiltmark"))).entryList(QDir::Files))
                QFile::remove(folder.filePath(QStringLiteral("Quiltmark/") + name));
            PutOld();
        },
        write,
        [&] {
            const QByteArray now = Read();
            return now == oldFile ? 0 : now == newFile ? 1 : -1;
        });
    ASSERT_EQ(tally.broken, -1) << "a kill left a settings file that is neither: " << Read().size() << " bytes";
    std::cout << kRuns << " settings writes killed between 0 and " << tally.span.count()
              << " us after the fork: " << tally.oldKept << " left the old settings, " << tally.replaced
              << " the new ones, none cut short\n";
    EXPECT_EQ(tally.killed, kRuns);
    EXPECT_GT(tally.replaced, 0) << "no kill came after a whole write";
}

class SettingsOnAFullDisk : public SettingsSurvive, public ::testing::WithParamInterface<double> {};

TEST_P(SettingsOnAFullDisk, FailAndKeepTheOldFile)
{
    PutOld();
    const int written = test::SaveWithFileSizeLimit([&] { return WriteSettings(newSettings) ? 1 : 0; },
                                                    rlim_t(double(newFile.size()) * GetParam()));
    EXPECT_EQ(written, 0) << "the write reports its failure; the file has " << Read().size() << " bytes, the old "
                          << oldFile.size() << ", the new " << newFile.size() << ", the limit "
                          << rlim_t(double(newFile.size()) * GetParam());
    EXPECT_EQ(Read(), oldFile);
    EXPECT_EQ(Leftovers(), 0);
}

// A limit inside the settings text catches the settings store cutting its
// file short at the limit without reporting an error.
INSTANTIATE_TEST_SUITE_P(LimitAsPartOfTheNewFile, SettingsOnAFullDisk, ::testing::Values(0.0, 0.01, 0.5, 0.999));

} // namespace
} // namespace qm::game

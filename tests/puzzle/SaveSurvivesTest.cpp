// A save that is cut short leaves the puzzle saved before: killed at any
// moment of a save, or stopped by a full disk, the file is the old puzzle
// or the new one, whole, never cut short or gone.
#include "PlayFixture.h"

#include "fixtures/Interrupted.h"
#include "fixtures/TempFile.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace qm::test {
namespace {

using Bytes = std::vector<uint8_t>;

class SaveSurvives : public PlayFixture {
protected:
    void SetUp() override
    {
        UseLibrary({});
        Start();
        Paint();
        oldSave = SaveWith("the puzzle saved before");
        // The new save is much longer: a file cut short anywhere shows.
        newSave = SaveWith(std::string(60000, 'n'));
        ASSERT_NE(oldSave, newSave);
    }

    Bytes SaveWith(const std::string& userData)
    {
        control->setProperty("sUserData", QString::fromStdString(userData));
        Save();
        EXPECT_EQ(control->property("lSaveRc").toInt(), 0);
        return file.Read();
    }
    void Save() { control->setProperty("sSaveFileName", QString::fromStdString(file.Path())); }
    void PutOldSave() const
    {
        std::ofstream(file.Path(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(oldSave.data()), std::streamsize(oldSave.size()));
    }

    // Files beside the save, left by saves that were killed.
    int Leftovers() const
    {
        const std::filesystem::path path(file.Path());
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
            count += entry.path() != path && entry.path().filename().string().rfind(path.filename().string(), 0) == 0;
        return count;
    }
    void RemoveLeftovers() const
    {
        const std::filesystem::path path(file.Path());
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
            if (entry.path() != path && entry.path().filename().string().rfind(path.filename().string(), 0) == 0)
                std::filesystem::remove(entry.path());
    }

    TempFile file;
    Bytes oldSave, newSave;
};

TEST_F(SaveSurvives, KilledAtAnyMomentOfASave)
{
    // The child saves the new puzzle, then the old one, over and over.
    bool alternate = false;
    const auto save = [&] {
        control->setProperty("sUserData",
                             QString::fromStdString(alternate ? "the puzzle saved before" : std::string(60000, 'n')));
        alternate = !alternate;
        Save();
    };
    constexpr int kRuns = 200;
    const KillTally tally = KillAtMoments(
        kRuns,
        [&] {
            RemoveLeftovers();
            PutOldSave();
        },
        save,
        [&] {
            const Bytes now = file.Read();
            return now == oldSave ? 0 : now == newSave ? 1 : -1;
        });
    ASSERT_EQ(tally.broken, -1) << "a kill left a save file that is neither save: " << file.Read().size() << " bytes";
    std::cout << kRuns << " saves killed between 0 and " << tally.span.count()
              << " us after the fork: " << tally.oldKept << " left the old puzzle, " << tally.replaced
              << " the new one, none cut short\n";
    EXPECT_EQ(tally.killed, kRuns);
    EXPECT_GT(tally.replaced, 0) << "no kill came after a whole save";
}

// A file-size limit below the new save's size stops it at that byte.
class SaveOnAFullDisk : public SaveSurvives, public ::testing::WithParamInterface<double> {};

TEST_P(SaveOnAFullDisk, FailsAndKeepsTheOldSave)
{
    const auto limit = rlim_t(double(newSave.size()) * GetParam());
    PutOldSave();
    const int rc = SaveWithFileSizeLimit(
        [&] {
            control->setProperty("sUserData", QString::fromStdString(std::string(60000, 'n')));
            Save();
            return control->property("lSaveRc").toInt();
        },
        limit);
    EXPECT_EQ(rc, 2) << "a save that could not be written whole reports a write error";
    EXPECT_EQ(file.Read(), oldSave);
    EXPECT_EQ(Leftovers(), 0);
}

INSTANTIATE_TEST_SUITE_P(LimitAsPartOfTheNewSave, SaveOnAFullDisk, ::testing::Values(0.0, 0.001, 0.5, 0.999));

} // namespace
} // namespace qm::test

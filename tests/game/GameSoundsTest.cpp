// The game's sounds cut off whatever plays: the completion tune after the
// last join's snap, "Stop.wav" at exit. The synchronous variant returns
// only when its sound has been heard.
#include "game/QmUtilities.h"

#include "QtTestApp.h"
#include "platform_qt/RecordingWaveOutput.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::game {
namespace {

class GameSounds : public ::testing::TestWithParam<WaveMode> {
protected:
    void SetUp() override
    {
        ResetModule();
        ASSERT_TRUE(dir.isValid());
        Module().WavesFolder = dir.path() + QLatin1Char('/');
        ASSERT_TRUE(test::WriteFile(dir.filePath(QStringLiteral("Wave003.wav")), test::ToneWave(660, 300)));
        sounds.setCheckable(true);
        sounds.setChecked(true);
        BindSoundsItem(sounds);
    }
    void TearDown() override { ResetModule(); }

    QApplication& app = test::TestApp(); // before the Sounds item
    QTemporaryDir dir;
    QAction sounds;
    test::RecordingWaveOutput output;
    ScopedWaveOutput scoped { output };
};

TEST_P(GameSounds, CutOffTheSoundPlaying)
{
    output.playing = true; // the last join's snap
    EXPECT_TRUE(PlayWave(QStringLiteral("Wave003.wav"), GetParam()));
    ASSERT_EQ(output.calls.size(), 1u);
    EXPECT_TRUE(output.calls[0].cutOff);
    EXPECT_EQ(output.calls[0].waited, GetParam() == WaveMode::Wait);
}

TEST_P(GameSounds, SilentWhenTheSoundsItemIsUnchecked)
{
    sounds.setChecked(false);
    EXPECT_FALSE(PlayWave(QStringLiteral("Wave003.wav"), GetParam()));
    EXPECT_TRUE(output.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(BothVariants, GameSounds, ::testing::Values(WaveMode::Async, WaveMode::Wait),
                         [](const auto& info) { return info.param == WaveMode::Async ? "Async" : "Wait"; });

} // namespace
} // namespace qm::game

// The sounds of a finished puzzle, heard through a real PulseAudio server:
// the test starts its own server with a null sink, plays the join snaps,
// a completion tune and the closing chime through the program's sound
// player (Qt Multimedia's PulseAudio output), records the sink's monitor
// and looks for every sample of each sound in the recording, in order.
// Without the server or its recorder the test says so and is skipped.
#include "QtTestApp.h"
#include "platform/ControlSite.h"
#include "platform/qt/QtWavePlayer.h"

#include "Sounds.h"
#include "Wav.h"

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <span>
#include <vector>

namespace qm {
namespace {

constexpr char kSink[] = "quiltmark_test";
constexpr uint32_t kJoin = kSoundResource | kSoundAsync | kSoundNoStop;
constexpr uint32_t kGameAsync = kSoundNoDefault | kSoundNoWait | kSoundAsync;
constexpr uint32_t kGameWait = kSoundNoDefault | kSoundNoWait;

// How long the event loop runs for a step of the server or the player
// before the test gives up on it.
constexpr int kGuardMs = 15000;

struct Sound {
    const char* name;
    QString path;
    std::vector<int16_t> samples;
};

// Where each whole copy of the sound starts in the recording: every sample
// of it arrived, in order. A busy machine may starve the stream, and the
// server then plays silence in the middle of a sound: such inserted
// silence is allowed, a sample that is missing or changed is not.
struct Copy {
    size_t at = 0;
    size_t silenceInserted = 0; // samples
};

std::optional<Copy> WholeCopyAt(std::span<const int16_t> recording, std::span<const int16_t> sound, size_t at)
{
    const size_t maxInserted = 22050; // a second
    Copy copy { at, 0 };
    size_t i = 0;
    for (size_t j = at; i < sound.size(); ++j) {
        if (j >= recording.size())
            return std::nullopt;
        if (std::abs(recording[j] - sound[i]) <= 1)
            ++i;
        else if (recording[j] == 0 && ++copy.silenceInserted <= maxInserted)
            continue;
        else
            return std::nullopt;
    }
    return copy;
}

std::vector<Copy> WholeCopies(std::span<const int16_t> recording, std::span<const int16_t> sound)
{
    // A copy starts with the sound's first audible sample.
    const auto first = std::find_if(sound.begin(), sound.end(), [](int16_t v) { return std::abs(v) > 64; });
    const size_t lead = size_t(first - sound.begin());
    std::vector<Copy> found;
    for (size_t at = lead; at < recording.size(); ++at) {
        if (std::abs(recording[at] - *first) > 1)
            continue;
        if (std::optional<Copy> copy = WholeCopyAt(recording, sound, at - lead)) {
            found.push_back(*copy);
            at += sound.size();
        }
    }
    return found;
}

class SoundServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (pulseaudio.isEmpty() || parec.isEmpty())
            GTEST_SKIP() << "no PulseAudio server or parec on this machine (Debian: pulseaudio, pulseaudio-utils)";
        ASSERT_TRUE(dir.isValid());
        socket = dir.filePath(QStringLiteral("native"));
        if (!StartServer())
            GTEST_SKIP() << "the PulseAudio server did not start: " << server.readAll().toStdString();
        // Qt Multimedia meets the server for the first time here.
        qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
        test::TestApp();
        ASSERT_EQ(QMediaDevices::defaultAudioOutput().id(), QByteArray(kSink))
            << "Qt Multimedia does not play through the test's PulseAudio server";
        MakeSounds();
    }

    void TearDown() override
    {
        for (QProcess* p : { &recorder, &server }) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    bool StartServer()
    {
        const QString config = dir.filePath(QStringLiteral("server.pa"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("load-module module-null-sink sink_name=%1 format=s16le rate=22050 channels=1\n"
                                  "load-module module-native-protocol-unix auth-anonymous=1 socket=%2\n"
                                  "set-default-sink %1\n")
                       .arg(QLatin1String(kSink), socket)
                       .toLocal8Bit());
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH" })
            env.insert(QLatin1String(name), dir.path());
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(pulseaudio,
                     { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"), QStringLiteral("-F"),
                       config });
        return server.waitForStarted(10000)
            && QTest::qWaitFor([&] { return QFile::exists(socket) || server.state() == QProcess::NotRunning; },
                               kGuardMs)
            && server.state() == QProcess::Running;
    }

    void MakeSounds()
    {
        const std::array<std::pair<const char*, std::optional<wavsynth::Buffer>>, 4> recipes { {
            { "snap-a", wavsynth::MakeSound("snap-a") },
            { "snap-b", wavsynth::MakeSound("snap-b") },
            { "Wave003", wavsynth::MakeCompletion(3) },
            { "Stop", wavsynth::MakeSound("stop") },
        } };
        for (const auto& [name, buffer] : recipes) {
            ASSERT_TRUE(buffer);
            const std::vector<uint8_t> bytes = wavsynth::EncodeWav(*buffer, wavsynth::kSampleRate);
            const QString path = dir.filePath(QLatin1String(name) + QStringLiteral(".wav"));
            ASSERT_EQ(wavsynth::WriteFile(path.toStdString(), bytes), "");
            sounds.push_back({ name, path, wavsynth::ParseWav(bytes)->samples });
        }
    }

    bool StartRecording()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
        recorder.setProcessEnvironment(env);
        recording = dir.filePath(QStringLiteral("monitor.raw"));
        // A short recording latency keeps the sink's own latency short.
        recorder.start(parec,
                       { QStringLiteral("--latency-msec=20"), QStringLiteral("-d"),
                         QLatin1String(kSink) + QStringLiteral(".monitor"), QStringLiteral("--format=s16le"),
                         QStringLiteral("--rate=22050"), QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                         recording });
        // The monitor delivers silence as soon as the recorder is connected.
        return recorder.waitForStarted(10000)
            && QTest::qWaitFor([&] { return QFileInfo(recording).size() > 4096; }, kGuardMs);
    }

    std::vector<int16_t> Recorded() const
    {
        QFile file(recording);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        std::vector<int16_t> samples(size_t(bytes.size() / 2));
        std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
        return samples;
    }

    const Sound& Named(const char* name) const
    {
        return *std::find_if(sounds.begin(), sounds.end(),
                             [&](const Sound& s) { return std::strcmp(s.name, name) == 0; });
    }

    bool Ended() const { return !CurrentWaveOutput().Playing(); }

    QString pulseaudio, parec, socket, recording;
    QTemporaryDir dir;
    QProcess server, recorder;
    std::vector<Sound> sounds;
};

TEST_F(SoundServer, EverySoundOfAFinishedPuzzleIsHeardInOrder)
{
    ASSERT_TRUE(StartRecording()) << "parec did not record the null sink's monitor";

    // A join snap; a second join while it plays is dropped.
    ASSERT_TRUE(PlayWaveFile(Named("snap-a").path, kJoin));
    EXPECT_FALSE(PlayWaveFile(Named("snap-b").path, kJoin));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ended(); }, kGuardMs));
    // The last join's snap, cut off at once by the completion tune.
    ASSERT_TRUE(PlayWaveFile(Named("snap-b").path, kJoin));
    ASSERT_TRUE(PlayWaveFile(Named("Wave003").path, kGameAsync));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ended(); }, kGuardMs));
    // A join after the completion, then the closing chime, waited for.
    ASSERT_TRUE(PlayWaveFile(Named("snap-a").path, kJoin));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ended(); }, kGuardMs));
    ASSERT_TRUE(PlayWaveFile(Named("Stop").path, kGameWait));
    EXPECT_TRUE(Ended());

    // Everything played has been heard; let the recorder write it out.
    const size_t stopLength = Named("Stop").samples.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !WholeCopies(Recorded(), Named("Stop").samples).empty(); }, kGuardMs))
        << "the closing chime never arrived whole";
    const std::vector<int16_t> heard = Recorded();

    std::vector<std::pair<Copy, const char*>> timeline;
    for (const Sound& sound : sounds)
        for (const Copy& copy : WholeCopies(heard, sound.samples))
            timeline.emplace_back(copy, sound.name);
    std::sort(timeline.begin(), timeline.end(), [](const auto& a, const auto& b) { return a.first.at < b.first.at; });
    std::string order;
    for (const auto& [copy, name] : timeline) {
        order += std::string(order.empty() ? "" : ", ") + name;
        std::cout << "heard whole: " << name << " at " << double(copy.at) / wavsynth::kSampleRate << " s";
        if (copy.silenceInserted > 0)
            std::cout << " (with " << double(copy.silenceInserted) / wavsynth::kSampleRate << " s of silence inserted)";
        std::cout << "\n";
    }
    std::cout << "recorded " << double(heard.size()) / wavsynth::kSampleRate << " s of the sink's monitor\n";
    // snap-b was dropped once and cut off once: it is never heard whole.
    EXPECT_EQ(order, "snap-a, Wave003, snap-a, Stop");
    EXPECT_GE(heard.size(), stopLength);
}

} // namespace
} // namespace qm

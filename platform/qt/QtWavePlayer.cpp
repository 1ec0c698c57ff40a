#include "platform/qt/QtWavePlayer.h"
#include "platform/ControlSite.h"
#include "platform/qt/WaveSound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QEventLoop>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace qm {

namespace {

QAudioFormat FormatOf(const WaveSound& sound)
{
    static constexpr QAudioFormat::SampleFormat kFormats[] = { QAudioFormat::UInt8, QAudioFormat::Int16,
                                                               QAudioFormat::Int32, QAudioFormat::Float };
    QAudioFormat format;
    format.setSampleRate(sound.rate);
    format.setChannelCount(sound.channels);
    format.setSampleFormat(kFormats[int(sound.sample)]);
    return format;
}

// Serves the sound being played, then silence for as long as the audio
// device asks. The stream to the sound server stays open between sounds:
// closing a stream throws away what the server has not played yet, which
// on a server with a long buffer is the whole of a short sound.
class SoundStream : public QIODevice {
public:
    // A sound server may drop or fade the first moments of a new stream:
    // the stream begins with a lead of silence.
    explicit SoundStream(qint64 leadBytes) : lead_(leadBytes) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    // The new sound follows what the device has already taken, cutting
    // off the rest of the sound before it.
    void Replace(const WaveSound& sound)
    {
        pcm_ = sound.pcm;
        at_ = 0;
        silence_ = sound.sample == WaveSound::Sample::UInt8 ? char(0x80) : char(0);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return std::numeric_limits<int32_t>::max(); }

protected:
    qint64 readData(char* data, qint64 length) override
    {
        const qint64 lead = std::min(lead_, length);
        std::memset(data, silence_, size_t(lead));
        lead_ -= lead;
        data += lead;
        length -= lead;
        const qint64 sound = std::clamp<qint64>(pcm_.size() - at_, 0, length);
        std::memcpy(data, pcm_.constData() + at_, size_t(sound));
        std::memset(data + sound, silence_, size_t(length - sound));
        at_ += sound;
        return lead + length;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray pcm_;
    qint64 at_ = 0;
    qint64 lead_ = 0;
    char silence_ = 0;
};

// The process's output: one audio sink in pull mode on the default device,
// reopened only when a sound of another sample format comes, and closed
// when nothing has been heard for a while (all it holds then is silence).
// A sound counts as playing until its length and the device's buffer have
// passed since it started: the device's own clock is not known well
// enough at the start of a stream to tell.
class QtWaveOutput final : public WaveOutput {
    using Clock = std::chrono::steady_clock;

public:
    QtWaveOutput()
    {
        idle_.setSingleShot(true);
        QObject::connect(&idle_, &QTimer::timeout, [this] { Close(); });
    }

    bool Available() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

    bool Playing() const override { return IsOpen() && Clock::now() < heardUntil_; }

    void Start(const WaveSound& sound) override
    {
        const QAudioFormat format = FormatOf(sound);
        const bool opening = !IsOpen() || sink_->format() != format;
        if (opening)
            OpenFor(format);
        stream_->Replace(sound);
        // The sound follows at most a buffer of what was handed over before.
        const auto length = std::chrono::microseconds(format.durationForBytes(sound.pcm.size()));
        heardUntil_ = Clock::now() + (opening ? kLead : std::chrono::milliseconds(0)) + length + kBuffer;
        idle_.start(std::chrono::duration_cast<std::chrono::milliseconds>(length + kBuffer) + kKeepOpen);
    }

    void WaitUntilEnded() override
    {
        while (Playing()) {
            QEventLoop loop;
            QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(heardUntil_ - Clock::now()),
                               Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

private:
    // A sound server that has no stream may render far ahead (up to two
    // seconds), and a new stream's first sound waits that long: the stream
    // stays open across the pauses of a game.
    static constexpr std::chrono::milliseconds kKeepOpen { 60000 };
    // Rides out a busy main thread; bounds how late a cut-off is heard.
    static constexpr std::chrono::milliseconds kBuffer { 250 };
    static constexpr std::chrono::milliseconds kLead { 100 };

    // A sink that has stopped (its device failed) plays nothing more.
    bool IsOpen() const { return sink_ && sink_->state() != QAudio::StoppedState; }

    void OpenFor(const QAudioFormat& format)
    {
        Close();
        stream_ = std::make_unique<SoundStream>(format.bytesForDuration(std::chrono::microseconds(kLead).count()));
        sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
        sink_->setBufferSize(format.bytesForDuration(std::chrono::microseconds(kBuffer).count()));
        sink_->start(stream_.get());
    }

    void Close()
    {
        if (sink_)
            sink_->stop();
        sink_.reset();
        stream_.reset();
    }

    std::unique_ptr<SoundStream> stream_;
    std::unique_ptr<QAudioSink> sink_;
    Clock::time_point heardUntil_ {};
    QTimer idle_;
};

WaveOutput*& InstalledOutput()
{
    static WaveOutput* output = nullptr;
    return output;
}

} // namespace

WaveOutput& CurrentWaveOutput()
{
    if (WaveOutput* installed = InstalledOutput())
        return *installed;
    static auto* output = new QtWaveOutput; // lives as long as the process, like the audio device
    return *output;
}

ScopedWaveOutput::ScopedWaveOutput(WaveOutput& output) : previous_(InstalledOutput()) { InstalledOutput() = &output; }

ScopedWaveOutput::~ScopedWaveOutput() { InstalledOutput() = previous_; }

bool PlayWaveOn(WaveOutput& output, const QString& path, uint32_t flags)
{
    if (!output.Available())
        return false;
    if ((flags & kSoundNoStop) && output.Playing())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<WaveSound> sound = ReadWave(file.readAll());
    if (!sound || sound->pcm.isEmpty())
        return false;
    output.Start(*sound);
    if (!(flags & kSoundAsync))
        output.WaitUntilEnded();
    return true;
}

QString WaveResourcePath(int32_t id) { return QStringLiteral(":/hgpuzzl/waves/%1.wav").arg(id); }

bool PlayWaveResource(int32_t id, uint32_t flags)
{
    return PlayWaveOn(CurrentWaveOutput(), WaveResourcePath(id), flags);
}

bool PlayWaveFile(const QString& path, uint32_t flags) { return PlayWaveOn(CurrentWaveOutput(), path, flags); }

} // namespace qm

#include "platform/qt/QtWavePlayer.h"
#include "platform/ControlSite.h"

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

// Serves the sound being played, then silence for as long as the audio
// device asks. The stream to the sound server stays open between sounds:
// closing a stream throws away what the server has not played yet, which
// on a server with a long buffer is the whole of a short sound.
class SoundStream : public QIODevice {
public:
    SoundStream() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    // The new sound follows what the device has already taken, cutting
    // off the rest of the sound before it.
    void Replace(const WaveSound& sound)
    {
        pcm_ = sound.pcm;
        at_ = 0;
        silence_ = sound.format.sampleFormat() == QAudioFormat::UInt8 ? char(0x80) : char(0);
        end_ = served_ + pcm_.size();
    }

    // Position in the stream, in bytes, where the sound last started ends.
    qint64 End() const { return end_; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return std::numeric_limits<int32_t>::max(); }

protected:
    qint64 readData(char* data, qint64 length) override
    {
        const qint64 sound = std::clamp<qint64>(pcm_.size() - at_, 0, length);
        std::memcpy(data, pcm_.constData() + at_, size_t(sound));
        std::memset(data + sound, silence_, size_t(length - sound));
        at_ += sound;
        served_ += length;
        return length;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray pcm_;
    qint64 at_ = 0;
    qint64 served_ = 0;
    qint64 end_ = 0;
    char silence_ = 0;
};

// The process's output: one audio sink in pull mode on the default device,
// reopened only when a sound of another sample format comes, and closed
// when nothing has been heard for a while (all it holds then is silence).
class QtWaveOutput final : public WaveOutput {
public:
    QtWaveOutput()
    {
        idle_.setSingleShot(true);
        QObject::connect(&idle_, &QTimer::timeout, [this] { CloseWhenSilent(); });
    }

    bool Available() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

    bool Playing() const override
    {
        return IsOpen() && sink_->processedUSecs() < sink_->format().durationForBytes(stream_->End());
    }

    void Start(const WaveSound& sound) override
    {
        if (!IsOpen() || sink_->format() != sound.format)
            OpenFor(sound.format);
        stream_->Replace(sound);
        length_ = std::chrono::microseconds(sound.format.durationForBytes(sound.pcm.size()));
        idle_.start(std::chrono::duration_cast<std::chrono::milliseconds>(length_) + kKeepOpen);
    }

    void WaitUntilEnded() override
    {
        // A sound that the device never takes must not hang the caller.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!Playing())
                loop.quit();
        });
        QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(length_) + kWaitSpare,
                           &loop, &QEventLoop::quit);
        poll.start(10);
        if (Playing())
            loop.exec();
    }

private:
    // A sound server that has no stream may render far ahead (up to two
    // seconds), and a new stream's first sound waits that long: the stream
    // stays open across the pauses of a game.
    static constexpr std::chrono::milliseconds kKeepOpen { 60000 };
    static constexpr std::chrono::milliseconds kWaitSpare { 5000 };
    static constexpr qint64 kBufferUs = 100000; // bounds how late a cut-off takes effect

    // A sink that has stopped (its device failed) plays nothing more.
    bool IsOpen() const { return sink_ && sink_->state() != QAudio::StoppedState; }

    void OpenFor(const QAudioFormat& format)
    {
        Close();
        stream_ = std::make_unique<SoundStream>();
        sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
        sink_->setBufferSize(format.bytesForDuration(kBufferUs));
        sink_->start(stream_.get());
    }

    void Close()
    {
        if (sink_)
            sink_->stop();
        sink_.reset();
        stream_.reset();
    }

    void CloseWhenSilent()
    {
        if (Playing())
            idle_.start(kKeepOpen);
        else
            Close();
    }

    std::unique_ptr<SoundStream> stream_;
    std::unique_ptr<QAudioSink> sink_;
    std::chrono::microseconds length_ { 0 };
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

ScopedWaveOutput::ScopedWaveOutput(WaveOutput& output)
    : previous_(InstalledOutput())
{
    InstalledOutput() = &output;
}

ScopedWaveOutput::~ScopedWaveOutput()
{
    InstalledOutput() = previous_;
}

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

QString WaveResourcePath(int32_t id)
{
    return QStringLiteral(":/hgpuzzl/waves/%1.wav").arg(id);
}

bool PlayWaveResource(int32_t id, uint32_t flags)
{
    return PlayWaveOn(CurrentWaveOutput(), WaveResourcePath(id), flags);
}

bool PlayWaveFile(const QString& path, uint32_t flags)
{
    return PlayWaveOn(CurrentWaveOutput(), path, flags);
}

} // namespace qm

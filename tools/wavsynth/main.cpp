// wavsynth: writes the game's sounds as 16-bit mono PCM WAV files.
//
//   wavsynth list                      the named sounds
//   wavsynth write NAME FILE           one sound (a name from the list, or completion-N)
//   wavsynth all FOLDER COUNT          every sound, laid out as the build needs it:
//                                      FOLDER/waves/205.wav, 267.wav, 268.wav (the control module's resources),
//                                      FOLDER/WAVES/puzzfall.wav, Stop.wav, Wave000.wav ...
//                                      Wave<COUNT-1>.wav, FOLDER/splash.wav
//   wavsynth peak FILE...              the peak level of each file, in dB below full scale

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Sounds.h"
#include "Wav.h"

namespace {

using namespace wavsynth;

// Returns 2 as the exit status for a bad command line, distinct from the 1 given when a sound or
// file fails.
int Usage()
{
    std::fputs("usage: wavsynth list | write NAME FILE | all FOLDER COUNT | peak FILE...\n", stderr);
    return 2;
}

// Encodes and writes one sound, reports a failure on stderr and returns whether it worked, leaving
// the caller to decide if it goes on.
bool Save(const Buffer& sound, const std::filesystem::path& path)
{
    const std::string error = WriteFile(path.string(), EncodeWav(sound, kSampleRate));
    if (!error.empty())
        std::fprintf(stderr, "wavsynth: %s\n", error.c_str());
    return error.empty();
}

int List()
{
    // A string_view need not end in a zero, which %s requires, so each field is copied to a string
    // that lives until printf returns.
    for (const NamedSound& s : NamedSounds())
        std::printf("%-10s %-24s %s\n", std::string(s.name).c_str(), std::string(s.file).c_str(),
                    std::string(s.what).c_str());
    std::puts("completion-N WAVES/WaveNNN.wav           the tune of picture N when its puzzle is done");
    return 0;
}

int Write(std::string_view name, const char* file)
{
    const std::optional<Buffer> sound = MakeSound(name);
    if (!sound) {
        // The precision argument bounds the print to the view's length.
        std::fprintf(stderr, "wavsynth: no sound named \"%.*s\" (see wavsynth list)\n", int(name.size()), name.data());
        return 1;
    }
    return Save(*sound, file) ? 0 : 1;
}

int All(const std::filesystem::path& folder, std::string_view countText)
{
    int count = -1;
    const auto [end, error] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 and is caught
    // only by the end check. The limit of 1000 keeps indices at 999 or below, which fit the three
    // digits of the file names.
    if (error != std::errc() || end != countText.data() + countText.size() || count < 0 || count > 1000) {
        std::fprintf(stderr, "wavsynth: the picture count must be a number from 0 to 1000\n");
        return 2;
    }
    // Errors are collected here instead of thrown. If a folder could not be made, the saves into
    // it fail and report that.
    std::error_code ec;
    std::filesystem::create_directories(folder / "waves", ec);
    std::filesystem::create_directories(folder / "WAVES", ec);
    bool ok = true;
    // Save stands before && so that it runs even after an earlier failure: one bad file does not
    // stop the rest, yet ok stays false. Each listed name must be one MakeSound knows, because its
    // result is dereferenced directly.
    for (const NamedSound& s : NamedSounds())
        ok = Save(*MakeSound(s.name), folder / s.file) && ok;
    // A count of 3 writes the tunes 0 to 2, and 0 writes none.
    for (int i = 0; i < count; ++i)
        ok = Save(MakeCompletion(i), folder / "WAVES" / CompletionFileName(i)) && ok;
    return ok ? 0 : 1;
}

int PeakOf(const char* file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields no bytes, which ParseWav refuses, so it ends in the same
    // error branch below.
    const std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), {} };
    const std::optional<WavData> wav = ParseWav(bytes);
    if (!wav) {
        std::fprintf(stderr, "wavsynth: %s is not a mono 16-bit PCM WAV file\n", file);
        return 1;
    }
    int peak = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    for (std::int16_t s : wav->samples)
        peak = std::max(peak, std::abs(int(s)));
    // Uses the encoder's scale of 32767, so a peak of 22937 shows as about -3.10 dB. Silence has
    // no logarithm and is given as minus infinity.
    const double db = peak > 0 ? 20.0 * std::log10(peak / 32767.0) : -INFINITY;
    // The division is sound because ParseWav returns only data with a positive sample rate.
    std::printf("%-40s %6.2f dBFS  %.3f s\n", file, db, double(wav->samples.size()) / wav->sampleRate);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string_view command = argv[1];
    // Argument counts include the program name and must match exactly; a known command with the
    // wrong number falls through to the usage text.
    if (command == "list" && argc == 2)
        return List();
    if (command == "write" && argc == 4)
        return Write(argv[2], argv[3]);
    if (command == "all" && argc == 4)
        return All(argv[2], argv[3]);
    if (command == "peak" && argc >= 3) {
        int rc = 0;
        // Goes through all the files even after a failure; the result is 1 if at least one could
        // not be read.
        for (int i = 2; i < argc; ++i)
            rc |= PeakOf(argv[i]);
        return rc;
    }
    return Usage();
}

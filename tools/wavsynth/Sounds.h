#pragma once
// The game's own sounds, each made from a fixed recipe and a fixed seed:
// the control module's wave resources (turn over, two join snaps), the
// sounds of the WAVES folder (pieces poured on the table, the closing
// chime, one completion tune per puzzle picture) and the splash sound.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Synth.h"

namespace wavsynth {

// Every sound that has a name of its own, in a fixed order.
struct NamedSound {
    std::string_view name; // what `wavsynth write` accepts
    std::string_view file; // where `wavsynth all` puts it, relative to its folder
    std::string_view what; // one line for `wavsynth list`
};
const std::vector<NamedSound>& NamedSounds();

// The sound of that name, or nothing for an unknown name. "completion-N"
// names the completion tune of picture N.
std::optional<Buffer> MakeSound(std::string_view name);

// The tune played when the puzzle of picture `pictureIndex` is completed:
// a short arpeggio whose key, figure and voice follow from the index, so
// neighbouring pictures never share a tune.
Buffer MakeCompletion(int pictureIndex);

// File name of a completion tune: "Wave" + three-digit index + ".wav".
std::string CompletionFileName(int pictureIndex);

// The loudest sample any sound may reach (about -3 dB below full scale).
inline constexpr double kPeakLevel = 0.7;

} // namespace wavsynth

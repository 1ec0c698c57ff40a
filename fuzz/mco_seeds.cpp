// Writes a small corpus of valid picture libraries for mco_fuzzer into the
// folder given as the first argument.
#include "fixtures/McoFixture.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    using namespace qm;
    // Each entry is the album list of one library and is written once per version, so four entries
    // make eight files.
    std::vector<std::vector<mco::EncodedAlbum>> libraries;

    std::vector<mco::EncodedAlbum> small(2);
    small[0].name = "Album";
    small[0].pictures.push_back(mco::EncodePicture(test::PatternPicture("Pattern", 12, 8, 1)));
    small[0].pictures.push_back(mco::EncodePicture(test::FlatPicture("Flat", 5, 3, 0x1234)));
    small[1].name = "Mixed";
    // This album mixes an embedded picture with an encoded one, so both forms occur in one file.
    small[1].pictures.push_back(mco::EmbeddedPicture("Inside", 3, 2));
    small[1].pictures.push_back(mco::EncodePicture(test::NoisePicture("Noise", 4, 4, 2)));
    libraries.push_back(small);

    // Three albums without pictures, of which only the middle one is given a name.
    std::vector<mco::EncodedAlbum> empty(3);
    empty[1].name = "Only names";
    libraries.push_back(empty);

    std::vector<mco::EncodedAlbum> one(1);
    one[0].name = "One pixel";
    one[0].pictures.push_back(mco::EncodePicture(test::FlatPicture("1x1", 1, 1, 0x7FFF)));
    libraries.push_back(one);

    // Wide enough for the decoder's fast path: windows of codes, moves that
    // run past the row's end.
    std::vector<mco::EncodedAlbum> wide(1);
    wide[0].name = "Wide";
    wide[0].pictures.push_back(mco::EncodePicture(test::NoisePicture("Noise", 64, 12, 3)));
    wide[0].pictures.push_back(mco::EncodePicture(test::PatternPicture("Pattern", 50, 11, 2)));
    libraries.push_back(wide);

    int written = 0;
    for (size_t i = 0; i < libraries.size(); ++i) {
        for (uint32_t version : { 1u, 2u }) {
            mco::LibraryOptions options;
            options.version = version;
            // Tied to the position of the two-album library: its first album has two pictures, as
            // the first list has two values. A library pushed ahead of it would get these lists
            // instead.
            if (i == 0)
                options.auxiliary = { { 1, -1 }, {} };
            const auto built = mco::AssembleLibrary(libraries[i], options);
            // The name joins index and version, from seed-0-v1.mco to seed-3-v2.mco, so changing
            // the order of the libraries changes which file holds what.
            const std::string path =
                std::string(argv[1]) + "/seed-" + std::to_string(i) + "-v" + std::to_string(version) + ".mco";
            // The first failure ends the run with status 1; files written before it stay in the
            // folder.
            if (!mco::WriteFile(path, built.bytes)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d seeds\n", written);
    return 0;
}

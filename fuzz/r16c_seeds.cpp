// Writes a small corpus for r16c_fuzzer into the folder given as the first
// argument: the encoder's streams of a few pictures, each after the three
// bytes that give the fuzzer its width, height and padding.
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
    const std::vector<mco::PictureSource> pictures = {
        test::NoisePicture("noise", 64, 12, 3),    test::PatternPicture("pattern", 200, 10, 2),
        test::GradientPicture("gradient", 49, 14), test::FlatPicture("flat", 96, 9, 0x1234),
        test::PatternPicture("narrow", 5, 7, 1),
    };
    int written = 0;
    for (const mco::PictureSource& p : pictures) {
        // The fuzzer's width is 1 + (byte 0 | (byte 2 & 3) << 8) % 700, its
        // height 1 + byte 1 % 40 and its padding byte 2 >> 6.
        const int32_t w = p.width - 1;
        std::vector<uint8_t> bytes = { uint8_t(w), uint8_t(p.height - 1), uint8_t((w >> 8) | (p.width & 1) << 6) };
        const std::vector<uint8_t> codes = mco::EncodeCodes(p.pixels.data(), p.width, p.height);
        bytes.insert(bytes.end(), codes.begin(), codes.end());
        if (!mco::WriteFile(std::string(argv[1]) + "/" + p.name + ".r16c", bytes)) {
            std::fprintf(stderr, "cannot write the seeds\n");
            return 1;
        }
        ++written;
    }
    std::printf("%d seeds written\n", written);
    return 0;
}

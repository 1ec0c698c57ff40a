// Writes a small corpus of BMP files for bmp_fuzzer into the folder given as
// the first argument: every kind the reader takes, and run-length streams
// with every code.
#include "fixtures/BmpWriter.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using qm::test::BmpFile;
using qm::test::GreyRamp;
using qm::test::PackRows;

// Every value is below modulo, so it fits the pixel size. The product is reduced last: for modulo
// 16 the pixel (1, 0) is 7 * 0x010305 % 16 = 3.
std::vector<std::vector<uint32_t>> Rows(int32_t width, int32_t height, uint32_t modulo)
{
    std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            rows[size_t(y)].push_back(uint32_t(x * 7 + y * 13) * 0x010305u % modulo);
    return rows;
}

// A negative height, which marks a top-down BMP, stays in the header while the rows are counted by
// its absolute value: -3 still packs three rows.
BmpFile Indexed(BmpFile::Header header, uint16_t bits, int32_t width, int32_t height)
{
    BmpFile bmp;
    bmp.header = header;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = bits;
    bmp.colours = GreyRamp(size_t(1) << bits);
    bmp.pixelData = PackRows(bits, Rows(width, height < 0 ? -height : height, 1u << bits));
    return bmp;
}

// The stream goes into the file as given, so it must already be encoded: 1 means 8-bit run-length
// codes, 2 means 4-bit ones.
BmpFile RunLength(uint32_t compression, int32_t width, int32_t height, std::vector<uint8_t> stream)
{
    BmpFile bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = compression == 1 ? 8 : 4;
    bmp.compression = compression;
    bmp.colours = GreyRamp(size_t(1) << bmp.bitCount);
    bmp.pixelData = std::move(stream);
    return bmp;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<BmpFile> files;
    // At each of these depths a row of 9 or 5 pixels ends off the four-byte boundary, so every
    // file needs row padding.
    for (uint16_t bits : { 1, 4, 8 }) {
        files.push_back(Indexed(BmpFile::Header::Info, bits, 9, 3));
        files.push_back(Indexed(BmpFile::Header::Core, bits, 5, 2));
    }
    files.push_back(Indexed(BmpFile::Header::Info, 8, 6, -3));
    BmpFile rgb;
    rgb.width = 5;
    rgb.height = 4;
    rgb.pixelData = PackRows(24, Rows(5, 4, 1u << 24));
    files.push_back(rgb);
    // The pair 3, 1 repeats colour 1 three times; 0, 3 copies 4, 5, 6 and needs the zero after
    // them to keep the codes on even offsets.
    files.push_back(RunLength(1, 6, 3, { 3, 1, 0, 3, 4, 5, 6, 0, 0, 0, 0, 2, 9, 0, 4, 1, 2, 3, 4, 0, 1 }));
    // After two pixels of 7, the code 0, 2, 1, 1 moves one right and one row on; the stream stops
    // there without an end code.
    files.push_back(RunLength(1, 4, 4, { 2, 7, 0, 2, 1, 1 }));
    files.push_back(RunLength(2, 7, 2, { 4, 0x12, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 9, 0xAB, 0, 1 }));

    int written = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::vector<uint8_t> bytes = files[i].Bytes();
        std::ofstream out(std::string(argv[1]) + "/seed-" + std::to_string(i) + ".bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // A file that cannot be opened is not counted and the loop goes on, so a folder that does
        // not exist ends with 0 written and exit status 1.
        written += out.good() ? 1 : 0;
    }
    std::printf("%d seeds written\n", written);
    return written == int(files.size()) ? 0 : 1;
}

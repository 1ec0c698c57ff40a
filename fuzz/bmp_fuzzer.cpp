// Reads the fuzz bytes as a BMP file and, when they make a picture, runs the
// conversions the controls run on it: to 5-6-5, and the dither followed by
// the conversion to 8 bits.
#include "platform/MessageBox.h"
#include "render/Render.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The bytes live in an in-memory file that the library opens by name.
const std::string& WriteInput(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("bmp-fuzz", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        std::abort();
    return path;
}

int64_t Field(const uint8_t* data, size_t size, size_t at, size_t bytes)
{
    if (at + bytes > size)
        return 0;
    uint32_t v = 0;
    std::memcpy(&v, data + at, bytes);
    return bytes == 2 ? int64_t(uint16_t(v)) : int64_t(int32_t(v));
}

// A run-length file of a few bytes may describe a picture of 32768 x 32768
// pixels, which the reader rightly makes: leave those out so that the
// fuzzer stays inside its memory limit.
bool DescribesAHugePicture(const uint8_t* data, size_t size)
{
    const bool core = Field(data, size, 14, 4) == 12;
    const int64_t width = Field(data, size, 18, core ? 2 : 4);
    const int64_t height = Field(data, size, core ? 20 : 22, core ? 2 : 4);
    return std::abs(width * height) > (1 << 18);
}

// The palette mappings search the palette once per distinct colour, which
// is slow under the fuzzer's instrumentation: they get small pictures only.
constexpr int64_t kPaletteStageLimit = 1024;

void Convert(RenderContext* context, const char* path, int64_t pixelLimit,
             RenderResult (*conversion)(RenderContext*, DibRecord*))
{
    DibRecord dib;
    if (RenderBmp2Dib(context, path, &dib) != RENDER_OK)
        return;
    const auto* header = static_cast<const BitmapInfoHeader*>(dib.pInfo);
    if (int64_t(header->biWidth) * header->biHeight <= pixelLimit)
        conversion(context, &dib);
    RenderBmpFree(context, &dib);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto silence =
        qm::SetMessageBoxHandler([](const qm::MessageRequest&) { return qm::MessageAnswer::Ok; });
    (void)silence;
    if (DescribesAHugePicture(data, size))
        return 0;
    const std::string& path = WriteInput(data, size);
    RenderContext context {};
    if (RenderInit(&context, nullptr) != RENDER_OK)
        return 0;
    Convert(&context, path.c_str(), INT64_MAX, RenderConvertTo565);
    Convert(&context, path.c_str(), kPaletteStageLimit, [](RenderContext* c, DibRecord* dib) {
        RenderDither555ToPalette(c, nullptr, dib);
        return RenderConvertTo8bit(c, nullptr, dib);
    });
    RenderTerm(&context);
    return 0;
}

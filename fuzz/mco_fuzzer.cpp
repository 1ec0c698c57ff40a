// Opens the fuzz bytes as an MCO file and asks every question the library
// answers: names, counts, sizes, every picture in both ownership forms.
// Every third input also has a read-error callback that abandons the call
// it reports from, as the album control does.
#include "render/Render.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The bytes live in an in-memory file that the library opens by name.
const std::string& WriteInput(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("mco-fuzz", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        std::abort();
    return path;
}

struct Abandon {};

int32_t Report(void* throwing, const char*)
{
    if (throwing)
        throw Abandon {};
    return 0;
}

constexpr int32_t kLimit = 40; // albums and pictures looked at

template <typename F> void Try(F f)
{
    try {
        f();
    } catch (const Abandon&) {
    }
}

void Query(RenderContext* context, LibraryHandle* library)
{
    const int32_t albums = RenderAlbumGetNumAlbums(context, library);
    for (int32_t a = -1; a <= std::min(albums, kLimit); ++a) {
        char name[64];
        Try([&] { RenderAlbumGetName(context, library, a, sizeof name, name); });
        const int32_t pictures = RenderAlbumGetNumPics(context, library, a);
        for (int32_t p = -1; p <= std::min(pictures, kLimit); ++p) {
            Try([&] { RenderAlbumGetPicName(context, library, a, p, sizeof name, name); });
            Try([&] {
                int32_t w, h;
                RenderAlbumGetDibDimensions(context, library, a, p, &w, &h);
                RenderAlbumGetData(context, library, a, p, &w, &h, nullptr);
            });
            Try([&] {
                int32_t headerSize = 0, pixelSize = 0;
                // Sizes come from the damaged file: buffers beyond what a
                // short input could fill would only slow the fuzzer down.
                if (RenderAlbumGetDibSize(context, library, a, p, &headerSize, &pixelSize) != RENDER_OK
                    || pixelSize > (4 << 20))
                    return;
                auto header = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(headerSize));
                auto pixels = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(pixelSize) + 1);
                RenderAlbumGetDibCallerOwnsMemory(context, library, a, p, pixels.get(), header.get());
            });
            Try([&] {
                DibRecord dib;
                if (RenderAlbumGetDib(context, library, a, p, &dib) == RENDER_OK)
                    RenderAlbumFreeDIB(context, &dib);
            });
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = WriteInput(data, size);
    RenderContext context {};
    if (RenderInit(&context, nullptr) != RENDER_OK)
        return 0;
    static int inputs = 0;
    const bool throwing = ++inputs % 3 == 0;
    RenderInstallCallBackForReadError(&context, &Report, throwing ? &context : nullptr);
    LibraryHandle* library = nullptr;
    Try([&] { RenderLibraryOpen(&context, path.c_str(), &library); });
    if (library) {
        Query(&context, library);
        RenderLibraryClose(&context, &library);
    }
    RenderTerm(&context);
    return 0;
}

// The picture library: plain functions with C linkage, exported by the
// control module under these exact names. Every function returns a 32-bit
// result, 0 for success; no exception ever leaves one of them.
//
// The caller owns the RenderContext (64 bytes, zero-filled before RenderInit)
// and every DibRecord it passes; the library owns what it allocates behind
// them and says so in DibRecord::fOwned.
#pragma once
#include "platform/Export.h"

#include <cstdint>

namespace qm {
class DeviceContext;
struct Palette;
} // namespace qm

using RenderResult = int32_t;

inline constexpr RenderResult RENDER_OK = 0;
inline constexpr RenderResult RENDER_E_NO_CONTEXT = static_cast<RenderResult>(0x8013001A);
inline constexpr RenderResult RENDER_E_NO_MEMORY = static_cast<RenderResult>(0x80130013);
inline constexpr RenderResult RENDER_E_OPEN = static_cast<RenderResult>(0x80130014);
inline constexpr RenderResult RENDER_E_READ = static_cast<RenderResult>(0x80130015);
inline constexpr RenderResult RENDER_E_INDEX = static_cast<RenderResult>(0x80130018);
inline constexpr RenderResult RENDER_E_FORMAT = 0x00130102;
inline constexpr RenderResult RENDER_E_VERSION = 0x00130103;
inline constexpr RenderResult RENDER_E_OUTSIDE = 0x00130105;
inline constexpr RenderResult RENDER_E_EMPTY = 0x00130106;
inline constexpr RenderResult RENDER_E_DEPTH_MISMATCH = 0x00130107;
inline constexpr RenderResult RENDER_E_DEPTH = 0x00130108;
inline constexpr RenderResult RENDER_E_DRAW = 0x00130109;

// Display format codes of RenderGetBitmapType.
enum : int32_t {
    RENDER_BITMAP_UNKNOWN = 0,
    RENDER_BITMAP_8 = 1,
    RENDER_BITMAP_555 = 2,
    RENDER_BITMAP_BGR24 = 3,
    RENDER_BITMAP_BGRX32 = 4,
    RENDER_BITMAP_565 = 6,
    RENDER_BITMAP_RGB24 = 7,
    RENDER_BITMAP_RGBX32 = 8,
};

// DibRecord::fOwned bits: which buffers the library must free.
inline constexpr uint32_t DIB_OWNS_HEADER = 1;
inline constexpr uint32_t DIB_OWNS_BITS = 2;

struct DibRecord {
    void* pBits = nullptr; // pixel rows, bottom-up, each padded to 4 bytes
    void* pInfo = nullptr; // BITMAPINFOHEADER inside a tagged header block
    uint32_t spare = 0;
    uint32_t fOwned = 0;
};

// The 40-byte Windows BITMAPINFOHEADER, laid out as in the file.
#pragma pack(push, 1)
struct BitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BitmapInfoHeader) == 40);

struct RenderContext {
    void* pState; // the library's state; null = not initialised
    unsigned char reserved[64 - sizeof(void*)];
};
static_assert(sizeof(RenderContext) == 64);

struct LibraryHandle;
using ReadErrorCallback = int32_t (*)(void* value, const char* message);

extern "C" {

// Context and library lifecycle.
QM_EXPORT RenderResult RenderInit(RenderContext* context, qm::Palette** palette);
QM_EXPORT RenderResult RenderInstallCallBackForReadError(RenderContext* context, ReadErrorCallback callback,
                                                         void* value);
QM_EXPORT RenderResult RenderLibraryOpen(RenderContext* context, const char* path, LibraryHandle** library);
QM_EXPORT RenderResult RenderLibraryClose(RenderContext* context, LibraryHandle** library);
QM_EXPORT RenderResult RenderTerm(RenderContext* context);

// Album and picture queries.
QM_EXPORT int32_t RenderAlbumGetNumAlbums(RenderContext* context, LibraryHandle* library);
QM_EXPORT RenderResult RenderAlbumGetName(RenderContext* context, LibraryHandle* library, int32_t album,
                                          int32_t bufferSize, char* buffer);
QM_EXPORT int32_t RenderAlbumGetNumPics(RenderContext* context, LibraryHandle* library, int32_t album);
QM_EXPORT RenderResult RenderAlbumGetPicName(RenderContext* context, LibraryHandle* library, int32_t album,
                                             int32_t picture, int32_t bufferSize, char* buffer);
QM_EXPORT RenderResult RenderAlbumGetDibDimensions(RenderContext* context, LibraryHandle* library, int32_t album,
                                                   int32_t picture, int32_t* width, int32_t* height);
QM_EXPORT RenderResult RenderAlbumGetDibSize(RenderContext* context, LibraryHandle* library, int32_t album,
                                             int32_t picture, int32_t* headerSize, int32_t* pixelSize);
QM_EXPORT RenderResult RenderAlbumGetData(RenderContext* context, LibraryHandle* library, int32_t album,
                                          int32_t picture, int32_t* fileOffset, int32_t* byteCount,
                                          qm::DeviceContext* window);

// Picture fetch and release.
QM_EXPORT RenderResult RenderAlbumGetDib(RenderContext* context, LibraryHandle* library, int32_t album, int32_t picture,
                                         DibRecord* dib);
QM_EXPORT RenderResult RenderAlbumGetDibCallerOwnsMemory(RenderContext* context, LibraryHandle* library, int32_t album,
                                                         int32_t picture, void* pixelBuffer, void* headerBuffer);
QM_EXPORT RenderResult RenderAlbumFreeDIB(RenderContext* context, DibRecord* dib);

// DIBs in memory.
QM_EXPORT RenderResult RenderAllocateNewDib(RenderContext* context, DibRecord* dib, int32_t width, int32_t height,
                                            int32_t bitmapType, qm::Palette* palette, int32_t fillValue,
                                            int32_t allocatePixels);
QM_EXPORT RenderResult RenderBmpFree(RenderContext* context, DibRecord* dib);
QM_EXPORT RenderResult RenderFill(RenderContext* context, DibRecord* dib, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom, int32_t value);
QM_EXPORT RenderResult RenderBlt(RenderContext* context, DibRecord* source, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom, DibRecord* destination, int32_t x, int32_t y);
QM_EXPORT RenderResult RenderDibToDC(RenderContext* context, qm::DeviceContext* dc, int32_t left, int32_t top,
                                     int32_t right, int32_t bottom, DibRecord* dib, int32_t sourceX, int32_t sourceY);
QM_EXPORT RenderResult RenderDibToBmp(RenderContext* context, DibRecord* dib, const char* path);
QM_EXPORT int32_t RenderGetBitmapType();

// BMP reading and colour conversion.
QM_EXPORT RenderResult RenderBmp2Dib(RenderContext* context, const char* path, DibRecord* dib);
QM_EXPORT RenderResult RenderConvertTo565(RenderContext* context, DibRecord* dib);
QM_EXPORT RenderResult RenderConvertTo8bit(RenderContext* context, qm::Palette* palette, DibRecord* dib);
QM_EXPORT RenderResult RenderDither555ToPalette(RenderContext* context, qm::Palette* palette, DibRecord* dib);

// Memory and frame helpers of the library's C interface: exported with the
// rest of it, so that every caller of the interface finds them.
QM_EXPORT void* qvrcomNew(uint32_t size, uint32_t, uint32_t, uint32_t, uint32_t);
QM_EXPORT void qvrcomDelete(void* address, uint32_t);
QM_EXPORT void QVRCheckMemory();
QM_EXPORT int32_t DUMMY_MPPRenderFrameInit(uint32_t, uint32_t, uint32_t);
QM_EXPORT int32_t DUMMY_MPPRenderFrameTerm(uint32_t);
QM_EXPORT int32_t DUMMY_MPPRenderFrameBegin(uint32_t, uint32_t);
QM_EXPORT int32_t DUMMY_MPPRenderFrameEnd(uint32_t, uint32_t);
QM_EXPORT int32_t DUMMY_MPPRenderAllocateArea(uint32_t, uint32_t);
QM_EXPORT int32_t DUMMY_MPPRenderFreeArea(uint32_t);
QM_EXPORT int32_t DUMMY_MPPRenderGetAreaAddress(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);

} // extern "C"

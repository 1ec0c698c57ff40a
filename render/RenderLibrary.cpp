// The picture library's interface: contexts, open libraries, album and
// picture queries, picture fetches and the stub exports.
//
// No exception is raised here, but one raised by the read-error callback
// passes through: a host abandons a call that way. Everything a call holds
// is then released by its owner object, the open-library list is changed
// only by statements that cannot be interrupted, and an out-parameter gets
// its value only once the call has succeeded.
#include "render/Dib.h"
#include "render/LibraryPalette.h"
#include "render/McoReader.h"
#include "render/RenderState.h"

#include "platform/DeviceContext.h"

#include <algorithm>
#include <cstdlib>
#include <new>

using namespace qm::render;

namespace {

// Copies the callback and its value as they stand now. Each call that can hit a read error builds
// its own copy, so a callback installed later also applies to libraries that are already open.
ReadErrors ErrorsOf(const RenderState& state) { return { state.callback, state.callbackValue }; }

// Turns a caller's handle into its library. The tag is compared before the library pointer is
// used, so a null handle or a block without the tag gives null. This reads the memory behind the
// handle, unlike IsOpenOn, which only compares addresses.
McoLibrary* LibraryOf(LibraryHandle* handle)
{
    if (!handle || std::memcmp(handle->tag, "Libr", 4) != 0)
        return nullptr;
    return handle->library.get();
}

// The state and library of a query, or nulls when either is missing.
struct Query {
    // Begin sets both pointers or neither, so one test of the Query covers both, and a call cannot
    // tell which of the two was missing.
    RenderState* state = nullptr;
    McoLibrary* library = nullptr;
    explicit operator bool() const { return state && library; }
};

// Common entry check of the queries and fetches. Callers turn an empty result into -1 when they
// return a count and into RENDER_E_NO_CONTEXT otherwise.
Query Begin(RenderContext* context, LibraryHandle* handle)
{
    RenderState* state = StateOf(context);
    McoLibrary* library = LibraryOf(handle);
    return state && library ? Query { state, library } : Query {};
}

// ---- the open-library list (newest first) ----

void PushFront(RenderState& state, LibraryHandle* handle)
{
    // The old head must get its back link before openLibraries moves on. With A in the list,
    // pushing B gives B.next = A, A.prev = B, and then B as head. Nothing here can throw, so the
    // list is not left half linked.
    handle->prev = nullptr;
    handle->next = state.openLibraries;
    if (state.openLibraries)
        state.openLibraries->prev = handle;
    state.openLibraries = handle;
}

// Searches by address without reading the handle asked about, so RenderLibraryClose can reject a
// handle already freed, or one opened on another context, before touching its memory.
bool IsOpenOn(const RenderState& state, const LibraryHandle* handle)
{
    for (const LibraryHandle* h = state.openLibraries; h; h = h->next)
        if (h == handle)
            return true;
    return false;
}

// The handle must be on this state's list. One without a prev is taken for the head, so passing a
// handle from elsewhere would replace the head and lose the libraries behind it.
void Unlink(RenderState& state, LibraryHandle* handle)
{
    if (handle->prev)
        handle->prev->next = handle->next;
    else
        state.openLibraries = handle->next;
    if (handle->next)
        handle->next->prev = handle->prev;
    // Cleared links keep the detached handle from pointing at neighbours that may be freed before
    // it.
    handle->next = handle->prev = nullptr;
}

// ---- indexes ----

// The fetch and size queries take a negative index as 0 and one past the
// end as the last; false when there is nothing to clamp to.
bool ClampIndexes(const McoLibrary& library, int32_t& album, int32_t& picture)
{
    const int32_t albums = library.AlbumCount();
    // std::clamp needs its lower bound not to exceed its upper one, so a count of zero has to
    // leave before 0 and count - 1 are used as bounds.
    if (albums <= 0)
        return false;
    album = std::clamp(album, 0, albums - 1);
    // The picture count belongs to the album already clamped. With 3 albums, album 7 becomes 2,
    // and picture -4 becomes picture 0 of album 2. Both arguments are changed in place, so callers
    // go on with the corrected values.
    const int32_t pictures = library.PictureCount(album);
    if (pictures <= 0)
        return false;
    picture = std::clamp(picture, 0, pictures - 1);
    return true;
}

bool AlbumInRange(const McoLibrary& library, int32_t album) { return album >= 0 && album < library.AlbumCount(); }

// ---- pictures ----

struct HeaderBlockFree {
    // Lets unique_ptr release a header block through FreeHeaderBlock, the counterpart of
    // AllocateHeaderBlock, on early returns as well as when the callback throws.
    void operator()(void* info) const { FreeHeaderBlock(info); }
};
struct PixelsFree {
    void operator()(void* bits) const { FreePixels(bits); }
};
using HeaderBlock = std::unique_ptr<void, HeaderBlockFree>;
using Pixels = std::unique_ptr<void, PixelsFree>;

// A picture's block read into memory, checked as far as it can be before
// decoding.
struct PictureData {
    BlockPrefix prefix;
    std::vector<uint8_t> codes;
    int32_t Width() const { return prefix.width; }
    int32_t Height() const { return prefix.height; }
    // Row stride in 16-bit pixels, not bytes. DrawPicture multiplies it by the height to get a
    // count of uint16_t elements, while FetchDib sizes its buffer in bytes through RowBytes.
    int64_t Pitch() const { return PitchPixels(16, prefix.width); }
};

// Reads the prefix first and the codes only after the size check. The indexes must be in range
// already, which callers ensure with ClampIndexes. On failure data may be partly filled and is not
// to be decoded.
RenderResult ReadPicture(McoLibrary& library, int32_t album, int32_t picture, const ReadErrors& errors,
                         PictureData& data)
{
    const PictureEntry entry = library.Entry(album, picture);
    if (entry.block == 0)
        return RENDER_E_FORMAT; // embedded pictures are sized, never decoded
    if (RenderResult r = library.ReadBlockPrefix(entry.block, data.prefix, errors))
        return r;
    // Pictures without pixels are not decoded; and since one code byte
    // makes at most 16 pixels, a block too short for its size is refused
    // before anything is allocated for it.
    const int64_t pixels = int64_t(data.Width()) * data.Height();
    // The length counts 8 bytes besides the codes. A 24 by 18 picture has 432 pixels and needs at
    // least 27 code bytes, so a length of 35 passes and 34 is refused, since 26 * 16 is 416. The
    // test is only a lower bound, so Decode can still fail on a block that passes. The 64-bit
    // product keeps large sizes from overflowing.
    if (data.Width() <= 0 || data.Height() <= 0 || int64_t(data.prefix.length - 8) * 16 < pixels)
        return RENDER_E_FORMAT;
    return library.ReadCodes(entry.block, data.prefix, data.codes, errors);
}

// The buffer must hold Pitch() * Height() 16-bit pixels. The caller provides it, because the three
// users keep their pixels in different places: a library block, a vector and the host's own
// memory.
RenderResult Decode(const PictureData& data, void* bits)
{
    return DecodeR16c(data.codes.data(), data.codes.size(), data.Width(), data.Height(), static_cast<uint16_t*>(bits),
                      data.Pitch());
}

// Builds the DIB in local owners and hands it to the record only after decoding succeeds, so an
// error or exception on the way frees both buffers and leaves dib as it was.
RenderResult FetchDib(McoLibrary& library, int32_t album, int32_t picture, const ReadErrors& errors, DibRecord& dib)
{
    PictureData data;
    if (RenderResult r = ReadPicture(library, album, picture, errors, data))
        return r;
    HeaderBlock header(AllocateHeaderBlock("albu", kMaskBlockSize));
    if (!header)
        return RENDER_E_NO_MEMORY;
    WriteHeader(header.get(), data.Width(), data.Height(), 16, false);
    Pixels pixels(AllocatePixels(RowBytes(16, data.Width()) * data.Height()));
    if (!pixels)
        return RENDER_E_NO_MEMORY;
    if (RenderResult r = Decode(data, pixels.get()))
        return r;
    // From here on nothing can fail. Both buffers change hands together with the flags that tell
    // the library to free them.
    dib.pInfo = header.release();
    dib.pBits = pixels.release();
    dib.fOwned = DIB_OWNS_HEADER | DIB_OWNS_BITS;
    return RENDER_OK;
}

// Best effort: a picture that cannot be read or decoded is skipped without a result. An exception
// from the callback or a failed allocation still leaves this function.
void DrawPicture(McoLibrary& library, int32_t album, int32_t picture, const ReadErrors& errors,
                 qm::DeviceContext& window)
{
    PictureData data;
    if (ReadPicture(library, album, picture, errors, data) != RENDER_OK)
        return;
    std::vector<uint16_t> pixels(size_t(data.Pitch()) * size_t(data.Height()));
    if (Decode(data, pixels.data()) != RENDER_OK)
        return;
    qm::DibTransfer transfer;
    transfer.bits = pixels.data();
    transfer.width = data.Width();
    transfer.height = data.Height();
    transfer.bitCount = 16;
    // The picture goes to the window's top left corner at its own size, without scaling.
    transfer.destination = { 0, 0, data.Width(), data.Height() };
    window.DrawDib(transfer);
}

// Closes a library that is already out of every list; the handle is freed
// even when the callback abandons the call on a failed close.
void CloseHandle(std::unique_ptr<LibraryHandle> handle, const ReadErrors& errors)
{
    // The handle is held by value, so it is freed on return and on unwinding alike. Callers unlink
    // it first; otherwise a throwing callback would leave a freed handle in the list.
    if (handle->library)
        handle->library->Close(errors);
}

} // namespace

extern "C" {

// ---- context and library lifecycle ----

RenderResult RenderInit(RenderContext* context, qm::Palette** palette)
{
    if (!context)
        return RENDER_E_NO_CONTEXT;
    // A repeated call hands out the same palette and counts nothing, so a single RenderTerm ends
    // the context however often it was initialised.
    if (RenderState* state = StateOf(context)) { // already initialised: keep it
        if (palette)
            *palette = state->palette;
        return RENDER_OK;
    }
    try {
        auto state = std::make_unique<RenderState>();
        const bool paletteDisplay = RenderGetBitmapType() == RENDER_BITMAP_8;
        // The state holds the palette as a raw pointer and does not delete it itself. That works
        // here because nothing after this statement can throw; a failed palette allocation frees
        // the state through its unique_ptr.
        state->palette = std::make_unique<qm::Palette>(PaletteTemplateForDisplay(paletteDisplay)).release();
        if (palette)
            *palette = state->palette;
        // The context is changed last, so a failed call leaves it as it was and RenderInit can be
        // tried again.
        context->pState = state.release();
        return RENDER_OK;
    } catch (const std::bad_alloc&) {
        return RENDER_E_NO_MEMORY;
    }
}

RenderResult RenderTerm(RenderContext* context)
{
    RenderState* state = StateOf(context);
    if (!state)
        return RENDER_E_NO_CONTEXT;
    // Libraries still open could never be closed once the context is gone:
    // close them quietly rather than keep their files and memory for good.
    while (LibraryHandle* handle = state->openLibraries) {
        // Unlinking moves the head on, which is what ends this loop. The empty ReadErrors keeps
        // the host's callback out of the close, so it cannot abandon the shutdown halfway.
        Unlink(*state, handle);
        CloseHandle(std::unique_ptr<LibraryHandle>(handle), ReadErrors {});
    }
    // The pointer RenderInit gave the caller refers to this same object and must not be used after
    // this call.
    std::unique_ptr<qm::Palette>(state->palette).reset();
    std::memset(state->tag, 0, sizeof state->tag);
    // With a null pState, StateOf answers null, so later calls on this context return an error and
    // a second RenderTerm gives RENDER_E_NO_CONTEXT.
    context->pState = nullptr;
    std::unique_ptr<RenderState>(state).reset();
    return RENDER_OK;
}

RenderResult RenderInstallCallBackForReadError(RenderContext* context, ReadErrorCallback callback, void* value)
{
    RenderState* state = StateOf(context);
    if (!state)
        return RENDER_E_NO_CONTEXT;
    // The new pair replaces the old one.
    state->callback = callback;
    state->callbackValue = value;
    return RENDER_OK;
}

RenderResult RenderLibraryOpen(RenderContext* context, const char* path, LibraryHandle** library)
{
    // Cleared before any check, so the caller's handle is null on every failure, including an
    // exception from the callback.
    if (library)
        *library = nullptr;
    RenderState* state = StateOf(context);
    if (!state)
        return RENDER_E_NO_CONTEXT;
    if (!library)
        return RENDER_E_OPEN;
    try {
        auto handle = std::make_unique<LibraryHandle>();
        // The handle joins the list only after the open succeeds; until then the local owner frees
        // it on an error return or a throw.
        if (RenderResult r = McoLibrary::Open(path, ErrorsOf(*state), handle->library))
            return r;
        PushFront(*state, handle.get());
        *library = handle.release();
        return RENDER_OK;
    } catch (const std::bad_alloc&) {
        return RENDER_E_NO_MEMORY;
    }
}

RenderResult RenderLibraryClose(RenderContext* context, LibraryHandle** library)
{
    RenderState* state = StateOf(context);
    // The list is searched before the handle is used, so closing through a stale copy of the
    // handle is refused. The caller's own variable is nulled below, which makes a second close
    // through it fail here too.
    if (!state || !library || !*library || !IsOpenOn(*state, *library))
        return RENDER_E_NO_CONTEXT;
    std::unique_ptr<LibraryHandle> handle(*library);
    Unlink(*state, handle.get());
    *library = nullptr;
    // The list and the caller's variable are settled before this call, because the callback may
    // throw out of it. A close failure is reported through the callback only; the result stays
    // RENDER_OK.
    CloseHandle(std::move(handle), ErrorsOf(*state));
    return RENDER_OK;
}

// ---- album and picture queries ----

int32_t RenderAlbumGetNumAlbums(RenderContext* context, LibraryHandle* library)
{
    const Query q = Begin(context, library);
    return q ? q.library->AlbumCount() : -1;
}

int32_t RenderAlbumGetNumPics(RenderContext* context, LibraryHandle* library, int32_t album)
{
    const Query q = Begin(context, library);
    // -1 means no context or library, while an album out of range counts as having 0 pictures. The
    // index is not clamped here.
    if (!q)
        return -1;
    return AlbumInRange(*q.library, album) ? q.library->PictureCount(album) : 0;
}

RenderResult RenderAlbumGetName(RenderContext* context, LibraryHandle* library, int32_t album, int32_t bufferSize,
                                char* buffer)
{
    const Query q = Begin(context, library);
    if (!q)
        return RENDER_E_NO_CONTEXT;
    // Name queries refuse a bad index instead of clamping it, so a caller does not get the name of
    // a neighbouring album.
    if (!AlbumInRange(*q.library, album))
        return RENDER_E_INDEX;
    return q.library->ReadAlbumName(album, bufferSize, buffer, ErrorsOf(*q.state));
}

RenderResult RenderAlbumGetPicName(RenderContext* context, LibraryHandle* library, int32_t album, int32_t picture,
                                   int32_t bufferSize, char* buffer)
{
    const Query q = Begin(context, library);
    if (!q)
        return RENDER_E_NO_CONTEXT;
    // The album is checked first because the picture count is only asked for an album that exists.
    if (!AlbumInRange(*q.library, album) || picture < 0 || picture >= q.library->PictureCount(album))
        return RENDER_E_INDEX;
    return q.library->ReadPictureName(album, picture, bufferSize, buffer, ErrorsOf(*q.state));
}

RenderResult RenderAlbumGetDibDimensions(RenderContext* context, LibraryHandle* library, int32_t album, int32_t picture,
                                         int32_t* width, int32_t* height)
{
    int32_t w = -1;
    int32_t h = -1;
    // Both outputs read -1 until a size is known, whatever ends the call.
    const auto publish = [&] {
        if (width)
            *width = w;
        if (height)
            *height = h;
    };
    // This first call stores -1 in both outputs. The lambda captures w and h by reference, so the
    // second call at the end stores the real size, and every return or throw in between leaves the
    // -1 values standing.
    publish();
    const Query q = Begin(context, library);
    if (!q)
        return RENDER_E_NO_CONTEXT;
    if (!ClampIndexes(*q.library, album, picture))
        return RENDER_E_INDEX;
    const PictureEntry entry = q.library->Entry(album, picture);
    // A zero block marks an embedded picture, whose size comes from its entry through
    // EmbeddedSize; other pictures need their block prefix read from the library.
    if (entry.block == 0) {
        if (RenderResult r = q.library->EmbeddedSize(entry, w, h))
            return r;
    } else {
        BlockPrefix prefix;
        if (RenderResult r = q.library->ReadBlockPrefix(entry.block, prefix, ErrorsOf(*q.state)))
            return r;
        w = prefix.width;
        h = prefix.height;
    }
    publish();
    return RENDER_OK;
}

RenderResult RenderAlbumGetDibSize(RenderContext* context, LibraryHandle* library, int32_t album, int32_t picture,
                                   int32_t* headerSize, int32_t* pixelSize)
{
    const Query q = Begin(context, library);
    if (!q)
        return RENDER_E_NO_CONTEXT;
    if (!ClampIndexes(*q.library, album, picture))
        return RENDER_E_INDEX;
    const PictureEntry entry = q.library->Entry(album, picture);
    int32_t header = 0;
    int64_t pixels = 0;
    if (entry.block == 0) {
        int32_t w = 0;
        int32_t h = 0;
        if (RenderResult r = q.library->EmbeddedSize(entry, w, h))
            return r;
        if (w <= 0 || h <= 0)
            return RENDER_E_FORMAT;
        header = 40 + 1024;
        // Embedded pictures are counted at one byte per pixel.
        pixels = int64_t(w) * h;
    } else {
        BlockPrefix prefix;
        if (RenderResult r = q.library->ReadBlockPrefix(entry.block, prefix, ErrorsOf(*q.state)))
            return r;
        if (prefix.width <= 0 || prefix.height <= 0)
            return RENDER_E_FORMAT;
        // Rows rounded up to four pixels: at least the decoded DIB's size.
        header = 40 + 12;
        // A picture 5 wide and 3 high gives (5 + 3) / 4 * 4 = 8 pixels per row, so 8 * 3 * 2 = 48
        // bytes. Rows padded to 4 bytes would take 12 * 3 = 36, so the answer may exceed what the
        // decoded picture fills.
        pixels = (int64_t(prefix.width) + 3) / 4 * 4 * prefix.height * 2;
    }
    // Checked while still 64 bits wide, since the output is a signed 32-bit count. Both outputs
    // stay untouched on this and every other failure.
    if (pixels > INT32_MAX)
        return RENDER_E_FORMAT;
    if (headerSize)
        *headerSize = header;
    if (pixelSize)
        *pixelSize = int32_t(pixels);
    return RENDER_OK;
}

RenderResult RenderAlbumGetData(RenderContext* context, LibraryHandle* library, int32_t album, int32_t picture,
                                int32_t* fileOffset, int32_t* byteCount, qm::DeviceContext* window)
{
    const Query q = Begin(context, library);
    if (!q)
        return RENDER_E_NO_CONTEXT;
    if (!ClampIndexes(*q.library, album, picture))
        return RENDER_E_INDEX;
    const PictureEntry entry = q.library->Entry(album, picture);
    if (entry.block == 0)
        return RENDER_E_FORMAT;
    const ReadErrors errors = ErrorsOf(*q.state);
    BlockPrefix prefix;
    if (RenderResult r = q.library->ReadBlockPrefix(entry.block, prefix, errors))
        return r;
    if (fileOffset)
        *fileOffset = int32_t(entry.block);
    // The stored length leaves out 4 bytes of the block. A length of 35 is reported as 39.
    if (byteCount)
        *byteCount = int32_t(prefix.length + 4);
    if (window) {
        // The offsets are already stored, and a failed drawing does not change the result. Only
        // bad_alloc is caught, so an exception from the read-error callback still reaches the
        // host.
        try {
            DrawPicture(*q.library, album, picture, errors, *window);
        } catch (const std::bad_alloc&) {
            // Nothing is drawn when the picture cannot be fetched.
        }
    }
    return RENDER_OK;
}

// ---- picture fetch and release ----

RenderResult RenderAlbumGetDib(RenderContext* context, LibraryHandle* library, int32_t album, int32_t picture,
                               DibRecord* dib)
{
    const Query q = Begin(context, library);
    if (!q)
        return RENDER_E_NO_CONTEXT;
    if (!ClampIndexes(*q.library, album, picture))
        return RENDER_E_INDEX;
    if (!dib)
        return RENDER_E_NO_MEMORY;
    // The old pointers are dropped, not freed, so a DIB already held by the record must be
    // released before this call. Clearing them before the fetch leaves an empty record if the
    // callback throws.
    dib->pInfo = nullptr;
    dib->pBits = nullptr;
    dib->fOwned = 0;
    RenderResult result;
    try {
        result = FetchDib(*q.library, album, picture, ErrorsOf(*q.state), *dib);
    } catch (const std::bad_alloc&) {
        result = RENDER_E_NO_MEMORY;
    }
    // A successful fetch leaves spare as the caller set it.
    if (result != RENDER_OK)
        dib->spare = 0;
    return result;
}

RenderResult RenderAlbumGetDibCallerOwnsMemory(RenderContext* context, LibraryHandle* library, int32_t album,
                                               int32_t picture, void* pixelBuffer, void* headerBuffer)
{
    const Query q = Begin(context, library);
    if (!q)
        return RENDER_E_NO_CONTEXT;
    if (!ClampIndexes(*q.library, album, picture))
        return RENDER_E_INDEX;
    if (!pixelBuffer || !headerBuffer)
        return RENDER_E_NO_MEMORY;
    try {
        PictureData data;
        // Reading comes before any writing, so a picture that cannot be read leaves both caller
        // buffers untouched. A decode failure comes after the header is written, so then their
        // contents are not to be used.
        if (RenderResult r = ReadPicture(*q.library, album, picture, ErrorsOf(*q.state), data))
            return r;
        WriteHeader(headerBuffer, data.Width(), data.Height(), 16, false);
        return Decode(data, pixelBuffer);
    } catch (const std::bad_alloc&) {
        return RENDER_E_NO_MEMORY;
    }
}

RenderResult RenderAlbumFreeDIB(RenderContext* context, DibRecord* dib)
{
    // The context only has to be initialised; the DIB is not tied to it or to an open library. A
    // null record counts as success.
    if (!StateOf(context))
        return RENDER_E_NO_CONTEXT;
    if (dib)
        FreeDib(*dib);
    return RENDER_OK;
}

// ---- other exports ----

void* qvrcomNew(uint32_t size, uint32_t, uint32_t, uint32_t, uint32_t) { return std::malloc(size); }

void qvrcomDelete(void* address, uint32_t) { std::free(address); }

void QVRCheckMemory() {}

// The frame and area functions do nothing and return 0, the same value as RENDER_OK, so callers
// carry on as if they had worked.
int32_t DUMMY_MPPRenderFrameInit(uint32_t, uint32_t, uint32_t) { return 0; }
int32_t DUMMY_MPPRenderFrameTerm(uint32_t) { return 0; }
int32_t DUMMY_MPPRenderFrameBegin(uint32_t, uint32_t) { return 0; }
int32_t DUMMY_MPPRenderFrameEnd(uint32_t, uint32_t) { return 0; }
int32_t DUMMY_MPPRenderAllocateArea(uint32_t, uint32_t) { return 0; }
int32_t DUMMY_MPPRenderFreeArea(uint32_t) { return 0; }
// Here 0 stands where a caller expects an address, as no area is ever allocated.
int32_t DUMMY_MPPRenderGetAreaAddress(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }

} // extern "C"

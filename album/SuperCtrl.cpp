#include "album/SuperCtrl.h"
#include "platform/AbandonedCall.h"
#include "platform/HandleTable.h"
#include "platform/WindowSurface.h"
#include "render/OwnedDib.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace qm::album {

using handles::HandleKind;

namespace {

constexpr int32_t kNameBuffer = 1024;
// The strips beside a drawn picture reach this far.
constexpr int32_t kStripLength = 1000;

// One fetch-and-draw at a time in the whole process: a host that draws a
// picture from inside a Paint handler that the drawing itself caused does
// not start a second one.
int g_fetchGuard = 0;

QString NameFrom(const char* buffer) { return QString::fromLocal8Bit(buffer); }

} // namespace

struct CSuperCtrl::CacheEntry {
    render::OwnedDib dib;
    CacheKey key;
};

class CSuperCtrl::FetchGuard {
public:
    FetchGuard() : m_taken(g_fetchGuard == 0)
    {
        if (m_taken)
            ++g_fetchGuard;
    }
    ~FetchGuard()
    {
        if (m_taken)
            --g_fetchGuard;
    }
    FetchGuard(const FetchGuard&) = delete;
    FetchGuard& operator=(const FetchGuard&) = delete;
    bool Taken() const { return m_taken; }

private:
    bool m_taken;
};

CSuperCtrl::CSuperCtrl(QObject* parent) : QObject(parent), m_context(std::make_unique<RenderContext>())
{
    // No library is opened and RenderInit is not called yet: that waits
    // for the first sMcoName.
    m_contextToken = handles::Register(HandleKind::RenderContext, m_context.get());
}

CSuperCtrl::~CSuperCtrl()
{
    m_cache.clear();
    if (m_initialised) {
        // Nothing may abandon a destructor: stop the read-error reports first.
        RenderInstallCallBackForReadError(Context(), nullptr, nullptr);
        CloseLibrary();
        handles::Unregister(HandleKind::Palette, m_libraryPalette);
        RenderTerm(Context());
    }
    handles::Unregister(HandleKind::RenderContext, m_context.get());
}

int32_t CSuperCtrl::OnReadError(void* self, const char* message)
{
    auto* control = static_cast<CSuperCtrl*>(self);
    emit control->PermReadError(QString::fromLatin1(message));
    throw AbandonedCall(message);
}

void CSuperCtrl::CloseLibrary()
{
    if (!m_library)
        return;
    handles::Unregister(HandleKind::Library, m_library);
    m_libraryToken = 0;
    LibraryHandle* closing = std::exchange(m_library, nullptr);
    RenderLibraryClose(Context(), &closing);
}

void CSuperCtrl::setSMcoName(const QString& name)
{
    m_mcoName = name;
    if (!m_initialised) {
        if (RenderInit(Context(), &m_libraryPalette) != RENDER_OK)
            return;
        m_initialised = true;
        m_libraryPaletteToken = handles::Register(HandleKind::Palette, m_libraryPalette);
        RenderInstallCallBackForReadError(Context(), &CSuperCtrl::OnReadError, this);
    }
    CloseLibrary();
    // The open's result is not reported: a failed open leaves no library,
    // and file errors arrive as PermReadError. An abandoned open leaves
    // m_library at 0 because it is written only on return.
    LibraryHandle* opened = nullptr;
    RenderLibraryOpen(Context(), name.toLocal8Bit().constData(), &opened);
    m_library = opened;
    m_libraryToken = handles::Register(HandleKind::Library, m_library);
}

QString CSuperCtrl::sAlbumDescription() const
{
    char buffer[kNameBuffer] = {};
    if (RenderAlbumGetName(Context(), m_library, m_album, kNameBuffer, buffer) != RENDER_OK)
        return {};
    return NameFrom(buffer);
}

QString CSuperCtrl::sPictureDescription() const
{
    char buffer[kNameBuffer] = {};
    if (RenderAlbumGetPicName(Context(), m_library, m_album, m_picture, kNameBuffer, buffer) != RENDER_OK)
        return {};
    return NameFrom(buffer);
}

int CSuperCtrl::lPictureXsize() const
{
    int32_t width = -1;
    if (RenderAlbumGetDibDimensions(Context(), m_library, m_album, m_picture, &width, nullptr) != RENDER_OK)
        return -1;
    return width;
}

int CSuperCtrl::lPictureYsize() const
{
    int32_t height = -1;
    if (RenderAlbumGetDibDimensions(Context(), m_library, m_album, m_picture, nullptr, &height) != RENDER_OK)
        return -1;
    return height;
}

int CSuperCtrl::lNumberOfAlbums() const { return RenderAlbumGetNumAlbums(Context(), m_library); }

int CSuperCtrl::lNumberOfPictures() const { return RenderAlbumGetNumPics(Context(), m_library, m_album); }

int CSuperCtrl::lPaletteHandle() const { return m_paletteOverride != 0 ? m_paletteOverride : m_libraryPaletteToken; }

Palette* CSuperCtrl::ControlPalette() const
{
    if (m_paletteOverride != 0) {
        // A token that names no palette (the host passed something else)
        // falls back to the library palette rather than to a bad address.
        if (auto* palette = handles::LookupAs<Palette>(HandleKind::Palette, m_paletteOverride))
            return palette;
    }
    return m_libraryPalette;
}

int CSuperCtrl::lGetBitmapType() const { return RenderGetBitmapType(); }

void CSuperCtrl::setLFetchPictureCacheSize(int size)
{
    size = std::max(size, 0);
    while (m_cache.size() > size_t(size))
        m_cache.pop_back(); // frees the DIB used longest ago
    m_cacheSize = size;
}

std::vector<CSuperCtrl::CacheKey> CSuperCtrl::CachedPictures() const
{
    std::vector<CacheKey> keys;
    for (const CacheEntry& e : m_cache)
        keys.push_back(e.key);
    return keys;
}

const DibRecord* CSuperCtrl::CachedDib(CacheKey key) const
{
    for (const CacheEntry& e : m_cache)
        if (e.key == key)
            return &e.dib.Get();
    return nullptr;
}

// The cached picture, moved to the front; or, on a miss, the picture
// fetched into a new front entry after the one used longest ago has made
// room. Null when the fetch fails (no entry is added then).
const DibRecord* CSuperCtrl::CachedOrFetched(CacheKey key)
{
    auto found = std::find_if(m_cache.begin(), m_cache.end(), [&](const CacheEntry& e) { return e.key == key; });
    if (found != m_cache.end()) {
        std::rotate(m_cache.begin(), found, found + 1);
        return &m_cache.front().dib.Get();
    }
    if (m_cache.size() >= size_t(m_cacheSize))
        m_cache.pop_back();
    render::OwnedDib dib;
    if (RenderAlbumGetDib(Context(), m_library, key.album, key.picture, dib.Out()) != RENDER_OK)
        return nullptr;
    // An 8-bit display gets the cached copy in its own format once, so
    // that drawing it again costs no conversion.
    if (RenderGetBitmapType() == RENDER_BITMAP_8)
        RenderConvertTo8bit(Context(), ControlPalette(), &dib.Get());
    m_cache.insert(m_cache.begin(), CacheEntry { std::move(dib), key });
    return &m_cache.front().dib.Get();
}

void CSuperCtrl::DrawIntoWindow(int32_t window, const DibRecord& dib)
{
    auto* surface = handles::LookupAs<WindowSurface>(HandleKind::Window, window);
    if (!surface || !dib.pInfo)
        return;
    const auto* header = static_cast<const BitmapInfoHeader*>(dib.pInfo);
    const int32_t width = header->biWidth;
    const int32_t height = std::abs(header->biHeight);
    std::unique_ptr<WindowDC> dc = surface->GetDC();
    // Selecting the palette is a no-op on the true-colour surfaces the
    // windows draw on: 8-bit pictures carry their colour table.
    RenderDibToDC(Context(), dc.get(), 0, 0, width, height, const_cast<DibRecord*>(&dib), 0, 0);
    dc->FillRect({ width, 0, width + kStripLength, kStripLength }, SystemColour::DarkShadow3D);
    dc->FillRect({ 0, height, width, height + kStripLength }, SystemColour::DarkShadow3D);
}

void CSuperCtrl::setLFetchPicture(int window)
{
    FetchGuard guard;
    if (!guard.Taken() || window == 0)
        return;
    const CacheKey key { m_album, m_picture };
    if (m_cacheSize < 1) {
        // Without a cache the picture is drawn in its 16-bit form, even on
        // an 8-bit display.
        render::OwnedDib temporary;
        if (RenderAlbumGetDib(Context(), m_library, key.album, key.picture, temporary.Out()) == RENDER_OK)
            DrawIntoWindow(window, temporary.Get());
        return;
    }
    if (const DibRecord* dib = CachedOrFetched(key))
        DrawIntoWindow(window, *dib);
}

void CSuperCtrl::AlbumPictureToHwnd(int Album, int Picture, int Hwnd)
{
    m_album = Album;
    m_picture = Picture;
    setLFetchPicture(Hwnd);
}

int CSuperCtrl::AlbumPictureToBmp(int Album, int Picture, const QString& OutputBmpFileName)
{
    render::OwnedDib dib;
    if (RenderResult rc = RenderAlbumGetDib(Context(), m_library, Album, Picture, dib.Out()); rc != RENDER_OK)
        return rc;
    if (RenderGetBitmapType() == RENDER_BITMAP_8) {
        // The file then holds an 8-bit picture with the control's palette as
        // its colour table. These two results are not checked: the file is
        // written from the DIB as it then stands.
        RenderDither555ToPalette(Context(), ControlPalette(), &dib.Get());
        RenderConvertTo8bit(Context(), ControlPalette(), &dib.Get());
    }
    return RenderDibToBmp(Context(), &dib.Get(), OutputBmpFileName.toLocal8Bit().constData());
}

} // namespace qm::album

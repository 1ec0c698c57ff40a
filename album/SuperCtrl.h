// CSuperCtrl, the album control Super: puts the picture library in the
// game's hands. Through its properties the host opens an MCO file by name,
// reads the number of albums and pictures and their names, draws a picture
// into any window it names, and writes a picture to a BMP file. It publishes
// its render context and open library (lSuperHandle, lMcoHandle) so that the
// puzzle control can work on the same library without opening it again.
//
// Its window has no face: the control is an automation object only.
//
// Read errors: a file error met in this control's context (also by the
// puzzle control working through lSuperHandle) fires PermReadError and then
// abandons the call in progress by throwing AbandonedCall; the module's
// automation layer turns that into a failed call for the container. The
// context, the library and the picture cache stay usable afterwards.
#pragma once
#include "render/Render.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace qm::album {

class CSuperCtrl : public QObject {
    Q_OBJECT
    // The dispatch interface, in dispatch order: a member's DISPID is its
    // 1-based position (properties first, then the two methods). Do not
    // reorder and do not add members.
    Q_PROPERTY(int lSuperHandle READ lSuperHandle WRITE setLSuperHandle)
    Q_PROPERTY(int lMcoHandle READ lMcoHandle WRITE setLMcoHandle)
    Q_PROPERTY(QString sMcoName READ sMcoName WRITE setSMcoName)
    Q_PROPERTY(int lAlbumIndex READ lAlbumIndex WRITE setLAlbumIndex)
    Q_PROPERTY(QString sAlbumDescription READ sAlbumDescription WRITE setSAlbumDescription)
    Q_PROPERTY(int lPictureIndex READ lPictureIndex WRITE setLPictureIndex)
    Q_PROPERTY(QString sPictureDescription READ sPictureDescription WRITE setSPictureDescription)
    Q_PROPERTY(int lFetchPicture READ lFetchPicture WRITE setLFetchPicture)
    Q_PROPERTY(int lPictureXsize READ lPictureXsize WRITE setLPictureXsize)
    Q_PROPERTY(int lPictureYsize READ lPictureYsize WRITE setLPictureYsize)
    Q_PROPERTY(int lNumberOfAlbums READ lNumberOfAlbums WRITE setLNumberOfAlbums)
    Q_PROPERTY(int lNumberOfPictures READ lNumberOfPictures WRITE setLNumberOfPictures)
    Q_PROPERTY(int lPaletteHandle READ lPaletteHandle WRITE setLPaletteHandle)
    Q_PROPERTY(int lGetBitmapType READ lGetBitmapType WRITE setLGetBitmapType)
    Q_PROPERTY(int lFetchPictureCacheSize READ lFetchPictureCacheSize WRITE setLFetchPictureCacheSize)

public:
    explicit CSuperCtrl(QObject* parent = nullptr);
    ~CSuperCtrl() override;

    // --- Properties; setters marked "ignored" accept any value and keep nothing ---
    int lSuperHandle() const { return m_contextToken; }
    void setLSuperHandle(int) {}
    int lMcoHandle() const { return m_libraryToken; }
    void setLMcoHandle(int) {}
    QString sMcoName() const { return m_mcoName; }
    void setSMcoName(const QString& name);
    int lAlbumIndex() const { return m_album; }
    void setLAlbumIndex(int index) { m_album = index; }
    QString sAlbumDescription() const;
    void setSAlbumDescription(const QString&) {}
    int lPictureIndex() const { return m_picture; }
    void setLPictureIndex(int index) { m_picture = index; }
    QString sPictureDescription() const;
    void setSPictureDescription(const QString&) {}
    int lFetchPicture() const { return 0; }
    void setLFetchPicture(int window);
    int lPictureXsize() const;
    void setLPictureXsize(int) {}
    int lPictureYsize() const;
    void setLPictureYsize(int) {}
    int lNumberOfAlbums() const;
    void setLNumberOfAlbums(int) {}
    int lNumberOfPictures() const;
    void setLNumberOfPictures(int) {}
    int lPaletteHandle() const;
    void setLPaletteHandle(int token) { m_paletteOverride = token; }
    int lGetBitmapType() const;
    void setLGetBitmapType(int) {}
    int lFetchPictureCacheSize() const { return m_cacheSize; }
    void setLFetchPictureCacheSize(int size);

    // --- Methods ---
    Q_INVOKABLE void AlbumPictureToHwnd(int Album, int Picture, int Hwnd);
    Q_INVOKABLE int AlbumPictureToBmp(int Album, int Picture, const QString& OutputBmpFileName);

    // --- For the tests: the picture cache, most recently used first ---
    struct CacheKey {
        int32_t album = 0;
        int32_t picture = 0;
        friend bool operator==(const CacheKey&, const CacheKey&) = default;
    };
    std::vector<CacheKey> CachedPictures() const;
    // The cached DIB of that picture, or null.
    const DibRecord* CachedDib(CacheKey key) const;

signals:
    // The event interface.
    void PermReadError(QString MessageText);

private:
    struct CacheEntry;
    class FetchGuard;

    static int32_t OnReadError(void* self, const char* message);
    RenderContext* Context() const { return m_context.get(); }
    Palette* ControlPalette() const;
    const DibRecord* CachedOrFetched(CacheKey key);
    void DrawIntoWindow(int32_t window, const DibRecord& dib);
    void CloseLibrary();

    std::unique_ptr<RenderContext> m_context;
    int32_t m_contextToken = 0;
    bool m_initialised = false;
    LibraryHandle* m_library = nullptr;
    int32_t m_libraryToken = 0;
    QString m_mcoName = QStringLiteral("No MCO name supplied");
    Palette* m_libraryPalette = nullptr;
    int32_t m_libraryPaletteToken = 0;
    int32_t m_paletteOverride = 0;
    int32_t m_album = 0;
    int32_t m_picture = 0;
    int32_t m_cacheSize = 0;
    std::vector<CacheEntry> m_cache; // at most m_cacheSize entries, most recently used first
};

} // namespace qm::album

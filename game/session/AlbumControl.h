// The album control (Super) as the game uses it: the picture library's
// albums and pictures, their sizes and descriptions, drawing a picture into
// a window or a bitmap file, and the read error. Every name the game uses of
// this control is in the table below; the game's tests check the table
// against the module's type library.
#pragma once
#include "game/session/ControlRef.h"

#include <array>

namespace qm::game {

class SuperControl {
public:
    using Kind = ControlMember::Kind;
    static constexpr ControlMember sMcoName { "sMcoName", Kind::Property, "BSTR" };
    static constexpr ControlMember lSuperHandle { "lSuperHandle", Kind::Property, "long" };
    static constexpr ControlMember lMcoHandle { "lMcoHandle", Kind::Property, "long" };
    static constexpr ControlMember lPaletteHandle { "lPaletteHandle", Kind::Property, "long" };
    static constexpr ControlMember lAlbumIndex { "lAlbumIndex", Kind::Property, "long" };
    static constexpr ControlMember sAlbumDescription { "sAlbumDescription", Kind::Property, "BSTR" };
    static constexpr ControlMember lPictureIndex { "lPictureIndex", Kind::Property, "long" };
    static constexpr ControlMember sPictureDescription { "sPictureDescription", Kind::Property, "BSTR" };
    static constexpr ControlMember lPictureXsize { "lPictureXsize", Kind::Property, "long" };
    static constexpr ControlMember lPictureYsize { "lPictureYsize", Kind::Property, "long" };
    static constexpr ControlMember lNumberOfPictures { "lNumberOfPictures", Kind::Property, "long" };
    static constexpr ControlMember lGetBitmapType { "lGetBitmapType", Kind::Property, "long" };
    static constexpr ControlMember lFetchPictureCacheSize { "lFetchPictureCacheSize", Kind::Property, "long" };
    static constexpr ControlMember AlbumPictureToHwnd { "AlbumPictureToHwnd", Kind::Method, "void(long,long,long)" };
    static constexpr ControlMember AlbumPictureToBmp { "AlbumPictureToBmp", Kind::Method, "long(long,long,BSTR)" };
    static constexpr ControlMember PermReadError { "PermReadError", Kind::Event, "void(BSTR)" };

    static constexpr std::array Members {
        sMcoName,
        lSuperHandle,
        lMcoHandle,
        lPaletteHandle,
        lAlbumIndex,
        sAlbumDescription,
        lPictureIndex,
        sPictureDescription,
        lPictureXsize,
        lPictureYsize,
        lNumberOfPictures,
        lGetBitmapType,
        lFetchPictureCacheSize,
        AlbumPictureToHwnd,
        AlbumPictureToBmp,
        PermReadError,
    };

    SuperControl() = default;
    explicit SuperControl(QObject* control) : m_control(control) {}

    QObject* Object() const { return m_control.Object(); }
    explicit operator bool() const { return bool(m_control); }

    // Opens the picture library; its handles go to the puzzle control.
    void SetMcoName(const QString& file) const { m_control.Set(sMcoName, file); }
    int32_t SuperHandle() const { return m_control.Long(lSuperHandle); }
    int32_t McoHandle() const { return m_control.Long(lMcoHandle); }
    int32_t PaletteHandle() const { return m_control.Long(lPaletteHandle); }
    // The display's bitmap type (0 and 1 are palette displays).
    int32_t GetBitmapType() const { return m_control.Long(lGetBitmapType); }

    // The current album and picture, and what they tell.
    int32_t AlbumIndex() const { return m_control.Long(lAlbumIndex); }
    void SetAlbumIndex(int32_t album) const { m_control.Set(lAlbumIndex, album); }
    QString AlbumDescription() const { return m_control.String(sAlbumDescription); }
    int32_t NumberOfPictures() const { return m_control.Long(lNumberOfPictures); }
    int32_t PictureIndex() const { return m_control.Long(lPictureIndex); }
    void SetPictureIndex(int32_t picture) const { m_control.Set(lPictureIndex, picture); }
    QString PictureDescription() const { return m_control.String(sPictureDescription); }
    int32_t PictureXsize() const { return m_control.Long(lPictureXsize); }
    int32_t PictureYsize() const { return m_control.Long(lPictureYsize); }
    void SetFetchPictureCacheSize(int32_t pictures) const { m_control.Set(lFetchPictureCacheSize, pictures); }

    // Draws a picture into the window of that handle, scaled to fit.
    void PictureToWindow(int32_t album, int32_t picture, int32_t window) const
    {
        m_control.Call(AlbumPictureToHwnd, { album, picture, window });
    }
    // Writes a picture as a bitmap file; 0 when written.
    int32_t PictureToBmp(int32_t album, int32_t picture, const QString& file) const
    {
        return m_control.Call(AlbumPictureToBmp, { album, picture, file }).toInt();
    }

    void OnPermReadError(const QObject* receiver, const char* slot) const
    {
        m_control.OnEvent(PermReadError, receiver, slot);
    }

private:
    ControlRef m_control;
};

} // namespace qm::game

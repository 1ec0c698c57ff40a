// frmSavePicture, "Set Desktop Picture": a preview of the puzzle's front
// picture and the choice to make it the desktop's wallpaper. Set Desktop
// writes the picture from the wallpaper album that suits the screen's width
// to InFile (a bitmap in the user's pictures folder) and asks the desktop to
// show it; any failure ends in "Sorry, unable to Set Wallpaper.".
#pragma once
#include "game/Wallpaper.h"
#include "game/session/AlbumControl.h"

#include <QDialog>

#include <cstdint>

class QPushButton;

namespace qm {
class SurfaceWidget;
}

namespace qm::game {

class frmSavePicture : public QDialog {
    Q_OBJECT
public:
    frmSavePicture(SuperControl super1, QWidget* parent = nullptr);
    ~frmSavePicture() override;

    // The bitmap file to write and install.
    QString InFile;
    // The puzzle's pictures (the main window's PictureAlbum and FrontPicture).
    int32_t PictureAlbum = 6;
    int32_t FrontPicture = 0;
    // How the desktop is asked; tests give their own.
    ToolRunner RunDesktopTool = RunTool;

    int exec() override;

    // The wallpaper album for a screen this many pixels wide.
    static int32_t WallpaperAlbum(int screenWidth);

    void cmdSetDesktop_Click();

    QWidget* picDesktop() const;
    QPushButton* cmdSetDesktop() const { return m_cmdSetDesktop; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

private:
    class Preview;
    bool WriteAndInstall();
    void DrawPicture();

    SuperControl m_super1;
    Preview* m_picDesktop = nullptr;
    // The album control draws the whole picture here; the preview shows it
    // scaled to its own size.
    SurfaceWidget* m_picture = nullptr;
    bool m_pictureDrawn = false;
    QPushButton* m_cmdSetDesktop = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace qm::game

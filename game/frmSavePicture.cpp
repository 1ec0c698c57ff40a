/*
 * Previews the puzzle's front picture and installs it as the desktop wallpaper. The preview's
 * first paint has the album control draw the picture at full size onto a hidden surface, and later
 * paints only scale that image; exec throws the surface away, so each opening draws afresh.
 * Installing does not use the preview: it takes the picture from the album that suits the screen,
 * writes it to InFile and passes that file on. InFile, PictureAlbum and FrontPicture therefore
 * have to be set before the window is run.
 */
#include "game/frmSavePicture.h"

#include "game/ErrorGuard.h"
#include "game/QmUtilities.h"
#include "game/session/BoxTop.h"
#include "platform/MessageBox.h"
#include "platform/qt/SurfaceWidget.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace qm::game {

namespace {

constexpr char kModuleName[] = "frmSavePicture";
constexpr QRect kPreviewRect(5, 5, 415, 312);
constexpr QSize kButtonSize(110, 28);
constexpr int kButtonGap = 30;

int ScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the width counts as 1024, which leads to album 46.
    return screen ? screen->size().width() : 1024;
}

} // namespace

// The preview: the picture drawn by the album control, scaled into the panel
// with its proportions kept, on the dark shadow colour the album control
// paints beside pictures.
class frmSavePicture::Preview : public QWidget {
public:
    explicit Preview(frmSavePicture& window) : QWidget(&window), m_window(window)
    {
        // Qt no longer clears the background first, so paintEvent has to fill the whole rectangle
        // itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Drawn before the painter opens on this widget. If the drawing breaks off, m_pictureDrawn
        // stays false, the panel shows plain background and the next paint tries again.
        RunGuarded(QStringLiteral("picDesktop_Paint"), QLatin1String(kModuleName), [this] { m_window.DrawPicture(); });
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Shadow));
        if (!m_window.m_pictureDrawn)
            return;
        const QImage& picture = m_window.m_picture->Backing();
        // A picture of 640 by 400 in a panel of 415 by 312 is limited by its width: it becomes 415
        // by 259 and starts at y = (312 - 259) / 2 = 26.
        QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
    }

private:
    frmSavePicture& m_window;
};

frmSavePicture::frmSavePicture(SuperControl super1, QWidget* parent) : QDialog(parent), m_super1(std::move(super1))
{
    setObjectName(QLatin1String(kModuleName));
    setWindowTitle(QStringLiteral("Set Desktop Picture"));
    if (parent)
        setWindowIcon(parent->windowIcon());

    m_picDesktop = new Preview(*this);
    m_picDesktop->setObjectName(QStringLiteral("picDesktop"));
    m_picDesktop->setGeometry(kPreviewRect);
    m_picture = new SurfaceWidget(this);
    m_picture->setObjectName(QStringLiteral("picDesktopPicture"));
    m_picture->hide();

    m_cmdSetDesktop = new QPushButton(QStringLiteral("Set Desktop"), this);
    m_cmdSetDesktop->setObjectName(QStringLiteral("cmdSetDesktop"));
    m_cmdSetDesktop->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Five pixels below the preview, centred as a pair.
    const int top = kPreviewRect.bottom() + 1 + 5;
    // The pair takes 110 + 30 + 110 = 250 of 415 pixels, so it starts at 5 + 165 / 2 = 87.
    const int pairLeft = kPreviewRect.left() + (kPreviewRect.width() - 2 * kButtonSize.width() - kButtonGap) / 2;
    m_cmdSetDesktop->setGeometry(QRect(QPoint(pairLeft, top), kButtonSize));
    m_cmdCancel->setGeometry(QRect(QPoint(pairLeft + kButtonSize.width() + kButtonGap, top), kButtonSize));
    setFixedSize(kPreviewRect.right() + 1 + 5, top + kButtonSize.height() + 8);

    connect(m_cmdSetDesktop, &QPushButton::clicked, this, [this] { cmdSetDesktop_Click(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmSavePicture::~frmSavePicture() = default;

QWidget* frmSavePicture::picDesktop() const { return m_picDesktop; }

int32_t frmSavePicture::WallpaperAlbum(int screenWidth)
{
    // The limits are exclusive: a width of exactly 1024 gives 46, and 1025 gives 47.
    if (screenWidth > 1024)
        return 47;
    if (screenWidth > 800)
        return 46;
    if (screenWidth > 640)
        return 45;
    return 44;
}

int frmSavePicture::exec()
{
    // A fresh surface: a hidden window is not told of a new size.
    delete m_picture;
    m_picture = new SurfaceWidget(this);
    m_picture->setObjectName(QStringLiteral("picDesktopPicture"));
    m_picture->hide();
    // Has to go with the new surface, or DrawPicture would return early and leave it blank.
    m_pictureDrawn = false;
    CenterForm(*this);
    return QDialog::exec();
}

void frmSavePicture::DrawPicture()
{
    if (m_pictureDrawn)
        return;
    // The sizes are read from the control's current selection, so the picture is selected for a
    // moment and the earlier selection is then put back.
    const int32_t album = m_super1.AlbumIndex();
    const int32_t picture = m_super1.PictureIndex();
    m_super1.SetAlbumIndex(PictureAlbum);
    m_super1.SetPictureIndex(FrontPicture);
    const QSize size(m_super1.PictureXsize(), m_super1.PictureYsize());
    m_super1.SetAlbumIndex(album);
    m_super1.SetPictureIndex(picture);
    // An empty size falls back to the preview's, so the surface has an area to draw on.
    m_picture->resize(size.isValid() && !size.isEmpty() ? size : kPreviewRect.size());
    m_super1.PictureToWindow(PictureAlbum, FrontPicture, m_picture->Handle());
    m_pictureDrawn = true;
}

bool frmSavePicture::WriteAndInstall()
{
    const int32_t album = WallpaperAlbum(ScreenWidth());
    // Any result but zero counts as failure, and the desktop is then left alone.
    if (m_super1.PictureToBmp(album, FrontPicture, InFile) != 0)
        return false;
    return SetDesktopWallpaper(InFile, RunDesktopTool);
}

void frmSavePicture::cmdSetDesktop_Click()
{
    // Every failure, a thrown one included, ends in the one message.
    bool installed = false;
    try {
        installed = WriteAndInstall();
    } catch (...) {
        installed = false;
    }
    if (!installed) {
        MessageRequest request;
        request.text = "Sorry, unable to Set Wallpaper.";
        request.caption = kAppTitle;
        ShowMessageBox(request);
    }
    // The window closes as accepted either way, so exec's result does not tell whether the
    // wallpaper was set.
    accept();
}

} // namespace qm::game

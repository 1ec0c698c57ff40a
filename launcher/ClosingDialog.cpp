#include "launcher/ClosingDialog.h"
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace qm {

namespace {

// The dialog's geometry in dialog units: x units are a quarter of the
// font's average character width, y units an eighth of its height.
constexpr QSize kDialogSize { 350, 209 };
constexpr QPoint kPictureAt { 7, 7 };
constexpr QRect kVisitButton { 80, 188, 100, 14 };
constexpr QRect kLaterButton { 196, 188, 73, 14 };
constexpr int kMargin = 7;
constexpr int kGapAboveButtons = 6;

struct DialogUnits {
    double x = 1.5;
    double y = 1.625;
    int X(int units) const { return int(units * x + 0.5); }
    int Y(int units) const { return int(units * y + 0.5); }
};

DialogUnits UnitsOf(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return { metrics.horizontalAdvance(alphabet) / alphabet.size() / 4.0, metrics.height() / 8.0 };
}

} // namespace

QPoint CentredInside(const QRect& workArea, const QSize& size)
{
    const int left = workArea.x() + (workArea.width() - size.width()) / 2;
    const int top = workArea.y() + (workArea.height() - size.height()) / 2;
    return { std::max(workArea.x(), std::min(left, workArea.right() + 1 - size.width())),
             std::max(workArea.y(), std::min(top, workArea.bottom() + 1 - size.height())) };
}

QString ClosingDialog::DisplayAddress(const QUrl& url)
{
    QString text = url.toString(QUrl::RemoveScheme);
    while (text.startsWith(u'/'))
        text.remove(0, 1);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

ClosingDialog::ClosingDialog(const QImage& picture, const QUrl& makerUrl, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Quiltmark"));
    picture_ = new QLabel(this);
    picture_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picture_->setPixmap(QPixmap::fromImage(picture));
    visit_ = new QPushButton(QStringLiteral("Visit ") + DisplayAddress(makerUrl), this);
    visit_->setDefault(true);
    later_ = new QPushButton(QStringLiteral("Maybe later"), this);
    connect(visit_, &QPushButton::clicked, this, [this] { done(kVisit); });
    connect(later_, &QPushButton::clicked, this, [this] { done(kLater); });
    LayOut();
}

void ClosingDialog::reject()
{
    done(kLater);
}

// The picture control takes the picture's size, as a bitmap control does; the
// dialog grows around a picture larger than its design and keeps the two
// buttons centred below it.
void ClosingDialog::LayOut()
{
    const DialogUnits units = UnitsOf(font());
    const int frame = picture_->frameWidth();
    const QSize pictureSize = picture_->pixmap().deviceIndependentSize().toSize() + QSize(2 * frame, 2 * frame);
    picture_->setGeometry(QRect(QPoint(units.X(kPictureAt.x()), units.Y(kPictureAt.y())), pictureSize));

    const int width = std::max(units.X(kDialogSize.width()), picture_->geometry().right() + 1 + units.X(kMargin));
    const int shift = (width - units.X(kDialogSize.width())) / 2;
    const int buttonsTop
        = std::max(units.Y(kVisitButton.y()), picture_->geometry().bottom() + 1 + units.Y(kGapAboveButtons));
    for (auto [button, rect] : { std::pair { visit_, kVisitButton }, std::pair { later_, kLaterButton } })
        button->setGeometry(shift + units.X(rect.x()), buttonsTop, units.X(rect.width()), units.Y(rect.height()));
    const int height = std::max(units.Y(kDialogSize.height()), visit_->geometry().bottom() + 1 + units.Y(kMargin));
    setFixedSize(width, height);
}

void ClosingDialog::showEvent(QShowEvent* event)
{
    CentreInWorkArea();
    QDialog::showEvent(event);
}

void ClosingDialog::CentreInWorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    if (area.isEmpty())
        area = screen->geometry();
    move(CentredInside(area, frameGeometry().size()));
}

} // namespace qm

#include "launcher/ClosingDialog.h"
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace qm {

namespace {

// The dialog's geometry in dialog units. They are converted with the base
// units of the font the dialog was designed for (an 8-point sans serif: 6 by
// 13 pixels, so an x unit is 1.5 pixels and a y unit 1.625): that is what
// makes the picture control hold the 500 x 280 picture exactly.
constexpr QSize kDialogSize { 350, 209 };
constexpr QPoint kPictureAt { 7, 7 };
constexpr QRect kVisitButton { 80, 188, 100, 14 };
constexpr QRect kLaterButton { 196, 188, 73, 14 };
constexpr int kMargin = 7;
constexpr int kGapAboveButtons = 6;
constexpr int kTextPadding = 8; // room beside a button's text that outgrew its design

int X(int units) { return (units * 3 + 1) / 2; }

int Y(int units) { return (units * 13 + 4) / 8; }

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

ClosingDialog::ClosingDialog(const QImage& picture, const QUrl& makerUrl, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Quiltmark"));
    // A fixed dialog: a title and a close button, nothing to minimise or
    // maximise (window managers otherwise offer both on a parentless dialog).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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

void ClosingDialog::reject() { done(kLater); }

// The picture control takes the picture's size, as a bitmap control does; the
// dialog grows around a picture larger than its design. The buttons keep
// their designed size unless their text needs more, and stay centred below
// the picture with their designed gap.
void ClosingDialog::LayOut()
{
    const int frame = picture_->frameWidth();
    const QSize pictureSize = picture_->pixmap().deviceIndependentSize().toSize() + QSize(2 * frame, 2 * frame);
    picture_->setGeometry(QRect(QPoint(X(kPictureAt.x()), Y(kPictureAt.y())), pictureSize));

    const int visitWidth = std::max(X(kVisitButton.width()), visit_->sizeHint().width() + X(kTextPadding));
    const int laterWidth = std::max(X(kLaterButton.width()), later_->sizeHint().width() + X(kTextPadding));
    const int buttonHeight =
        std::max({ Y(kVisitButton.height()), visit_->sizeHint().height(), later_->sizeHint().height() });
    const int gap = X(kLaterButton.x() - kVisitButton.right() - 1);
    const int width = std::max({ X(kDialogSize.width()), picture_->geometry().right() + 1 + X(kMargin),
                                 visitWidth + gap + laterWidth + 2 * X(kMargin) });
    const int buttonsTop = std::max(Y(kVisitButton.y()), picture_->geometry().bottom() + 1 + Y(kGapAboveButtons));
    const int left = (width - (visitWidth + gap + laterWidth)) / 2;
    visit_->setGeometry(left, buttonsTop, visitWidth, buttonHeight);
    later_->setGeometry(left + visitWidth + gap, buttonsTop, laterWidth, buttonHeight);
    const int height = std::max(Y(kDialogSize.height()), buttonsTop + buttonHeight + Y(kMargin));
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

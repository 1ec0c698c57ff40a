// Dialog 103, shown after the game has ended: the closing picture (bitmap
// 111) in a sunken frame, "Visit <maker's address>" (ends the dialog with 1)
// and "Maybe later" (ends it with 2, as closing the window does). Laid out in
// the dialog units of its design, centred in the screen's work area.
#pragma once
#include <QDialog>
#include <QImage>
#include <QUrl>

class QLabel;
class QPushButton;

namespace qm {

class ClosingDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kVisit = 1;
    static constexpr int kLater = 2;

    ClosingDialog(const QImage& picture, const QUrl& makerUrl, QWidget* parent = nullptr);

    QPushButton* VisitButton() const { return visit_; }
    QPushButton* LaterButton() const { return later_; }
    QLabel* Picture() const { return picture_; }

    void reject() override; // the close command ends with 2

    // The address as the button shows it: without the scheme and final "/".
    static QString DisplayAddress(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LayOut();
    void CentreInWorkArea();

    QLabel* picture_ = nullptr;
    QPushButton* visit_ = nullptr;
    QPushButton* later_ = nullptr;
};

// Where a window of the given size goes to be centred in the work area and
// kept inside it.
QPoint CentredInside(const QRect& workArea, const QSize& size);

} // namespace qm

// frmBusy, "Emptying Puzzle Pieces": shown without modality, above every
// window, while a puzzle is cut. A piece falls along fourteen frames over a
// background picture; the main window enables the animation timer once for
// every progress report of the cut, and each tick shows the next frame and
// switches the timer off again, so the piece moves one frame per report.
#pragma once
#include <QTimer>
#include <QWidget>

#include <array>

class QLabel;

namespace qm::game {

class frmBusy : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrames = 14;

    explicit frmBusy(QWidget* parent = nullptr);

    // Shows the window over the main window, topmost, without modality.
    void StartAnimation(QWidget& main);
    // Hides the window and every frame, if it is shown.
    void StopAnimation();
    // Enables the animation timer: the next frame shows once. A step asked
    // for while the previous one has not yet been shown shows that one first,
    // so no report is lost.
    void Step();

    // The frame shown, 1 to 14.
    int CurrentFrame() const { return m_frame; }
    QLabel* imgBusy(int frame) const { return m_imgBusy[frame - 1]; }
    QLabel* picBusy() const { return m_picBusy; }
    QTimer& tmrAnimation() { return m_tmrAnimation; }

    // Where frame i (1 to 14) lies inside the background picture.
    static QPoint FramePosition(int frame);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowFrame(int frame);
    void tmrAnimation_Timer();
    void PlaceOver(const QWidget& main);

    QLabel* m_picBusy = nullptr;
    std::array<QLabel*, kFrames> m_imgBusy {};
    QTimer m_tmrAnimation;
    int m_frame = 1;
    bool m_activated = false;
};

} // namespace qm::game

// Plain versions of the windows the main window opens: a congratulations
// window with the statistics and the picture's description, and the busy
// window whose animation moves one frame for every progress report of a cut.
// Picture selection, options, about and wallpaper are placeholders that keep
// the game running until their windows are plugged in.
#include "game/FrmPuzzle.h"
#include "game/PuzzleWindows.h"
#include "game/QmUtilities.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace qm::game {

namespace {

// frmFanFair: statistics at the top, the description under them, OK below.
class FanFairWindow : public QDialog {
public:
    // Built complete but not shown: FanFair runs it with exec. Child widgets belong to the dialog
    // through Qt's parent links, so none is deleted here. An empty description leaves out both the
    // label and the gap above it.
    FanFairWindow(QWidget* parent, const QString& statistics, const QString& description) : QDialog(parent)
    {
        setObjectName(QStringLiteral("frmFanFair"));
        setWindowTitle(QStringLiteral("CONGRATULATIONS"));
        if (parent)
            setWindowIcon(parent->windowIcon());
        auto* layout = new QVBoxLayout(this);
        auto* labStatistics = new QLabel(statistics, this);
        labStatistics->setObjectName(QStringLiteral("labStatistics"));
        QFont bold = labStatistics->font();
        bold.setBold(true);
        bold.setPointSize(bold.pointSize() + 2);
        labStatistics->setFont(bold);
        layout->addWidget(labStatistics);
        if (!description.isEmpty()) {
            auto* lblDescription = new QLabel(description, this);
            lblDescription->setObjectName(QStringLiteral("lblDescription"));
            lblDescription->setWordWrap(true);
            layout->addSpacing(12);
            layout->addWidget(lblDescription);
        }
        auto* cmdOK = new QPushButton(QStringLiteral("&OK"), this);
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        cmdOK->setDefault(true);
        layout->addWidget(cmdOK, 0, Qt::AlignHCenter);
        connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
        if (parent) {
            // Just below the main window's title and menu bar.
            const QRect frame = parent->frameGeometry();
            const QRect inner = parent->geometry();
            // The dialog has not been shown or laid out yet, so the size hint stands in for its
            // width. With a main window at left 100, 800 wide, and a hint of 300, the left edge
            // comes to 100 + 500 / 2 = 350.
            move(frame.left() + (frame.width() - sizeHint().width()) / 2, inner.top() + 4);
        }
    }
};

// frmBusy: the background picture with fourteen frames of the animation,
// one of them shown at a time.
class BusyWindow : public QWidget {
public:
    BusyWindow()
        : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
    {
        setObjectName(QStringLiteral("frmBusy"));
        setWindowTitle(QStringLiteral("Emptying Puzzle Pieces"));
        auto* picBusy = new QLabel(this);
        picBusy->setObjectName(QStringLiteral("picBusy"));
        picBusy->setPixmap(QPixmap(QStringLiteral(":/qmphoto/busy-background.png")));
        picBusy->move(5, 5);
        picBusy->adjustSize();
        // The picture sits 5 pixels in from the top left, so 10 more in each direction leaves the
        // same margin on all four sides.
        setFixedSize(picBusy->width() + 10, picBusy->height() + 10);
        static constexpr std::array<QPoint, 14> kFramePositions = {
            QPoint(0, 56),   QPoint(0, 56),   QPoint(0, 68),   QPoint(0, 86),  QPoint(24, 92),
            QPoint(64, 104), QPoint(96, 104), QPoint(132, 100), QPoint(166, 88), QPoint(188, 68),
            QPoint(220, 52), QPoint(252, 40), QPoint(284, 20), QPoint(320, 20),
        };
        // The files are numbered from 01 to 14, while the array counts from 0. The labels are
        // children of picBusy, so their positions are relative to the background picture.
        for (int i = 0; i < 14; ++i) {
            auto* image = new QLabel(picBusy);
            image->setPixmap(QPixmap(QStringLiteral(":/qmphoto/busy%1.png").arg(i + 1, 2, 10, QLatin1Char('0'))));
            image->move(kFramePositions[i]);
            image->adjustSize();
            // Without an explicit hide, Qt would show every frame together with the window.
            image->hide();
            m_frames[i] = image;
        }
        // One start gives at most one frame, 10 ms later and once the event loop runs. A further
        // start within that time restarts the wait, so reports in quick succession merge into one
        // frame.
        m_animation.setSingleShot(true);
        m_animation.setInterval(10);
        connect(&m_animation, &QTimer::timeout, this, [this] { NextFrame(); });
    }

    // Centres the window over the main window, but not beyond its left or top edge when the main
    // window is the smaller one. With left 100 and widths 400 and 500, centring gives 50 and the
    // maximum makes it 100.
    void StartAnimation(QWidget& main)
    {
        ShowFrame(1);
        const QRect over = main.frameGeometry();
        move(std::max(over.left(), over.left() + (over.width() - width()) / 2),
             std::max(over.top(), over.top() + (over.height() - height()) / 2));
        show();
        // Paints at once instead of waiting for the event loop to get its turn.
        repaint();
        SetTopMost(*this);
    }

    void StopAnimation()
    {
        if (!isVisible())
            return;
        // A step still waiting would otherwise show a frame after all of them were hidden.
        m_animation.stop();
        for (QLabel* frame : m_frames)
            frame->hide();
        hide();
    }

    void Step() { m_animation.start(); }

private:
    // Frames count from 1, hence the index less one. The old frame is hidden before the new one is
    // shown, so asking for the current frame again leaves it visible.
    void ShowFrame(int frame)
    {
        m_frames[m_frame - 1]->hide();
        m_frame = frame;
        m_frames[m_frame - 1]->show();
    }
    void NextFrame() { ShowFrame(m_frame == 14 ? 1 : m_frame + 1); }

    std::array<QLabel*, 14> m_frames {};
    int m_frame = 1;
    QTimer m_animation;
};

class BasicPuzzleWindows final : public PuzzleWindows {
public:
    void SelectImage(FrmPuzzle& main) override
    {
        // No selection window yet: as if cancelled.
        main.NewFrontPicture = -1;
        main.NewBackPicture = -1;
    }

    void Options(FrmPuzzle&, bool) override { Module().OptionsChanged = false; }

    void FanFair(FrmPuzzle& main, const QString& statistics, const QString& description) override
    {
        FanFairWindow window(&main, statistics, description);
        // exec runs its own event loop, during which CloseAll can reach the dialog through m_open.
        // The dialog lives on the stack, so the pointer is cleared before it goes.
        m_open = &window;
        window.exec();
        m_open = nullptr;
    }

    void About(FrmPuzzle& main) override
    {
        QDialog window(&main);
        window.setWindowTitle(QStringLiteral("About Quiltmark"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("%1 %2,   %3").arg(QLatin1String(kAppTitle), QStringLiteral("1.0"),
                                                                          QLatin1String(kMakerName)),
                                     &window));
        auto* ok = new QPushButton(QStringLiteral("&Ok"), &window);
        layout->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
        m_open = &window;
        window.exec();
        m_open = nullptr;
    }

    void SavePicture(FrmPuzzle&, const QString&) override { }

    // Only this call creates the busy window; the other busy methods do nothing, or answer false,
    // until it exists.
    void BusyStartAnimation(FrmPuzzle& main) override { Busy().StartAnimation(main); }
    void BusyStopAnimation() override
    {
        if (m_busy)
            m_busy->StopAnimation();
    }
    bool BusyVisible() const override { return m_busy && m_busy->isVisible(); }
    void BusyStep() override
    {
        if (m_busy)
            m_busy->Step();
    }

    void CloseAll() override
    {
        // Rejecting ends the dialog's exec loop; FanFair or About then carries on and clears
        // m_open itself.
        if (m_open)
            m_open->reject();
        BusyStopAnimation();
    }

private:
    BusyWindow& Busy()
    {
        if (!m_busy)
            m_busy = std::make_unique<BusyWindow>();
        return *m_busy;
    }

    std::unique_ptr<BusyWindow> m_busy;
    QPointer<QDialog> m_open;
};

} // namespace

// The class is local to this source file, so other code gets it through this function and owns the
// result.
std::unique_ptr<PuzzleWindows> MakeBasicPuzzleWindows()
{
    return std::make_unique<BasicPuzzleWindows>();
}

} // namespace qm::game

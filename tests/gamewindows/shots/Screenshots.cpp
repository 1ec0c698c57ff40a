// Takes pictures of the game's windows as a player sees them: the main window
// with its box top (small and zoomed), the picture selection (still and in
// the middle of a slide), the options from both places, the congratulations
// with and without a description, the about window, the busy window and the
// wallpaper window. It runs the real program's controls on the bundled
// picture library; run it under Xvfb:
//   xvfb-run -s "-screen 0 1280x1024x24" gamewindows_shots build/dist OUTDIR [PHOTO]
// With a PHOTO, New Puzzle from Photos is shown with it on the front.
#include "game/CropView.h"
#include "game/FrmPuzzle.h"
#include "game/frmBusy.h"
#include "game/frmFanFair.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace qm::game;

namespace {

QString g_out;

void Save(QWidget& widget, const QString& name)
{
    const QString path = QDir(g_out).filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// Runs `then` on the modal window that `open` shows, after `waitMs`.
void OnModal(int waitMs, const std::function<void(QWidget&)>& then, const std::function<void()>& open)
{
    QTimer::singleShot(waitMs, [then] {
        if (QWidget* modal = QApplication::activeModalWidget())
            then(*modal);
    });
    open();
}

void Close(QWidget& window)
{
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltmark"));
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIST OUTDIR [PHOTO]\n", argv[0]);
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_out);
    QTemporaryDir data;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, data.path());

    GameEnvironment env = DefaultEnvironment({ QStringLiteral("QmPhoto") });
    env.programPath = QString::fromLocal8Bit(argv[1]);
    env.saveFolder = data.path();
    FrmPuzzle main(env);
    if (!main.Load())
        return 1;
    main.showMaximized();
    QTest::qWait(4000); // the first puzzle is cut and laid out

    Save(main, QStringLiteral("main"));
    main.mnuoptionsitem_Click(8);
    QTest::qWait(300);
    Save(main, QStringLiteral("main-zoomed"));
    main.mnuoptionsitem_Click(8);

    // Picture selection: still, then half-way through a slide.
    OnModal(
        800,
        [](QWidget& window) {
            Save(window, QStringLiteral("select"));
            auto* bar = window.findChild<QScrollBar*>(QStringLiteral("scrollbarImages0"));
            bar->setFocus();
            QTest::keyClick(bar, Qt::Key_Right);
            QTest::qWait(90);
            Save(window, QStringLiteral("select-sliding"));
            QTest::qWait(600);
            // The options as the selection opens them: with the level.
            OnModal(
                500,
                [](QWidget& options) {
                    Save(options, QStringLiteral("options-from-select"));
                    Close(options);
                },
                [&window] { window.findChild<QAbstractButton*>(QStringLiteral("cmdPuzzleFeaturesButton"))->click(); });
            Close(window);
        },
        [&main] { main.mnuPuzzleItem_Click(0); });

    // New Puzzle from Photos with a photo as if dropped on the window, its
    // frame dragged smaller by a corner.
    if (argc > 3) {
        OnModal(
            800,
            [](QWidget& window) {
                if (auto* view = window.findChild<CropView*>(QStringLiteral("picCrop0"))) {
                    const QPoint corner = view->FrameArea().bottomRight().toPoint();
                    const QPoint to =
                        corner - (view->FrameArea().bottomRight() - view->FrameArea().topLeft()).toPoint() / 4;
                    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, corner);
                    QTest::mouseMove(view, to);
                    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
                }
                QTest::qWait(200);
                Save(window, QStringLiteral("new-puzzle-from-photos"));
                Close(window);
            },
            [&main, argv] { main.NewPuzzleFromPhotos({ QString::fromLocal8Bit(argv[3]) }); });
    }

    // The options from the menu: no level.
    OnModal(
        500,
        [](QWidget& window) {
            Save(window, QStringLiteral("options"));
            Close(window);
        },
        [&main] { main.mnuoptionsitem_Click(6); });

    // About, early in the first animation and late in the second.
    OnModal(
        700,
        [](QWidget& window) {
            Save(window, QStringLiteral("about-1"));
            QTest::qWait(2500);
            Save(window, QStringLiteral("about-2"));
            Close(window);
        },
        [&main] { main.mnuHelpItem_Click(3); });

    // The wallpaper window.
    OnModal(
        700,
        [](QWidget& window) {
            Save(window, QStringLiteral("wallpaper"));
            Close(window);
        },
        [&main] { main.mnuPuzzleItem_Click(7); });

    // Congratulations with and without a description.
    for (const bool described : { true, false }) {
        frmFanFair fanFair(&main);
        fanFair.SetTexts(
            QStringLiteral("You have solved Harbour at Dawn Whitby, England!\n\nYou connected 37 out of 48 "
                           "pieces with 3 hints in 00:12:41."),
            described ? QStringLiteral("Fishing boats wait for the morning tide below the abbey ruins. "
                                       "The harbour has sheltered boats for more than a thousand years.")
                      : QString());
        fanFair.show();
        QTest::qWait(300);
        Save(fanFair, described ? QStringLiteral("fanfair") : QStringLiteral("fanfair-plain"));
    }

    // The busy window a few pieces into a cut.
    frmBusy busy(&main);
    busy.StartAnimation(main);
    for (int report = 0; report < 6; ++report) {
        busy.Step();
        QTest::qWait(30);
    }
    Save(busy, QStringLiteral("busy"));
    busy.StopAnimation();
    return 0;
}

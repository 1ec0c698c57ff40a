/*
 * Opens the game's dialogs and its busy window over the main window, and carries values between
 * them and the puzzle session. The picture selection, options and busy windows are made at first
 * use and kept; the others live on the stack for one call. Modal windows run through RunModal,
 * which keeps a stack of open dialogs for CloseAll to walk. AttachMainWindow has to come before
 * the busy animation starts, because that step dereferences the main window.
 */
#include "game/GamePuzzleWindows.h"

#include "game/BundledPictures.h"
#include "game/NewPuzzleMemory.h"
#include "game/OwnPuzzles.h"
#include "game/frmAbout.h"
#include "game/frmBusy.h"
#include "game/frmFanFair.h"
#include "game/frmNewPhotos.h"
#include "game/frmOptions.h"
#include "game/frmSavePicture.h"
#include "game/frmSelectImage.h"
#include "game/session/ModuleState.h"
#include "game/session/PuzzleSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

namespace qm::game {

class GamePuzzleWindows final : public PuzzleWindows {
public:
    explicit GamePuzzleWindows(PictureWindowFactory factory) : m_factory(std::move(factory)) {}

    void SetMainWindow(QWidget& main) { m_main = &main; }

    PictureChoice SelectImage(PuzzleSession& session) override
    {
        frmSelectImage& window = SelectWindow(session);
        // The window outlives the call, so the session's current pictures are copied in before
        // each run, and the player's answer is read from the window once the modal loop has ended.
        window.FrontPicture = session.FrontPicture;
        window.BackPicture = session.BackPicture;
        RunModal(window);
        return { window.NewFrontPicture, window.NewBackPicture, window.NewAlbum };
    }

    void NewPuzzleFromPhotos(PuzzleSession& session, const QStringList& files) override
    {
        // The choices of a puzzle that reached the table are remembered for the next time.
        const auto start = [&session](const OwnPuzzleChoice& choice) {
            // An empty text means the puzzle was started. The result of writing the memory is not
            // passed on, so a failed write does not turn a started puzzle into a problem for the
            // player.
            QString problem = StartOwnPuzzle(session, choice);
            if (problem.isEmpty())
                WriteNewPuzzleMemory(NewPuzzleMemoryFile(), MemoryOf(choice));
            return problem;
        };
        const int16_t level = Module().PuzzleLevel;
        frmNewPhotos window(start, BundledLibraryOf(session.Super1()), level, m_main);
        window.SetPiecePlanner([level](int pieces, QSize size) { return PlannedOwnPieces(level, pieces, size); });
        // The remembered choices go in first and the files of this call after them.
        window.Recall(ReadNewPuzzleMemory(NewPuzzleMemoryFile()));
        window.ChooseFiles(files);
        RunModal(window);
    }

    void Options(PuzzleSession&, bool noDifficulty) override
    {
        frmOptions& window = OptionsWindow();
        window.NoDifficulty = noDifficulty;
        RunModal(window);
    }

    void FanFair(PuzzleSession&, const QString& statistics, const QString& description) override
    {
        frmFanFair window(m_main);
        window.SetTexts(statistics, description);
        RunModal(window);
    }

    void About(PuzzleSession& session) override
    {
        frmAbout window(session.Super1(), m_main);
        RunModal(window);
    }

    void SavePicture(PuzzleSession& session, const QString& inFile) override
    {
        frmSavePicture window(session.Super1(), m_main);
        window.InFile = inFile;
        window.PictureAlbum = session.PictureAlbum;
        window.FrontPicture = session.FrontPicture;
        RunModal(window);
    }

    void BusyStartAnimation(PuzzleSession&) override
    {
        // The pointer is also null after the main window has deleted its children, so a new window
        // is made in that case too.
        if (!m_busy)
            m_busy = new frmBusy(m_main);
        m_busy->StartAnimation(*m_main);
        // Shown is not yet painted: the build that follows would leave it black.
        LetTheWindowsPaint();
    }

    void BusyStopAnimation() override
    {
        // Does nothing when no animation was ever started, which lets CloseAll call it at any
        // time.
        if (m_busy)
            m_busy->StopAnimation();
    }
    bool BusyVisible() const override { return m_busy && m_busy->isVisible(); }
    void BusyStep() override
    {
        if (!m_busy)
            return;
        // With a limit of 40 ms and steps 15 ms apart, the timer reads 15, 30, then 45, so every
        // third step lets the windows paint.
        m_busy->Step();
        // The die cutter lets the windows paint between its pieces; between
        // the picture steps before and after it nothing would, and a big
        // puzzle's steps take long enough to leave them unpainted.
        if (m_sincePainted.isValid() && m_sincePainted.hasExpired(kPaintEveryMs))
            LetTheWindowsPaint();
    }

    // reject() makes each nested exec() end; the entries are popped by their own RunModal calls as
    // those loops return, not by this walk.
    void CloseAll() override
    {
        // The innermost modal window first: the options may sit on top of
        // the picture selection.
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
            if (*it)
                (*it)->reject();
        BusyStopAnimation();
    }

private:
    void LetTheWindowsPaint()
    {
        // Clicks and keys stay queued while the windows paint, so the player cannot set off
        // another action in the middle of a build. The timer starts afterwards, so painting time
        // does not count towards the next interval.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sincePainted.start();
    }

    // One options window serves both Options and the picture selection window, which is given it
    // when it is made.
    frmOptions& OptionsWindow()
    {
        if (!m_options)
            m_options = new frmOptions(m_main);
        return *m_options;
    }

    // The callbacks hold the session by reference, so it must outlive the window they are given
    // to. resume and discard turn the session's yes or no into the strip's convention, where an
    // empty text means done.
    static InProgressAccess InProgressOf(PuzzleSession& session)
    {
        InProgressAccess access;
        access.list = [&session] {
            std::vector<PuzzleInProgress> list;
            // A session that keeps no puzzles in progress gives a null pointer here, which comes
            // out as an empty list.
            if (const PuzzlesInProgress* kept = session.InProgress())
                list = kept->List();
            // The puzzle on the table is the one being played, not one to resume.
            std::erase_if(list, [&session](const PuzzleInProgress& p) { return p.id == session.ProgressId(); });
            return list;
        };
        access.resume = [&session](const QString& id) {
            return session.ResumePuzzle(id) ? QString()
                                            : QStringLiteral("That puzzle cannot be put back on the table.");
        };
        access.discard = [&session](const QString& id) {
            return session.DiscardPuzzle(id) ? QString() : QStringLiteral("That puzzle cannot be discarded.");
        };
        access.thumbnail = [&session](const PuzzleInProgress& puzzle) {
            const PuzzlesInProgress* kept = session.InProgress();
            return kept ? CachedThumbnail(puzzle, kept->ThumbnailFileOf(puzzle.id)) : QImage();
        };
        return access;
    }

    frmSelectImage& SelectWindow(PuzzleSession& session)
    {
        if (!m_select) {
            // The session of this first call is bound into the window and its callbacks; later
            // calls reuse the window and do not bind it again.
            m_select = new frmSelectImage(session.Super1(), session.QvrPuzle1(), m_factory, OptionsWindow(), m_main);
            m_select->SetOwnLibrary({ OwnLibraryPictures, RemoveOwnPicture, [&session](const OwnPicture& picture) {
                                         return StartOwnPicturePuzzle(session, picture);
                                     } });
            m_select->SetInProgress(InProgressOf(session));
        }
        return *m_select;
    }

    // Shows a window modal and remembers it while it is open, so that the
    // main window can close it when it exits.
    void RunModal(QDialog& window)
    {
        // Dialogs opened from inside this one have returned before its exec() does, so the last
        // entry is again this window when it is popped.
        m_open.emplace_back(&window);
        window.exec();
        m_open.pop_back();
    }

    PictureWindowFactory m_factory;
    // These windows are children of the main window and are deleted with it; QPointer then reads
    // null instead of dangling.
    QPointer<QWidget> m_main;
    QPointer<frmOptions> m_options;
    QPointer<frmSelectImage> m_select;
    QPointer<frmBusy> m_busy;
    static constexpr qint64 kPaintEveryMs = 40;
    QElapsedTimer m_sincePainted; // since the busy window last let the windows paint
    // In order of opening, the innermost dialog last.
    std::vector<QPointer<QDialog>> m_open;
};

std::unique_ptr<PuzzleWindows>
MakeGamePuzzleWindows(std::function<std::unique_ptr<QObject>(const QString& progId)> createControl,
                      std::function<QWidget*(QObject& control, QWidget* parent)> createControlWindow)
{
    return std::make_unique<GamePuzzleWindows>(
        PictureWindowFactory { std::move(createControl), std::move(createControlWindow) });
}

void AttachMainWindow(PuzzleWindows& windows, QWidget& mainWindow)
{
    if (auto* own = dynamic_cast<GamePuzzleWindows*>(&windows))
        own->SetMainWindow(mainWindow);
}

} // namespace qm::game

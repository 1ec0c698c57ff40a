#include "game/GamePuzzleWindows.h"

#include "game/FrmPuzzle.h"
#include "game/frmAbout.h"
#include "game/frmBusy.h"
#include "game/frmFanFair.h"
#include "game/frmOptions.h"
#include "game/frmSavePicture.h"
#include "game/frmSelectImage.h"

#include <QPointer>

namespace qm::game {

namespace {

class GamePuzzleWindows final : public PuzzleWindows {
public:
    explicit GamePuzzleWindows(PictureWindowFactory factory) : m_factory(std::move(factory)) { }

    void SelectImage(FrmPuzzle& main) override
    {
        frmSelectImage& window = SelectWindow(main);
        window.FrontPicture = main.FrontPicture;
        window.BackPicture = main.BackPicture;
        RunModal(window);
        main.NewFrontPicture = window.NewFrontPicture;
        main.NewBackPicture = window.NewBackPicture;
        if (window.NewFrontPicture >= 0)
            main.NewAlbum = window.NewAlbum;
    }

    void Options(FrmPuzzle& main, bool noDifficulty) override
    {
        frmOptions& window = OptionsWindow(main);
        window.NoDifficulty = noDifficulty;
        RunModal(window);
    }

    void FanFair(FrmPuzzle& main, const QString& statistics, const QString& description) override
    {
        frmFanFair window(&main);
        window.SetTexts(statistics, description);
        RunModal(window);
    }

    void About(FrmPuzzle& main) override
    {
        frmAbout window(main.Super1(), &main);
        RunModal(window);
    }

    void SavePicture(FrmPuzzle& main, const QString& inFile) override
    {
        frmSavePicture window(main.Super1(), &main);
        window.InFile = inFile;
        window.PictureAlbum = main.PictureAlbum;
        window.FrontPicture = main.FrontPicture;
        RunModal(window);
    }

    void BusyStartAnimation(FrmPuzzle& main) override
    {
        if (!m_busy)
            m_busy = new frmBusy(&main);
        m_busy->StartAnimation(main);
    }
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
        // The innermost modal window first: the options may sit on top of
        // the picture selection.
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
            if (*it)
                (*it)->reject();
        BusyStopAnimation();
    }

private:
    frmOptions& OptionsWindow(FrmPuzzle& main)
    {
        if (!m_options)
            m_options = new frmOptions(&main);
        return *m_options;
    }

    frmSelectImage& SelectWindow(FrmPuzzle& main)
    {
        if (!m_select)
            m_select = new frmSelectImage(main.Super1(), main.QvrPuzle1(), m_factory, OptionsWindow(main), &main);
        return *m_select;
    }

    // Shows a window modal and remembers it while it is open, so that the
    // main window can close it when it exits.
    void RunModal(QDialog& window)
    {
        m_open.push_back(&window);
        window.exec();
        m_open.pop_back();
    }

    PictureWindowFactory m_factory;
    QPointer<frmOptions> m_options;
    QPointer<frmSelectImage> m_select;
    QPointer<frmBusy> m_busy;
    std::vector<QPointer<QDialog>> m_open;
};

} // namespace

std::unique_ptr<PuzzleWindows> MakeGamePuzzleWindows(
    std::function<std::unique_ptr<QObject>(const QString& progId)> createControl,
    std::function<QWidget*(QObject& control, QWidget* parent)> createControlWindow)
{
    return std::make_unique<GamePuzzleWindows>(PictureWindowFactory { std::move(createControl), std::move(createControlWindow) });
}

} // namespace qm::game

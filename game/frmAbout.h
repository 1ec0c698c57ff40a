// frmAbout, "About Quiltmark": two animations drawn by the album control
// into a picture panel, the program's name and version and the legal notice.
// The first animation (pieces flying together) runs at double speed; when it
// has reached its last frame the second one (a gleam over the title) starts
// with the stop sound and runs, then holds its last frame, until OK.
#pragma once
#include "game/session/AlbumControl.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;

namespace qm {
class SurfaceWidget;
}

namespace qm::game {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(SuperControl super1, QWidget* parent = nullptr);
    ~frmAbout() override;

    // Loads the window (the animations' albums, the texts), starts the
    // animation and shows the window modal.
    int exec() override;

    // "Quiltmark 1.0,   Harrowgate" for version 1.0.
    static QString NameLine(int major, int minor);
    // The legal notice under the name line.
    static QString LegalNotice();

    // One tick of the animation timer.
    void Timer1_Timer();

    // State and controls, for the tests.
    int CurrentAnimation() const { return m_animation; }
    int32_t CurrentFrame() const { return m_frame; }
    int FrameStep() const { return m_frameStep; }
    void SetFrameStep(int step) { m_frameStep = step; }
    int32_t AnimationAlbum(int i) const { return m_albums[i]; }
    int32_t LastFrame(int i) const { return m_lastFrame[i]; }
    QWidget* picAnimate() const;
    QLabel* lblName() const { return m_lblName; }
    QLabel* lblCopyRIght() const { return m_lblCopyRIght; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QTimer& Timer1() { return m_timer1; }

    // Loads the window without showing it.
    void Load();

private:
    class AnimationPanel;
    void DrawCurrentFrame();
    void cmdOK_Click();

    SuperControl m_super1;
    AnimationPanel* m_picAnimate = nullptr;
    QLabel* m_lblName = nullptr;
    QLabel* m_lblCopyRIght = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QTimer m_timer1;

    std::array<int32_t, 2> m_albums { 40, 42 };
    std::array<int32_t, 2> m_lastFrame {};
    int m_animation = 0;
    int32_t m_frame = 0;
    int m_frameStep = 1;
};

} // namespace qm::game

// One game per player: a start takes the game's lock or hands its photos to
// the holder's main window, and the running game opens the photos handed to
// it one after another, only when it can take photos, none lost.
#include "game/SingleGame.h"

#include "QtTestApp.h"
#include "platform/port/WindowPort.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace qm::game {
namespace {

// Keeps handling events until the time is up, so timers and queued calls get their turn, which a
// plain sleep would not give them. It may also be called from inside an event handler, as the
// photos' window below does.
void RunEventsFor(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// ---- the start ---------------------------------------------------------------

class GameStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::TestApp();
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_savedRuntime); }

    // Each call makes a separate lock object on the same name and folder, so two of them in one
    // test compete as two starts of the game would.
    InstanceLock Lock() const { return InstanceLock(QStringLiteral("QmPhoto"), m_data.path()); }

    QTemporaryDir m_runtime;
    QTemporaryDir m_data;
    QByteArray m_savedRuntime;
};

TEST_F(GameStartTest, FreeLockIsTakenAndNamesTheHolder)
{
    InstanceLock lock = Lock();
    EXPECT_EQ(TakeLockOrHandOver(lock, { QStringLiteral("/photo.png") }, 0), GameStart::Play);
    EXPECT_TRUE(lock.Held());
    // The value is read through a fresh lock object that holds nothing, so this checks what
    // another start would see, not what the holder remembers.
    EXPECT_EQ(Lock().SharedValue(), uint32_t(WindowPort::CurrentProgramId()));
}

TEST_F(GameStartTest, SecondStartHandsItsPhotosToTheHoldersMainWindow)
{
    InstanceLock holder = Lock();
    ASSERT_EQ(TakeLockOrHandOver(holder, {}, 0), GameStart::Play);
    // Two windows of the same program are published, the other one first, so the hand-over has to
    // pick the main window by its name and not take the first it finds.
    QWidget other, main;
    ASSERT_TRUE(WindowPort::Publish(&other, QStringLiteral("SplashLogo")));
    PortWindow* port = WindowPort::Publish(&main, QStringLiteral("frmPuzzle"));
    ASSERT_TRUE(port);
    QSignalSpy handed(port, &PortWindow::filesHandedOver);
    QSignalSpy shown(port, &PortWindow::showRequested);

    InstanceLock second = Lock();
    const QStringList photos { QStringLiteral("/photos/front.png"), QStringLiteral("/photos/back.png") };
    // No events are run between this call and the counts below, so the signals must have been
    // emitted by the time it returns.
    EXPECT_EQ(TakeLockOrHandOver(second, photos, 1000), GameStart::HandedOver);
    EXPECT_FALSE(second.Held());
    ASSERT_EQ(handed.count(), 1);
    EXPECT_EQ(handed[0][0].toStringList(), photos);
    // Without photos the running game only comes forward.
    EXPECT_EQ(TakeLockOrHandOver(second, {}, 1000), GameStart::HandedOver);
    EXPECT_EQ(handed.count(), 1);
    // One request from each hand-over: the first brought the window forward as well as passing
    // photos, the second did only that.
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(GameStartTest, HolderWithoutAWindowIsWaitedForThenGivenUp)
{
    InstanceLock holder = Lock();
    ASSERT_EQ(TakeLockOrHandOver(holder, {}, 0), GameStart::Play);
    InstanceLock second = Lock();
    QElapsedTimer took;
    took.start();
    // The holder is this very process, which publishes no window here, so the whole 600 ms must
    // pass before the start gives up.
    EXPECT_EQ(TakeLockOrHandOver(second, { QStringLiteral("/photo.png") }, 600), GameStart::NotHandedOver);
    EXPECT_GE(took.elapsed(), 600);
    EXPECT_FALSE(second.Held());
}

// ---- the photos handed over ----------------------------------------------------

class HandedPhotosTest : public ::testing::Test {
protected:
    void SetUp() override { test::TestApp(); }

    // Both callbacks use the fixture's fields, so the HandedPhotos built on them must not outlive
    // the test.
    HandedPhotos::Window Window()
    {
        return { [this] { return m_takes; },
                 [this](const QStringList& files) {
                     m_opened << files;
                     // A second opening that begins while this one still runs events would raise
                     // the depth to 2, and m_deepest keeps that peak after both have closed.
                     ++m_depth;
                     m_deepest = std::max(m_deepest, m_depth);
                     // The photos' window is modal: events run until it closes.
                     if (m_whileOpen)
                         std::exchange(m_whileOpen, nullptr)();
                     RunEventsFor(50);
                     --m_depth;
                 } };
    }

    bool m_takes = true;
    QList<QStringList> m_opened;
    int m_depth = 0;
    int m_deepest = 0;
    // Runs inside the first opening only: it is swapped for null before the call, so later
    // openings don't hand over the same photos again.
    std::function<void()> m_whileOpen;
};

TEST_F(HandedPhotosTest, NothingOpensBeforeTheFirstPuzzleNorInsideTheHandOver)
{
    HandedPhotos photos(Window());
    photos.Receive({ QStringLiteral("/a.png") });
    EXPECT_TRUE(m_opened.isEmpty()) << "never inside the port's answer";
    RunEventsFor(100);
    EXPECT_TRUE(m_opened.isEmpty());
    // The window could take photos all along, so readiness is a separate condition that holds them
    // back until this call.
    photos.SetReady();
    RunEventsFor(100);
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened[0], QStringList { QStringLiteral("/a.png") });
}

TEST_F(HandedPhotosTest, PhotosWaitWhileTheWindowCannotTakeThem)
{
    HandedPhotos photos(Window());
    photos.SetReady();
    m_takes = false;
    photos.Receive({ QStringLiteral("/a.png") });
    RunEventsFor(600);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(photos.Waiting(), 1u);
    m_takes = true;
    // Nothing is called on photos after m_takes changes, so it must ask the window again by itself
    // within this time.
    RunEventsFor(600);
    EXPECT_EQ(m_opened.size(), 1);
    EXPECT_EQ(photos.Waiting(), 0u);
}

TEST_F(HandedPhotosTest, HandOversDuringAnOpenWindowFollowInTurnNoneLost)
{
    HandedPhotos photos(Window());
    photos.SetReady();
    // Photos 1 to 11 arrive while the window for photo 0 is still open, which makes 12 openings in
    // all.
    m_whileOpen = [&] {
        for (int i = 1; i < 12; ++i)
            photos.Receive({ QStringLiteral("/photo %1.png").arg(i) });
    };
    photos.Receive({ QStringLiteral("/photo 0.png") });
    // Twelve openings of at least 50 ms each need 600 ms, which leaves about 900 ms for the gaps
    // between them.
    RunEventsFor(1500);
    ASSERT_EQ(m_opened.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m_opened[i], QStringList { QStringLiteral("/photo %1.png").arg(i) });
    EXPECT_EQ(m_deepest, 1) << "one photos' window at a time";
}

} // namespace
} // namespace qm::game

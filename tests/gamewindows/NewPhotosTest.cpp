// New Puzzle from Photos: the player's choices (photo file, bundled picture
// or plain colour on each side, the crop frames, pieces and size) reach the
// starter as one OwnPuzzleChoice; a puzzle that cannot be made keeps the
// window open with every choice; Cancel starts nothing; the keyboard.
#include "game/FakeControls.h"

#include "QtTestApp.h"
#include "game/BundledPictures.h"
#include "game/CropView.h"
#include "game/PaintedWait.h"
#include "game/QmUtilities.h"
#include "game/frmNewPhotos.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <sys/stat.h>

namespace qm::game::wintest {

using namespace fakes;

namespace {

// Drives frmNewPhotos on its own, with plain generated pictures in place of photos and library.
// The fixture's starter callback records every OwnPuzzleChoice in m_started and answers with
// m_problem, where an empty text means the puzzle was made. Message boxes go to a handler that
// collects them in m_boxes, so nothing waits for a click. Most tests open a window, make choices
// through its methods or by mouse and keyboard, and compare Choice() or m_started with values
// worked out from the picture sizes. The last tests call RunWhilePainting and BundledLibraryOf
// directly, without the fixture.
constexpr int kBundled = 5;

QImage Flat(QSize size, QColor colour)
{
    // A new QImage has undefined pixels, so it is filled before use.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// m_window stays empty until a test calls Open() or builds a window itself, so nothing may be
// asked of it before that. The temporary folder is new for each test and is removed with the
// fixture.
class NewPhotosTest : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override
    {
        test::TestApp();
        ResetModule();
        ASSERT_TRUE(m_dir.isValid());
        // Twice as wide as high, so a 4:3 frame is limited by the height: 600 high, 800 wide, with
        // 200 pixels left over on either side. The portrait below is limited by its width instead.
        Flat(QSize(1200, 600), Qt::darkGreen).save(Path("wide beach.png"));
        Flat(QSize(300, 400), Qt::darkBlue).save(Path("portrait.jpg"));
        QFile text(Path("notes.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        m_previousBox = SetMessageBoxHandler([this](const MessageRequest& request) {
            m_boxes.push_back(request);
            return MessageAnswer::Ok;
        });
    }
    void TearDown() override
    {
        // The window goes while the fixture's handler is still installed. The handler captures
        // this fixture, so the previous one must be back before the fixture is destroyed.
        m_window.reset();
        SetMessageBoxHandler(m_previousBox);
        ResetModule();
    }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // The thumbnails are 40 x 30 and the full pictures 800 x 600, both 4:3. A crop of 800 x 600
    // therefore shows that the frame is measured on the full picture and not on its thumbnail.
    BundledLibrary Bundled()
    {
        BundledLibrary bundled;
        bundled.album = 6;
        bundled.count = kBundled;
        bundled.defaultBack = 4;
        bundled.title = [](int32_t picture) { return QStringLiteral("Quilt %1").arg(picture); };
        bundled.thumbnail = [](int32_t picture) { return Flat(QSize(40, 30), FakeAlbum::PictureColour(picture)); };
        bundled.image = [](int32_t picture) { return Flat(QSize(800, 600), FakeAlbum::PictureColour(picture)); };
        return bundled;
    }

    // Can be called again within a test: the new window is built first and then replaces the old
    // one, while m_started and m_boxes keep what they have gathered.
    void Open(int16_t level = 0)
    {
        m_window = std::make_unique<frmNewPhotos>(
            [this](const OwnPuzzleChoice& choice) {
                // The choice is recorded before the answer is given, so a refused attempt counts
                // in m_started too. m_problem is read at the time of the call, so a test can
                // change it while the window is open.
                m_started.push_back(choice);
                return m_problem;
            },
            Bundled(), level);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<frmNewPhotos> m_window;
    std::vector<OwnPuzzleChoice> m_started;
    QString m_problem;
    std::vector<MessageRequest> m_boxes;
    MessageBoxHandler m_previousBox;
};

TEST_F(NewPhotosTest, OpensWithTheBackOfTheRandomPuzzlesAndWaitsForAFront)
{
    Open(2);
    EXPECT_EQ(m_window->windowTitle(), "New Puzzle from Photos");
    EXPECT_FALSE(m_window->OkButton()->isEnabled());
    const OwnPuzzleChoice choice = m_window->Choice();
    EXPECT_EQ(choice.back.kind, PhotoSide::Kind::Bundled);
    EXPECT_EQ(choice.back.album, 6);
    EXPECT_EQ(choice.back.picture, 4);
    EXPECT_EQ(m_window->Description(1)->text(), "Quilt 4");
    EXPECT_EQ(choice.pieces, frmNewPhotos::DefaultPieces(2));
    EXPECT_EQ(choice.size, PuzzleSize::Standard);
    // Enter does nothing until there is a front.
    QTest::keyClick(m_window->PiecesBox(), Qt::Key_Return);
    EXPECT_TRUE(m_started.empty());
    EXPECT_TRUE(m_window->isVisible());
}

// One row of the table below: the kind of picture on each side, and the pieces and size to set.
// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct ChoiceCase {
    const char* name;
    PhotoSide::Kind front, back;
    int pieces;
    PuzzleSize size;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on failure; without
// it the struct would be shown as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class NewPhotosChoices : public NewPhotosTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(NewPhotosChoices, ReachTheStarterAsOneChoice)
{
    const ChoiceCase& c = GetParam();
    Open();
    // ASSERT_EQ leaves only the lambda when it fails, not the test; the lambda must return void
    // for it to compile.
    const auto choose = [this](int side, PhotoSide::Kind kind) {
        if (kind == PhotoSide::Kind::File)
            ASSERT_EQ(m_window->ChooseFile(side, Path("wide beach.png")), "");
        else if (kind == PhotoSide::Kind::Bundled)
            m_window->ChooseBundled(side, 2);
        else
            m_window->ChooseColour(side, QColor(0x12, 0x34, 0x56));
    };
    choose(0, c.front);
    choose(1, c.back);
    m_window->SetPieces(c.pieces);
    m_window->SetSize(c.size);
    m_window->OkButton()->click();

    // Stops the test before the element is read if the starter was not called.
    ASSERT_EQ(m_started.size(), 1u);
    const OwnPuzzleChoice& choice = m_started[0];
    EXPECT_EQ(choice.pieces, c.pieces);
    EXPECT_EQ(choice.size, c.size);
    for (const PhotoSide* side : { &choice.front, &choice.back }) {
        // The two sides are told apart by address, so one loop can check both against the row.
        const PhotoSide::Kind kind = side == &choice.front ? c.front : c.back;
        EXPECT_EQ(side->kind, kind);
        if (kind == PhotoSide::Kind::File) {
            EXPECT_EQ(side->file, Path("wide beach.png"));
            // For the standard size this is QRect(200, 0, 800, 600): the full height of the photo,
            // centred across its width.
            EXPECT_EQ(side->crop, LargestCentredCrop(QSize(1200, 600), PixelsOf(c.size)));
        } else if (kind == PhotoSide::Kind::Bundled) {
            EXPECT_EQ(side->album, 6);
            EXPECT_EQ(side->picture, 2);
            // The bundled picture already has the puzzle's 4:3 shape, so the frame covers it
            // whole, even for the large size of 1200 x 900.
            EXPECT_EQ(side->crop, QRect(0, 0, 800, 600));
        } else {
            EXPECT_EQ(side->colour, QColor(0x12, 0x34, 0x56));
            // A plain colour has no picture to frame, so its crop stays empty.
            EXPECT_TRUE(side->crop.isEmpty());
        }
    }
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->result(), QDialog::Accepted);
    EXPECT_TRUE(m_boxes.empty());
}

// Across the rows each of the three kinds appears at least once on the front and at least once on
// the back, and all three sizes are used.
INSTANTIATE_TEST_SUITE_P(
    Sides, NewPhotosChoices,
    ::testing::Values(
        ChoiceCase { "FileOnColour", PhotoSide::Kind::File, PhotoSide::Kind::Colour, 12, PuzzleSize::Standard },
        ChoiceCase { "BundledOnFile", PhotoSide::Kind::Bundled, PhotoSide::Kind::File, 1999, PuzzleSize::Huge },
        ChoiceCase { "ColourOnBundled", PhotoSide::Kind::Colour, PhotoSide::Kind::Bundled, 250, PuzzleSize::Large },
        ChoiceCase { "FileOnFile", PhotoSide::Kind::File, PhotoSide::Kind::File, 100, PuzzleSize::Large }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewPhotosTest, ThePieceCountStaysWithinTheSaveFilesLimits)
{
    Open();
    // Values outside the limits are moved to the nearest limit and not refused. The rows above
    // pass 12 and 1999 through unchanged, so the lower limit is no higher than 12 and the upper no
    // lower than 1999.
    m_window->SetPieces(5);
    EXPECT_EQ(m_window->PiecesBox()->value(), kMinOwnPieces);
    m_window->SetPieces(5000);
    EXPECT_EQ(m_window->PiecesBox()->value(), kMaxOwnPieces);
    const QStringList sizes = { m_window->SizeBox()->itemText(0), m_window->SizeBox()->itemText(1),
                                m_window->SizeBox()->itemText(2) };
    EXPECT_EQ(sizes, (QStringList { "Standard (800 x 600)", "Large (1200 x 900)", "Huge (1600 x 1200)" }));
}

TEST_F(NewPhotosTest, APuzzleThatCannotBeMadeKeepsTheWindowAndEveryChoice)
{
    m_problem = QStringLiteral("There is no room left on the disk.");
    Open();
    ASSERT_EQ(m_window->ChooseFile(0, Path("wide beach.png")), "");
    m_window->ChooseColour(1, Qt::red);
    m_window->SetPieces(321);
    m_window->SetSize(PuzzleSize::Large);
    // The centred frame starts 200 photo pixels from the left, so a move by -500 stops at the
    // edge, at 0. That place differs from the centred start, so a window that framed the photo
    // afresh after the failure would be noticed.
    m_window->View(0)->Frame().MoveBy({ -500, 0 });
    const OwnPuzzleChoice before = m_window->Choice();

    m_window->OkButton()->click();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "There is no room left on the disk.");
    EXPECT_EQ(m_boxes[0].caption, "Quiltmark");
    EXPECT_TRUE(m_window->isVisible());
    const OwnPuzzleChoice after = m_window->Choice();
    EXPECT_EQ(after.front.file, before.front.file);
    EXPECT_EQ(after.front.crop, before.front.crop);
    EXPECT_EQ(after.front.crop.left(), 0);
    EXPECT_EQ(after.back.colour, QColor(Qt::red));
    EXPECT_EQ(after.pieces, 321);
    EXPECT_EQ(after.size, PuzzleSize::Large);

    // Once the trouble is gone the same choice goes through.
    m_problem.clear();
    m_window->OkButton()->click();
    // Two entries, because the refused attempt was recorded as well; the second must carry the
    // moved frame and not a new one.
    ASSERT_EQ(m_started.size(), 2u);
    EXPECT_EQ(m_started[1].front.crop, before.front.crop);
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(NewPhotosTest, CancelAndEscapeStartNothing)
{
    // The second round opens a fresh window in place of the first. Escape is sent to the piece
    // box, so it must pass from there to the dialog. The check after the loop covers both rounds.
    for (const bool escape : { false, true }) {
        Open();
        ASSERT_EQ(m_window->ChooseFile(0, Path("wide beach.png")), "");
        if (escape)
            QTest::keyClick(m_window->PiecesBox(), Qt::Key_Escape);
        else
            m_window->CancelButton()->click();
        EXPECT_FALSE(m_window->isVisible());
        EXPECT_EQ(m_window->result(), QDialog::Rejected);
    }
    EXPECT_TRUE(m_started.empty());
}

TEST_F(NewPhotosTest, EnterStartsThePuzzleOnceThereIsAFront)
{
    Open();
    m_window->ChooseBundled(0, 1);
    m_window->PiecesBox()->setFocus();
    // Key_Enter is the key of the number pad; the opening test above uses Key_Return, the main
    // one.
    QTest::keyClick(m_window->PiecesBox(), Qt::Key_Enter);
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].front.picture, 1);
}

TEST_F(NewPhotosTest, AFileThatIsNotAPictureLeavesTheSideAsItWas)
{
    Open();
    m_window->ChooseColour(0, Qt::yellow);
    // The first file exists but holds no image, the second does not exist. ChooseFile() returns
    // the problem as text, and an empty text means success.
    for (const char* name : { "notes.txt", "gone.png" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_window->ChooseFile(0, Path(name)).isEmpty());
        EXPECT_EQ(m_window->Choice().front.kind, PhotoSide::Kind::Colour);
        EXPECT_EQ(m_window->Choice().front.colour, QColor(Qt::yellow));
    }
    // Dropped files report what they cannot read and keep the rest.
    m_window->ChooseFiles({ Path("notes.txt"), Path("portrait.jpg") });
    // One box, for the dropped text file alone: the two failed ChooseFile() calls above returned
    // their problem without showing a box.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_window->Choice().front.kind, PhotoSide::Kind::Colour);
    EXPECT_EQ(m_window->Choice().back.kind, PhotoSide::Kind::File);
    // The portrait is 300 wide, so its 4:3 frame keeps the whole width and is 225 high.
    EXPECT_EQ(m_window->Choice().back.crop, LargestCentredCrop(QSize(300, 400), PixelsOf(PuzzleSize::Standard)));
}

TEST_F(NewPhotosTest, DraggingTheFrameAndItsCornerReachesTheChoice)
{
    Open();
    ASSERT_EQ(m_window->ChooseFile(0, Path("wide beach.png")), "");
    CropView* view = m_window->View(0);
    const QRect start = m_window->Choice().front.crop;
    ASSERT_EQ(start, QRect(200, 0, 800, 600));

    // Inside the frame: the frame follows the pointer, in photo pixels.
    const QPoint middle = view->FrameArea().center().toPoint();
    // The widget distance that stands for 100 photo pixels. Taking the difference of two mapped
    // points cancels the offset of the photo inside the view; the cast drops the fraction of a
    // pixel.
    const int by = static_cast<int>(view->ToWidget(QPointF(100, 0)).x() - view->ToWidget(QPointF(0, 0)).x());
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(view, middle + QPoint(by, 0));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, middle + QPoint(by, 0));
    const QRect moved = m_window->Choice().front.crop;
    // 200 + 100 = 300. The pointer moves in whole widget pixels, which may each cover more than
    // one photo pixel, hence the tolerance.
    EXPECT_NEAR(moved.left(), 300, 3);
    EXPECT_EQ(moved.size(), start.size());

    // The bottom-right handle: the frame shrinks towards its top-left corner.
    const QPoint corner = view->FrameArea().bottomRight().toPoint();
    // The middle of the frame. Dragging the bottom-right corner there halves both sides, from 800
    // x 600 to about 400 x 300.
    const QPoint half = ((view->FrameArea().topLeft() + view->FrameArea().bottomRight()) / 2).toPoint();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, corner);
    QTest::mouseMove(view, half);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, half);
    const QRect shrunk = m_window->Choice().front.crop;
    EXPECT_EQ(shrunk.topLeft(), moved.topLeft());
    EXPECT_NEAR(shrunk.width(), 400, 4);
    // At exactly 4:3 both products are equal, as 300 * 4 = 400 * 3. The allowance of 4 is one
    // pixel of height: 400 x 301 passes, 400 x 302 does not.
    EXPECT_LE(std::abs(shrunk.height() * 4 - shrunk.width() * 3), 4);

    // Keys with the focus on the frame: Home brings back the largest frame.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(m_window->Choice().front.crop, start);
    QTest::keyClick(view, Qt::Key_Left);
    // One press of the arrow moves the frame 12 photo pixels, here from 200 to 188, and leaves its
    // size alone.
    EXPECT_EQ(m_window->Choice().front.crop, start.translated(-12, 0));
}

TEST_F(NewPhotosTest, TheFileDialogOffersEveryImageFormatQtReads)
{
    const QString filter = frmNewPhotos::ImageFileFilter();
    // The list comes from the Qt image plugins present when the test runs, so the filter has to be
    // built from the same list; a fixed one could miss a format.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        EXPECT_TRUE(filter.contains(QStringLiteral("*.") + QString::fromLatin1(format).toLower())) << format.data();
    for (const char* pattern : { "*.jpg", "*.jpeg", "*.png", "*.gif", "*.bmp" })
        EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern;
    // Qt separates the entries of a filter with two semicolons; the entry for all files has to be
    // the last.
    EXPECT_TRUE(filter.endsWith(QLatin1String(";;All Files (*)")));
}

TEST_F(NewPhotosTest, EveryControlHasItsOwnAccessKeyAndTheTabOrderReadsTheWindow)
{
    Open();
    std::set<QChar> keys;
    // Gives the letter after the ampersand, in lower case because access keys ignore case, or a
    // null QChar if there is no ampersand or nothing follows it.
    const auto keyOf = [](const QString& text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
    };
    QStringList texts;
    for (int side = 0; side < frmNewPhotos::kSides; ++side)
        for (const QPushButton* b :
             { m_window->FileButton(side), m_window->BundledButton(side), m_window->ColourButton(side) })
            texts << b->text();
    // A label's access key moves the focus to its buddy, so labels without a buddy have no key to
    // check.
    for (const QLabel* label : m_window->findChildren<QLabel*>())
        if (label->buddy())
            texts << label->text();
    for (const QString& text : texts) {
        const QChar key = keyOf(text);
        ASSERT_FALSE(key.isNull()) << text.toStdString();
        // insert() reports false in second when the key is already in the set, which means that
        // two controls share it.
        EXPECT_TRUE(keys.insert(key).second) << text.toStdString();
    }
    // Tab walks from the front's buttons and frame to the back's, then to
    // the pieces and the size.
    m_window->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, and the loop
    // below sends its keys to that widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    const std::vector<QWidget*> order = {
        m_window->FileButton(0), m_window->BundledButton(0), m_window->ColourButton(0), m_window->View(0),
        m_window->FileButton(1), m_window->BundledButton(1), m_window->ColourButton(1), m_window->View(1),
        m_window->PiecesBox(),   m_window->SizeBox(),        m_window->OkButton()
    };
    m_window->ChooseColour(0, Qt::blue); // OK takes the focus only when enabled
    order.front()->setFocus();
    for (size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // Controls made of several widgets, such as a spin box with its line edit, may have the
        // focus on an inner one, so a child of the expected control is accepted too.
        EXPECT_TRUE(focus == order[i] || order[i]->isAncestorOf(focus)) << i;
    }
}

TEST_F(NewPhotosTest, TheLevelGivesTheFirstPieceCount)
{
    EXPECT_EQ(frmNewPhotos::DefaultPieces(0), 30);
    EXPECT_EQ(frmNewPhotos::DefaultPieces(4), 360);
    // A level beyond the last one gets the same count as level 4.
    EXPECT_EQ(frmNewPhotos::DefaultPieces(9), 360);
    Open(1);
    EXPECT_EQ(m_window->PiecesBox()->value(), frmNewPhotos::DefaultPieces(1));
}

// --- What the window remembers and what it promises ---------------------------------------

// The choices of a puzzle made come back the next time, through the file of
// their own: pieces, size, a colour, a bundled picture, a photo's folder.
TEST_F(NewPhotosTest, TheLastChoicesComeBackTheNextTime)
{
    Open();
    ASSERT_EQ(m_window->ChooseFile(0, Path("wide beach.png")), "");
    m_window->ChooseColour(1, QColor(0x12, 0x34, 0x56));
    m_window->SetPieces(777);
    m_window->SetSize(PuzzleSize::Huge);
    // The config folder does not exist yet, so writing the memory has to create it.
    const QString file = m_dir.filePath(QStringLiteral("config/NewPuzzle.ini"));
    ASSERT_TRUE(WriteNewPuzzleMemory(file, MemoryOf(m_window->Choice())));

    // A new window at another level, so the values checked below can come only from the recalled
    // file and not from the first window.
    Open(3);
    m_window->Recall(ReadNewPuzzleMemory(file));
    const OwnPuzzleChoice again = m_window->Choice();
    EXPECT_EQ(again.pieces, 777);
    EXPECT_EQ(again.size, PuzzleSize::Huge);
    EXPECT_EQ(again.back.kind, PhotoSide::Kind::Colour);
    EXPECT_EQ(again.back.colour, QColor(0x12, 0x34, 0x56));
    // A photo is chosen anew: the front waits, the window with it.
    EXPECT_FALSE(m_window->OkButton()->isEnabled());
    // The memory keeps the folder of the photo, not the photo itself; that is why the recalled
    // front stays open.
    EXPECT_EQ(ReadNewPuzzleMemory(file).sides[0].fileFolder, m_dir.path());

    m_window->ChooseBundled(0, 3);
    ASSERT_TRUE(WriteNewPuzzleMemory(file, MemoryOf(m_window->Choice())));
    Open();
    m_window->Recall(ReadNewPuzzleMemory(file));
    EXPECT_EQ(m_window->Choice().front.kind, PhotoSide::Kind::Bundled);
    EXPECT_EQ(m_window->Choice().front.picture, 3);
    EXPECT_TRUE(m_window->OkButton()->isEnabled());
}

// A file that is missing, damaged or out of range remembers nothing of what
// it cannot vouch for; the window then starts as it always does.
TEST_F(NewPhotosTest, ADamagedMemoryLeavesTheWindowsOwnStart)
{
    // Each row holds the text of the file and what the reader should keep of it; 0 pieces means
    // that no count was remembered. 5 and 99999 lie outside the limits and are dropped, and a
    // picture number of x is not a number, so that side stays unknown.
    const struct {
        const char* text;
        int pieces;
        bool sizeKnown, frontKnown, backKnown;
    } cases[] = {
        { "", 0, false, false, false },
        { "garbage\x01\n[[[", 0, false, false, false },
        { "[NewPuzzleFromPhotos]\nPIECES=5\nSIZE=ENORMOUS\n", 0, false, false, false },
        { "[NewPuzzleFromPhotos]\nPIECES=99999\nFRONT=LIBRARY\nFRONTPICTURE=x\n", 0, false, false, false },
        { "[NewPuzzleFromPhotos]\nPIECES=300\nSIZE=LARGE\nBACK=COLOUR\nBACKCOLOUR=#00FF00\n", 300, true, false, true },
        { "[NewPuzzleFromPhotos]\nBACK=COLOUR\nBACKCOLOUR=not a colour\nFRONT=LIBRARY\nFRONTPICTURE=99\n", 0, false,
          true, false },
    };
    const QString file = Path("NewPuzzle.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QFile out(file);
        // Truncate removes the previous row's text, which could otherwise remain behind a shorter
        // one. The file is closed before it is read so that everything has been written out.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.text);
        out.close();
        const NewPuzzleMemory memory = ReadNewPuzzleMemory(file);
        EXPECT_EQ(memory.pieces, c.pieces);
        EXPECT_EQ(memory.sizeKnown, c.sizeKnown);
        EXPECT_EQ(memory.sides[0].known, c.frontKnown);
        EXPECT_EQ(memory.sides[1].known, c.backKnown);
        // A picture the bundled library does not have leaves the side as it starts.
        Open(1);
        // The last row shows the two stages: the reader accepts picture 99, as it does not know
        // the library, and Recall() turns it down because the library here has only five pictures.
        m_window->Recall(memory);
        EXPECT_EQ(m_window->Choice().pieces, c.pieces > 0 ? c.pieces : frmNewPhotos::DefaultPieces(1));
        // No row yields a usable front, so the window waits for one in every case.
        EXPECT_FALSE(m_window->OkButton()->isEnabled());
        EXPECT_EQ(m_window->Choice().back.kind, c.backKnown ? PhotoSide::Kind::Colour : PhotoSide::Kind::Bundled);
    }
    EXPECT_EQ(ReadNewPuzzleMemory(Path("no such file.ini")).pieces, 0);
    EXPECT_EQ(ReadNewPuzzleMemory(m_dir.path()).pieces, 0); // a folder
    // A FIFO without a writer is never opened: the read would wait for ever.
    const QString fifo = Path("fifo.ini");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(ReadNewPuzzleMemory(fifo).pieces, 0);
    EXPECT_FALSE(WriteNewPuzzleMemory(m_dir.path(), NewPuzzleMemory {})); // a folder is not written over
}

// The window says how many pieces the puzzle will have, as the pieces and
// the size change, before anything is cut.
TEST_F(NewPhotosTest, TheWindowSaysHowManyPiecesThePuzzleWillHave)
{
    Open();
    // Without a planner there is no count to announce, so the label is empty.
    EXPECT_EQ(m_window->PlannedLabel()->text(), "");
    std::vector<std::pair<int, QSize>> asked;
    // Stands in for the real count and logs what it was asked. At the standard width of 800 it
    // gives at most 520 pieces, so 1000 become 520; at larger sizes the number passes unchanged.
    // For 13 it answers 0, which the window must take as a count that cannot be foretold.
    m_window->SetPiecePlanner([&asked](int pieces, QSize size) {
        asked.emplace_back(pieces, size);
        return pieces == 13 ? 0 : (size.width() == 800 ? std::min(pieces, 520) : pieces);
    });
    EXPECT_EQ(m_window->PlannedLabel()->text(),
              QString("The puzzle will have %1 pieces.").arg(frmNewPhotos::DefaultPieces(0)));
    m_window->SetPieces(1000);
    EXPECT_EQ(m_window->PlannedLabel()->text(), "The puzzle will have 520 pieces.");
    m_window->SetSize(PuzzleSize::Large);
    EXPECT_EQ(m_window->PlannedLabel()->text(), "The puzzle will have 1000 pieces.");
    // The planner receives the size of the puzzle in pixels, not the index of the entry in the
    // size box.
    EXPECT_EQ(asked.back(), std::make_pair(1000, QSize(1200, 900)));
    m_window->SetPieces(13);
    EXPECT_EQ(m_window->PlannedLabel()->text(), "The puzzle will have as many pieces as the glass breaks into.");
}

// While the puzzle is made the window shows its bar and takes no choices;
// afterwards, made or not, everything is as it was.
TEST_F(NewPhotosTest, TheBarMovesWhileThePuzzleIsMade)
{
    // Each flag starts at the opposite of what is expected, so the test also fails if the starter
    // is never called.
    bool barShown = false, okEnabled = true, piecesEnabled = true;
    // Built here and not by Open(), because the starter has to look at the window while the puzzle
    // is being made.
    m_window = std::make_unique<frmNewPhotos>(
        [&](const OwnPuzzleChoice&) {
            barShown = m_window->MakingBar()->isVisible();
            okEnabled = m_window->OkButton()->isEnabled();
            piecesEnabled = m_window->PiecesBox()->isEnabled();
            return QStringLiteral("No room on the table.");
        },
        Bundled(), 0);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    EXPECT_FALSE(m_window->MakingBar()->isVisible());
    m_window->ChooseColour(0, Qt::red);
    // Returns only after the starter has answered, so the checks below see the window after the
    // attempt. The answer is a problem, so the window stays open and shows it in one box.
    m_window->StartPuzzleIfChosen();
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(piecesEnabled);
    EXPECT_FALSE(m_window->MakingBar()->isVisible());
    EXPECT_TRUE(m_window->OkButton()->isEnabled());
    EXPECT_TRUE(m_window->PiecesBox()->isEnabled());
    ASSERT_EQ(m_boxes.size(), 1u);
}

// Work run away from the windows lets their timers run (and so their
// paints) until it ends, and its failure reaches the caller.
TEST(RunWhilePainting, KeepsTheWindowsThreadRunningAndPassesFailuresOn)
{
    test::TestApp();
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    // The timer belongs to this thread and can fire only while events are handled here, so the
    // ticks show that the wait did not block the thread.
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    bool worked = false;
    RunWhilePainting([&worked] {
        QThread::msleep(300);
        worked = true;
    });
    EXPECT_TRUE(worked);
    // 300 ms of work leave room for about 30 ticks of 10 ms; five are enough, so a slow machine
    // does not fail the test.
    EXPECT_GE(ticks, 5);
    // An exception thrown by the work must come out of the call on the waiting side with its type
    // kept.
    EXPECT_THROW(RunWhilePainting([] { throw std::runtime_error("no memory"); }), std::runtime_error);
    RunWhilePainting([] {}); // over before the wait begins
}

// --- The bundled library through the album control -----------------------------------

TEST(BundledLibraryOf, OffersThePuzzlePicturesOfTheDisplaysColourClass)
{
    test::TestApp();
    for (const bool highColour : { true, false }) {
        SCOPED_TRACE(highColour);
        // Module() is shared by the whole program, so each round starts from its reset state
        // before the colour class is set.
        ResetModule();
        Module().HighColour = highColour;
        Module().RandomPictureCount = 9;
        FakeAlbum album;
        // The picture count is set at 4 and 5, the numbers of the albums from which the thumbnails
        // are expected below.
        album.counts[4] = 12;
        album.counts[5] = 12;
        // A value that none of the calls below needs: if reading the titles moved the album index
        // and did not put it back, the check for 21 would fail.
        album.lAlbumIndex = 21;
        const BundledLibrary bundled = BundledLibraryOf(SuperControl(&album));
        EXPECT_EQ(bundled.album, highColour ? 6 : 7);
        EXPECT_EQ(bundled.count, 12);
        EXPECT_EQ(bundled.defaultBack, 9);
        // Title and place, from the descriptions kept with album 4.
        EXPECT_EQ(bundled.title(3), "Title 3\nPlace 3");
        EXPECT_EQ(album.lAlbumIndex, 21);
        bundled.image(3);
        bundled.thumbnail(5);
        // The control wrote one bitmap per call, in the order of the calls: first the full
        // picture, then the thumbnail.
        ASSERT_EQ(album.written.size(), 2u);
        EXPECT_EQ(album.written[0].album, bundled.album);
        EXPECT_EQ(album.written[0].picture, 3);
        EXPECT_EQ(album.written[1].album, highColour ? 4 : 5);
        EXPECT_EQ(album.written[1].picture, 5);
        // The bitmap goes with the temporary folder it was written to.
        EXPECT_FALSE(QFile::exists(album.written[0].file));
    }
    // The loop resets only at the start of a round, so the settings of the last round are cleared
    // here for the tests that follow.
    ResetModule();
}

} // namespace
} // namespace qm::game::wintest

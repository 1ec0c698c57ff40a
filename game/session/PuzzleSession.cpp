#include "game/session/PuzzleSession.h"

#include "game/session/Albums.h"
#include "game/session/BoxTop.h"
#include "game/session/Colours.h"
#include "game/session/ModuleState.h"
#include "game/session/OwnPuzzleRules.h"
#include "game/session/StringsAndNumbers.h"
#include "platform/BuildProgress.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace qm::game {

namespace {

constexpr int kSecondsPerDay = 86400;

// Blanks off both ends, and nothing else: line breaks stay.
QString TrimSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString LineOf(const QString& text, int line) { return StringField(text, line, QStringLiteral("\n")); }

QString TimeOfDay(int32_t seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The full name of a library a save file in the save folder names: a
// relative name is one beside the save or in a folder below it.
QString ResolvedLibrary(const QString& file, const QString& saveFolder)
{
    return file.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(QDir(saveFolder), file).absoluteFilePath());
}

// One own puzzle's library, or the single library of earlier versions.
bool IsOwnLibrary(const QString& file, const QString& saveFolder)
{
    const QString own = Module().OwnLibraryFile;
    if (file.isEmpty() || own.isEmpty())
        return false;
    const QString resolved = ResolvedLibrary(file, saveFolder);
    return QFileInfo(resolved) == QFileInfo(own) || IsOwnPuzzleFile(resolved, OwnPuzzlesFolder(own));
}

} // namespace

PuzzleSession::PuzzleSession(Observer& observer, Surroundings surroundings)
    : m_observer(observer), m_surroundings(std::move(surroundings))
{
    if (!m_surroundings.progressFolder.isEmpty())
        m_inProgress.emplace(m_surroundings.progressFolder, m_surroundings.wallClock);
}

void PuzzleSession::SetControls(QvrPuzleControl puzzle, SuperControl album)
{
    m_puzzle = std::move(puzzle);
    m_album = std::move(album);
}

// --- TimerMode ---------------------------------------------------------------------

void PuzzleSession::TimerMode(int16_t timerSetting)
{
    switch (timerSetting) {
    case kStopClock:
    case kHoldClock:
        m_clockRunning = false;
        break;
    case kRunClock:
        m_lastClockSecond = 0;
        m_clockRunning = m_puzzle.NumberOfPieces() > 1;
        break;
    case kNewPuzzle:
        StartNewPuzzle();
        break;
    case kRandomPuzzle:
        StartRandomPuzzle();
        break;
    case kRestoredPuzzle:
        TakeOverRestoredPuzzle();
        break;
    default:
        break;
    }
}

void PuzzleSession::StartNewPuzzle()
{
    // The puzzle on the table is kept, not thrown away: the new one gets a
    // name of its own. The demonstration's puzzles are not the player's.
    if (!Module().DemoMode) {
        ShelveCurrentPuzzle();
        m_progressId.clear();
        m_played = false;
    }
    m_startingPuzzle = true;
    FrontPicture = NewFrontPicture;
    BackPicture = NewBackPicture;
    PictureAlbum = NewAlbum;
    m_observer.TitleChanged(QString::fromLatin1(kAppTitle));
    m_replayingOwn = m_keepDie && OwnPuzzleOnTable();
    if (m_replayingOwn)
        m_ownTable = QSize(m_puzzle.TableX(), m_puzzle.TableY());
    if (m_ownStart) {
        // An own puzzle brings its die: generated for the level just now.
        Module().CurrentLevel = static_cast<int16_t>(m_ownStart->level);
        m_observer.LevelChanged(Module().CurrentLevel);
        m_dieAlbum = kOwnDieAlbum;
        m_diePicture = m_ownStart->diePicture;
        m_dieRotation = static_cast<int32_t>(Rnd() * 4);
    } else if (!m_keepDie) {
        SetNewDie(Module().DemoMode, 0, 0);
    } else {
        // A replay cuts the same die the same way again.
        m_dieAlbum = m_puzzle.DieAlbumIndex();
        m_diePicture = m_puzzle.DiePictureIndex();
        m_dieRotation = m_puzzle.DieRotate();
        m_keepDie = false;
    }
    SecondsUsed = 0;
    m_lastClockSecond = 0;
    m_puzzleDone = false;
    ++m_busyCount;
    try {
        SetupPuzzleField(FieldSetup::Cut);
    } catch (...) {
        m_startingPuzzle = false;
        DecrementBusy(false);
        throw;
    }
    m_startingPuzzle = false;
    m_clockRunning = true;
    DecrementBusy(true);
}

void PuzzleSession::StartRandomPuzzle()
{
    const int32_t count = Module().RandomPictureCount;
    NewAlbum = PuzzleAlbum(Module().HighColour);
    NewFrontPicture = static_cast<int32_t>(Rnd() * (count - 1) + 1);
    NewBackPicture = count;
    TimerMode(kNewPuzzle);
}

void PuzzleSession::TakeOverRestoredPuzzle()
{
    m_startingPuzzle = true;
    try {
        SetupPuzzleField(FieldSetup::TakeOverRestored);
    } catch (...) {
        m_startingPuzzle = false;
        throw;
    }
    m_startingPuzzle = false;
    m_clockRunning = m_puzzle.NumberOfPieces() > 1;
    m_lastClockSecond = 0;
}

// --- The die and the puzzle's options ----------------------------------------------------

void PuzzleSession::SetNewDie(bool fromRandom, int32_t size, int32_t orientation)
{
    Module().CurrentLevel = static_cast<int16_t>(fromRandom ? GetRandomNumber(0, 4) : Module().PuzzleLevel);
    m_dieAlbum = DieAlbumOf(Module().CurrentLevel, size, orientation);
    m_album.SetAlbumIndex(m_dieAlbum);
    m_observer.LevelChanged(Module().CurrentLevel);
    m_diePicture = static_cast<int32_t>(Rnd() * m_album.NumberOfPictures());
    m_dieRotation = static_cast<int32_t>(Rnd() * 4);
}

void PuzzleSession::SetPuzzleOptions()
{
    const ModuleState& m = Module();
    m_puzzle.SetShowBoxTop(m.GhostPuzzle * 5);
    m_puzzle.SetNoGrayEdge(m.ShowShadow != 0 ? 0 : 1);
    m_puzzle.SetScatterRightSideUp(m.PiecesFaceUp);
    if (m.DemoMode) {
        // The demonstration plays on a wooden table picture that fits the screen.
        const int screenWidth = m_surroundings.screenWidth ? m_surroundings.screenWidth() : 0;
        m_puzzle.SetTableAlbumIndex(m.HighColour ? kDemoTableAlbumHigh : kDemoTableAlbumPalette);
        m_puzzle.SetTablePictureIndex(screenWidth > 1024 ? 3 : screenWidth > 800 ? 2 : screenWidth > 640 ? 1 : 0);
        m_observer.TableColoursChanged(0, 0, 0);
    } else {
        m_puzzle.SetTableColor(RGBto555(m.TableColor));
        m_observer.TableColoursChanged(Five55toRGB(m_puzzle.TableColor()), m.TableColor, m.TableColor);
    }
}

// --- Setting up the table ------------------------------------------------------------------

void PuzzleSession::SetupPuzzleField(FieldSetup setup)
{
    DisableItems();
    m_observer.HourglassChanged(true);
    try {
        m_observer.ResumeWithdrawn();
        m_observer.MessageChanged(QStringLiteral("Emptying Puzzle Pieces on the desktop..."));
        CurrentSeconds = SecondsUsed;
        if (setup == FieldSetup::Cut) {
            SetPuzzleOptions();
            m_puzzle.ShutDown();
            m_puzzle.RefreshWindow();
            m_puzzle.SetDieAlbumIndex(m_dieAlbum);
            m_puzzle.SetDiePictureIndex(m_diePicture);
            m_puzzle.SetDieRotate(m_dieRotation);
            m_puzzle.SetFrontAlbumIndex(PictureAlbum);
            m_puzzle.SetFrontPictureIndex(FrontPicture);
            m_puzzle.SetBackAlbumIndex(PictureAlbum);
            m_puzzle.SetBackPictureIndex(BackPicture);
            m_puzzle.SetTableX(SaveTableX);
            m_puzzle.SetTableY(SaveTableY);
            SetPuzzleOptions();
            if (!m_firstPuzzle) {
                CloseSplash();
                Windows().BusyStartAnimation(*this);
            }
            CutPuzzle();
            // A cut that failed before its end never said so: no busy window stays.
            if (Windows().BusyVisible())
                Windows().BusyStopAnimation();
            TotalPieces = m_puzzle.NumberOfPieces();
        }
        m_firstPuzzle = false;
        FrontPicture = m_puzzle.FrontPictureIndex();
        BackPicture = m_puzzle.BackPictureIndex();
        PictureAlbum = m_puzzle.FrontAlbumIndex();
        NoteOwnPictures();
        m_observer.MessageChanged(QStringLiteral("Select a puzzle piece with your mouse and drag it."));
        CloseSplash();
        m_puzzle.RefreshWindow();
        ReadTitles();
        m_observer.TitleChanged(QString::fromLatin1(kAppTitle) + QStringLiteral(": ") + Module().SettingsSection
                                + QStringLiteral(" - ") + LineOf(m_frontTitle, 1) + QLatin1Char(' ')
                                + LineOf(m_frontTitle, 2));
    } catch (...) {
        m_observer.HourglassChanged(false);
        DecrementBusy(false);
        throw;
    }
    m_observer.HourglassChanged(false);
    m_puzzleDone = m_puzzle.NumberOfPieces() <= 1;
    if (!Module().DemoMode)
        m_observer.HintsOfferedChanged(true);
    m_observer.ClockChanged(ClockText(), false);
    m_observer.BoxTopTurnedToFront();
    // The puzzle just set up is the one the save holds or a fresh cut: its
    // joins are counted from here.
    NotePlaySave(true);
    EnableItems();
    if (m_demoExitPending)
        ExitDemoMode();
}

void PuzzleSession::ReadTitles()
{
    const QString separator = QLatin1String(kDescriptionSeparator);
    // Own pictures carry their titles in their names, as the box tops of album 4 do.
    const bool own = OwnPuzzleOnTable();
    const SuperControl& album = own ? m_ownAlbum : m_album;
    const auto read = [&](int32_t picture, QString& title, QString& note) {
        if (own && picture < 0) {
            title = QStringLiteral("Plain colour");
            note.clear();
            return;
        }
        album.SetPictureIndex(picture);
        const QString description = album.PictureDescription();
        title = TrimSpaces(StringField(description, 1, separator) + QLatin1Char('\n')
                           + StringField(description, 2, separator));
        note = TrimSpaces(StringField(description, 5, separator));
    };
    album.SetAlbumIndex(own ? kOwnPictureAlbum : kBoxTopAlbum);
    read(BackPicture, m_backTitle, m_backNote);
    read(FrontPicture, m_frontTitle, m_frontNote);
}

// --- Restoring -----------------------------------------------------------------------------

void PuzzleSession::BeginLoad()
{
    m_firstPuzzle = true;
    m_busyCount = 1;
}

void PuzzleSession::ShowFirstPuzzle()
{
    TimerMode(kStopClock);
    if (!LoadPuzzle(SaveFilePath())) {
        TimerMode(kRandomPuzzle);
    } else {
        AfterRestore();
        // The name kept with the save is taken only for the puzzle it was given
        // to: a crash between writing the one and the other leaves another.
        if (m_inProgress) {
            const QString id = m_inProgress->CurrentId();
            const std::optional<PuzzleInProgress> kept = m_inProgress->Find(id);
            m_progressId = !kept || IsPuzzleOnTable(*kept) ? id : QString();
        }
    }
}

QString PuzzleSession::SaveFilePath() const
{
    // The save file lives in the player's own data folder: the program's
    // folder may be read-only.
    const QString folder = m_surroundings.saveFolder;
    QDir().mkpath(folder);
    return WithSlash(folder) + Module().SaveFileName;
}

QString PuzzleSession::DemoSaveFilePath() const
{
    if (m_surroundings.demoSaveFile)
        return m_surroundings.demoSaveFile();
    return WithSlash(m_surroundings.saveFolder) + QStringLiteral("QmDemo.SAV");
}

bool PuzzleSession::LoadPuzzle(const QString& file)
{
    TimerMode(kStopClock);
    if (Module().DemoMode)
        return false;
    // A puzzle of the player's own library is built from that library.
    const QString library = SavedLibraryName(file);
    if (IsOwnLibrary(library, m_surroundings.saveFolder)) {
        // Only the library of the saved puzzle is read.
        const QString own = ResolvedLibrary(library, m_surroundings.saveFolder);
        if (!OwnLibraryReadable(own) || !UseOwnLibrary(own)) {
            TellPicturesMissing(library);
            return false;
        }
    } else if (!library.isEmpty() && !QFileInfo(library).isFile()) {
        TellPicturesMissing(library);
        return false;
    } else if (m_ownHandles) {
        GiveLibraryOf(m_album);
        m_ownHandles = false;
    }
    m_puzzle.SetRestoreFileName(file);
    if (m_puzzle.RestoreRc() != 0)
        return false;
    const int32_t tableX = m_puzzle.TableX();
    const int32_t tableY = m_puzzle.TableY();
    if (tableX != 0 && tableY != 0 && (tableX < SaveTableX || tableY < SaveTableY)) {
        GrowTable();
        m_puzzle.SetSaveFileName(file);
        m_puzzle.SetRestoreFileName(file);
        if (m_puzzle.RestoreRc() != 0)
            return false;
    }
    return true;
}

QString PuzzleSession::SavedLibraryName(const QString& file) const
{
    return m_surroundings.savedLibraryName ? m_surroundings.savedLibraryName(file) : QString();
}

// The saved puzzle's pictures are gone: the player learns which puzzle is
// lost before another takes its place.
void PuzzleSession::TellPicturesMissing(const QString& library) const
{
    MessageRequest request;
    request.text = QStringLiteral("The saved puzzle could not be restored: its pictures in \"%1\" cannot be read. "
                                  "A new puzzle is started.")
                       .arg(QDir::toNativeSeparators(library))
                       .toStdString();
    request.caption = kAppTitle;
    request.icon = MessageIcon::Warning;
    ShowMessageBox(request);
}

void PuzzleSession::GrowTable()
{
    if (m_puzzle.TableX() < SaveTableX)
        m_puzzle.SetTableX(SaveTableX);
    if (m_puzzle.TableY() < SaveTableY)
        m_puzzle.SetTableY(SaveTableY);
}

void PuzzleSession::AfterRestore()
{
    const int32_t colour = Five55toRGB(m_puzzle.TableColor());
    m_observer.TableColoursChanged(colour, colour, colour);
    m_observer.LevelChanged(RestoredLevel());
    TimerMode(kRestoredPuzzle);
}

// A bundled die's level is its album's place among the levels; an own die
// carries its level in its name, as it was generated.
int32_t PuzzleSession::RestoredLevel() const
{
    if (!OwnPuzzleOnTable())
        return m_puzzle.DieAlbumIndex() % kLevels;
    if (!m_ownAlbum)
        return -1;
    m_ownAlbum.SetAlbumIndex(kOwnDieAlbum);
    m_ownAlbum.SetPictureIndex(m_puzzle.DiePictureIndex());
    return LevelOfDieName(m_ownAlbum.PictureDescription());
}

void PuzzleSession::CloseSplash()
{
    ModuleState& m = Module();
    if (m.SplashWindow == 0)
        return;
    if (m_surroundings.postMessage)
        m_surroundings.postMessage(m.SplashWindow, kCloseSplashMessage);
    m.SplashWindow = 0;
}

void PuzzleSession::CheckPuzzleSize()
{
    if (m_firstPuzzle) {
        ScreenColorChange = 0;
        return;
    }
    const bool tooSmall = m_puzzle.TableX() < SaveTableX || m_puzzle.TableY() < SaveTableY;
    if (!tooSmall && ScreenColorChange == 0)
        return;
    GrowTable();
    const int32_t colour = Five55toRGB(m_puzzle.TableColor());
    m_observer.TableColoursChanged(colour, colour, colour);
    if (ScreenColorChange != 0) {
        // The pictures move to the album pair's other half: even for high colour.
        const auto moveAlbum = [](int32_t index) { return AlbumForDisplay(index, Module().HighColour); };
        const int32_t front = m_puzzle.FrontAlbumIndex();
        if (moveAlbum(front) != front)
            m_puzzle.SetFrontAlbumIndex(moveAlbum(front));
        const int32_t back = m_puzzle.BackAlbumIndex();
        if (moveAlbum(back) != back)
            m_puzzle.SetBackAlbumIndex(moveAlbum(back));
    }
    ScreenColorChange = 0;
    // The demonstration's puzzle never takes the place of the player's.
    const QString file = Module().DemoMode ? DemoSaveFilePath() : SaveFilePath();
    m_puzzle.SetSaveFileName(file);
    m_puzzle.SetRestoreFileName(file);
    if (m_puzzle.RestoreRc() != 0) {
        MessageRequest request;
        request.text = "Error Occurred During Screen Settings Change.  Starting New Puzzle";
        request.caption = kAppTitle;
        ShowMessageBox(request);
        TimerMode(kRandomPuzzle);
    } else {
        TimerMode(kRestoredPuzzle);
    }
}

// --- The player's own puzzles ------------------------------------------------------------

bool PuzzleSession::StartOwnPuzzle(const OwnPuzzleSetup& setup)
{
    TimerMode(kStopClock);
    NewAlbum = kOwnPictureAlbum;
    NewFrontPicture = setup.frontPicture;
    NewBackPicture = setup.backPicture;
    m_ownStart = &setup;
    try {
        TimerMode(kNewPuzzle);
    } catch (...) {
        m_ownStart = nullptr;
        throw;
    }
    m_ownStart = nullptr;
    return OwnPuzzleOnTable() && m_puzzle.NumberOfPieces() > 0;
}

bool PuzzleSession::OwnPuzzleOnTable() const
{
    return m_puzzle && IsOwnLibrary(m_puzzle.McoName(), m_surroundings.saveFolder);
}

// The cut of SetupPuzzleField: from the bundled library, or from the
// player's own for a new own puzzle and the replay of one.
void PuzzleSession::CutPuzzle()
{
    if (m_ownStart) {
        CutOwnPuzzle();
        return;
    }
    if (m_replayingOwn) {
        // The replay keeps the table the own puzzle was cut for.
        m_puzzle.SetTableX(std::max(SaveTableX, m_ownTable.width()));
        m_puzzle.SetTableY(std::max(SaveTableY, m_ownTable.height()));
        m_puzzle.SetPourApartAbove(kOwnPourApartAbove);
    } else {
        UseBundledLibrary();
        m_puzzle.SetPourApartAbove(0);
    }
    m_replayingOwn = false;
    m_puzzle.StartUp();
}

void PuzzleSession::CutOwnPuzzle()
{
    const OwnPuzzleSetup& own = *m_ownStart;
    // A colour makes its side plain (the picture index set before had made it a picture).
    if (own.frontPicture < 0)
        m_puzzle.SetFrontColor(own.frontColour);
    if (own.backPicture < 0)
        m_puzzle.SetBackColor(own.backColour);
    // The table is the player's plain colour (SetPuzzleOptions); it leaves
    // room round the picture to scatter the pieces on.
    m_puzzle.SetTableAlbumIndex(kOwnPictureAlbum);
    m_puzzle.SetTableX(std::max(SaveTableX, own.size.width() * 3 / 2));
    m_puzzle.SetTableY(std::max(SaveTableY, own.size.height() * 3 / 2));
    m_puzzle.SetPourApartAbove(kOwnPourApartAbove);
    if (!UseOwnLibrary(own.library)) {
        m_puzzle.ShutDown();
        return;
    }
    // Naming the library builds the puzzle from it, and the save file keeps
    // the name. The control closes a library it opened itself with its
    // puzzle, so the replays and restores that follow read the album
    // control's copy of it.
    m_puzzle.SetMcoName(own.library);
    m_puzzle.SetMcoHandle(m_ownAlbum.McoHandle());
}

bool PuzzleSession::UseOwnLibrary(const QString& file)
{
    if (!m_ownAlbum && m_ownAlbumMaker)
        m_ownAlbum = m_ownAlbumMaker();
    if (!m_ownAlbum || file.isEmpty())
        return false;
    m_ownAlbum.SetMcoName(file);
    if (m_ownAlbum.McoHandle() == 0)
        return false;
    GiveLibraryOf(m_ownAlbum);
    m_ownHandles = true;
    return true;
}

void PuzzleSession::UseBundledLibrary()
{
    if (!m_ownHandles && m_puzzle.McoName().isEmpty())
        return;
    if (!m_puzzle.McoName().isEmpty()) {
        // The save file names the library of the last name given; the name
        // is cleared on a context of the control's own, where a name that
        // opens nothing is no read error of the album control.
        m_puzzle.SetSuperHandle(0);
        m_puzzle.SetMcoHandle(0);
        m_puzzle.SetMcoName(QString());
    }
    GiveLibraryOf(m_album);
    m_ownHandles = false;
}

void PuzzleSession::GiveLibraryOf(const SuperControl& album) const
{
    m_puzzle.SetSuperHandle(album.SuperHandle());
    m_puzzle.SetMcoHandle(album.McoHandle());
    m_puzzle.SetPaletteHandle(album.PaletteHandle());
}

void PuzzleSession::NoteOwnPictures()
{
    QList<int32_t>& onTable = Module().OwnPicturesOnTable;
    onTable.clear();
    Module().OwnLibraryOnTable.clear();
    if (OwnPuzzleOnTable()) {
        onTable = { FrontPicture, BackPicture };
        Module().OwnLibraryOnTable = ResolvedLibrary(m_puzzle.McoName(), m_surroundings.saveFolder);
    }
}

PuzzleSession::BoxTopSource PuzzleSession::BoxTopSourceOf(int side, int32_t bundledAlbum) const
{
    const int32_t picture = side == 0 ? FrontPicture : BackPicture;
    BoxTopSource source;
    if (!OwnPuzzleOnTable()) {
        source.albums = &m_album;
        source.album = AlbumForDisplay(bundledAlbum, Module().HighColour);
        source.picture = picture;
        return source;
    }
    // An own puzzle's box top is its own picture, from its own library at
    // its own size, or the plain colour of a side without a picture.
    source.own = true;
    if (picture < 0) {
        source.colour555 = side == 0 ? m_puzzle.FrontColor() : m_puzzle.BackColor();
        return source;
    }
    source.albums = &m_ownAlbum;
    source.album = kOwnPictureAlbum;
    source.picture = picture;
    return source;
}

// --- The clock -----------------------------------------------------------------------------

QString PuzzleSession::FormatClock(int32_t seconds)
{
    seconds = std::max(seconds, 0);
    if (seconds <= kSecondsPerDay)
        return TimeOfDay(seconds % kSecondsPerDay);
    seconds = std::min(seconds, 100 * kSecondsPerDay);
    const int32_t days = seconds / kSecondsPerDay;
    return QString::number(days) + (days == 1 ? QStringLiteral(" Day ") : QStringLiteral(" Days "))
        + TimeOfDay(seconds % kSecondsPerDay);
}

void PuzzleSession::ClockTick()
{
    AdvanceClock();
    if (PlaySaveDue())
        SaveWhilePlaying();
}

void PuzzleSession::AdvanceClock()
{
    if (!m_clockRunning || m_puzzle.NumberOfPieces() <= 1)
        return;
    const int64_t now = m_surroundings.clockSeconds();
    if (now == m_lastClockSecond)
        return;
    // The time read from the settings may be anything up to the largest
    // number the settings hold: the clock stops there.
    if (m_lastClockSecond != 0)
        CurrentSeconds = static_cast<int32_t>(std::clamp<int64_t>(int64_t(CurrentSeconds) + (now - m_lastClockSecond),
                                                                  std::numeric_limits<int32_t>::min(),
                                                                  std::numeric_limits<int32_t>::max()));
    m_lastClockSecond = now;
    m_observer.ClockChanged(ClockText(), true);
}

// --- Saves while playing ----------------------------------------------------------------------

bool PuzzleSession::PlaySaveDue() const
{
    if (m_playSavePending)
        return true;
    if (!m_puzzle)
        return false;
    const int32_t pieces = m_puzzle.NumberOfPieces();
    if (pieces > 0 && pieces < m_piecesAtPlaySave)
        return true;
    return m_tableTouched && m_surroundings.clockSeconds() - m_playSaveSecond >= kSecondsBetweenMoveSaves;
}

PuzzleSession::PlaySave PuzzleSession::SaveWhilePlaying()
{
    if (Module().DemoMode || !m_puzzle) {
        m_playSavePending = false;
        NotePlaySave(true);
        return PlaySave::Skipped;
    }
    // A save drops the piece in the player's hand, and a puzzle being set up
    // is not whole yet: the next tick tries again.
    const bool held = m_surroundings.tableHeld && m_surroundings.tableHeld();
    if (held || m_busyCount != 0 || m_startingPuzzle || m_exitPending) {
        m_playSavePending = true;
        return PlaySave::Deferred;
    }
    m_playSavePending = false;
    AdoptProgressId();
    m_puzzle.SetSaveFileName(SaveFilePath());
    const bool puzzleSaved = m_puzzle.SaveRc() <= 0;
    const bool settingsSaved = !m_surroundings.writeSettings || m_surroundings.writeSettings();
    if (puzzleSaved)
        KeepProgress();
    NotePlaySave(puzzleSaved && settingsSaved);
    return puzzleSaved && settingsSaved ? PlaySave::Written : PlaySave::Failed;
}

// A write that failed is tried again with the next move after the pause
// between move saves, not on every tick.
void PuzzleSession::NotePlaySave(bool written)
{
    m_piecesAtPlaySave = m_puzzle ? m_puzzle.NumberOfPieces() : 0;
    m_playSaveSecond = m_surroundings.clockSeconds ? m_surroundings.clockSeconds() : 0;
    m_tableTouched = !written;
}

// --- Completion and progress -------------------------------------------------------------------

QString PuzzleSession::ProgressText(int32_t original, int32_t remaining)
{
    if (original <= 1 || remaining <= 0 || remaining > original)
        return {};
    return QStringLiteral("%1 of %2 joins made").arg(original - remaining).arg(original - 1);
}

QString PuzzleSession::ProgressText() const
{
    if (!m_puzzle)
        return {};
    return ProgressText(m_puzzle.OriginalNumberOfPieces(), m_puzzle.NumberOfPieces());
}

void PuzzleSession::CompletedSide(bool topSide)
{
    m_puzzle.RefreshWindow();
    const int32_t picture = topSide ? FrontPicture : BackPicture;
    const QString wave = QStringLiteral("Wave%1.wav").arg(picture, 3, 10, QLatin1Char('0'));
    if (Module().DemoMode) {
        PlayWave(wave, true);
        return;
    }
    PlayWave(wave, false);
    TimerMode(kStopClock);
    if (m_inProgress && !m_progressId.isEmpty())
        m_inProgress->Discard(m_progressId);
    if (!m_puzzleDone) {
        m_puzzleDone = true;
        m_observer.HintsOfferedChanged(false);
        ShowFanFair(topSide ? m_frontTitle : m_backTitle, topSide ? m_frontNote : m_backNote);
    }
}

void PuzzleSession::ShowFanFair(const QString& title, const QString& note)
{
    int32_t joins = m_puzzle.NumberOfPlayerSnicks() + 1;
    if (joins == 1)
        joins = 0;
    const int32_t hints = m_puzzle.NumberOfComputerAssists();
    const int32_t pieces = m_puzzle.OriginalNumberOfPieces();
    const QString line2 = LineOf(title, 2);
    m_lastStatistics = QStringLiteral("You have solved ") + LineOf(title, 1)
        + (line2.isEmpty() ? QString() : QLatin1Char(' ') + line2) + QStringLiteral("!\n\nYou connected ")
        + QString::number(joins) + QStringLiteral(" out of ") + QString::number(pieces)
        + QStringLiteral(" pieces with ") + QString::number(hints) + QStringLiteral(" hints in ") + ClockText()
        + QLatin1Char('.');
    m_album.SetAlbumIndex(kBoxTopAlbum);
    Windows().FanFair(*this, m_lastStatistics, note);
}

void PuzzleSession::CutAnotherPiece(double percentDone)
{
    PuzzleWindows& windows = Windows();
    if (percentDone >= kProgressPilePoured && windows.BusyVisible())
        windows.BusyStopAnimation();
    if (percentDone == kProgressPilePoured && m_puzzle.NumberOfPieces() > 1)
        PlayWave(QStringLiteral("puzzfall.wav"), false);
    else if (windows.BusyVisible())
        windows.BusyStep();
}

// --- The puzzle menu's flows -----------------------------------------------------------------

void PuzzleSession::PlayWave(const QString& wave, bool wait) const
{
    if (m_surroundings.playWave)
        m_surroundings.playWave(wave, wait);
}

bool PuzzleSession::OwnLibraryReadable(const QString& library) const
{
    return m_surroundings.checkOwnLibrary && m_surroundings.checkOwnLibrary(library);
}

void PuzzleSession::SelectPuzzle()
{
    TimerMode(kStopClock);
    FrontPicture = m_puzzle.FrontPictureIndex();
    BackPicture = m_puzzle.BackPictureIndex();
    const PuzzleWindows::PictureChoice choice = Windows().SelectImage(*this);
    NewFrontPicture = choice.front;
    NewBackPicture = choice.back;
    if (choice.front >= 0)
        NewAlbum = choice.album;
    TimerMode(choice.front < 0 ? kRunClock : kNewPuzzle);
}

void PuzzleSession::PlayRandomPuzzle()
{
    TimerMode(kStopClock);
    TimerMode(kRandomPuzzle);
}

void PuzzleSession::ReplayPuzzle()
{
    TimerMode(kStopClock);
    NewFrontPicture = FrontPicture;
    NewBackPicture = BackPicture;
    NewAlbum = m_puzzle.BackAlbumIndex();
    m_keepDie = true;
    m_observer.HourglassChanged(true);
    TimerMode(kNewPuzzle);
}

void PuzzleSession::ExitAndSave()
{
    if (m_busyCount != 0) {
        m_observer.MessageChanged(QStringLiteral("Leaving Quiltmark..."));
        m_exitPending = true;
        return;
    }
    ExitAndClose();
}

void PuzzleSession::TurnAllPiecesFaceUp() { RestoreWithOptions(true); }

void PuzzleSession::ApplyChangedOptions()
{
    DisableItems();
    RestoreWithOptions(false);
    EnableItems();
}

// Saves the puzzle and restores it with the current options, or with every
// piece face up.
void PuzzleSession::RestoreWithOptions(bool faceUp)
{
    m_observer.HourglassChanged(true);
    if (faceUp) {
        // Restoring with a face-up mode turns every piece face up.
        m_puzzle.SetScatterRightSideUp(1);
    } else {
        SetPuzzleOptions();
    }
    m_puzzle.SetSaveFileName(SaveFilePath());
    m_puzzle.ShutDown();
    m_puzzle.RefreshWindow();
    m_puzzle.SetRestoreFileName(SaveFilePath());
    m_observer.HourglassChanged(false);
}

// --- The demonstration ----------------------------------------------------------------------------

void PuzzleSession::EnterDemoMode()
{
    Module().DemoMode = true;
    m_observer.DemoModeChanged(true);
    m_savedSecondsBeforeDemo = CurrentSeconds;
    TimerMode(kStopClock);
    m_boxTopWasShown = m_boxTopShown;
    SetBoxTopShown(false);
    ++m_busyCount;
    try {
        m_puzzle.SetSaveFileName(SaveFilePath());
        TimerMode(kRandomPuzzle);
    } catch (...) {
        DecrementBusy(false);
        throw;
    }
    DecrementBusy(true);
}

void PuzzleSession::ExitDemoMode()
{
    if (m_puzzle.StartUpState() == 1) {
        m_demoExitPending = true;
        return;
    }
    Module().DemoMode = false;
    m_observer.DemoModeChanged(false);
    SecondsUsed = m_savedSecondsBeforeDemo;
    if (m_boxTopWasShown)
        SetBoxTopShown(true);
    m_demoExitPending = false;
    if (!LoadPuzzle(SaveFilePath()))
        TimerMode(kRandomPuzzle);
    else
        AfterRestore();
}

int32_t PuzzleSession::SecondsToKeep() const { return Module().DemoMode ? m_savedSecondsBeforeDemo : CurrentSeconds; }

bool PuzzleSession::BoxTopToKeep() const { return Module().DemoMode ? m_boxTopWasShown : m_boxTopShown; }

void PuzzleSession::SetBoxTopShown(bool shown)
{
    m_boxTopShown = shown;
    m_observer.BoxTopShownChanged(shown);
}

// --- The busy guard and the exit ------------------------------------------------------------------

void PuzzleSession::DisableItems()
{
    ++m_busyCount;
    m_observer.ItemsEnabledChanged(false);
}

void PuzzleSession::EnableItems()
{
    m_observer.ItemsEnabledChanged(true);
    DecrementBusy(true);
}

void PuzzleSession::DecrementBusy(bool checkExit)
{
    if (m_busyCount > 0)
        --m_busyCount;
    if (checkExit && m_busyCount == 0 && m_exitPending)
        ExitAndClose();
}

void PuzzleSession::ExitAndClose()
{
    TimerMode(kStopClock);
    Windows().CloseAll();
    m_observer.CloseRequested();
}

PuzzleSession::ExitSave PuzzleSession::SaveForExit()
{
    if (m_busyCount != 0) {
        m_exitPending = true;
        return ExitSave::Deferred;
    }
    TimerMode(kStopClock);
    bool saved = true;
    if (!Module().DemoMode) {
        AdoptProgressId();
        m_puzzle.SetSaveFileName(SaveFilePath());
        // 1: not opened, 2: not written; the file saved before stays either way.
        saved = m_puzzle.SaveRc() <= 0;
        if (saved)
            KeepProgress();
    }
    DisableItems();
    return saved ? ExitSave::Saved : ExitSave::Failed;
}

// --- Puzzles in progress ----------------------------------------------------------------------

// The puzzle on the table gets its name before the game's own save is
// written with it; the next start takes the name only if the facts kept
// under it are this puzzle's.
void PuzzleSession::AdoptProgressId()
{
    if (!m_inProgress || !m_progressId.isEmpty() || !m_puzzle || m_puzzle.NumberOfPieces() <= 1)
        return;
    m_progressId = PuzzlesInProgress::NewId();
    m_inProgress->SetCurrentId(m_progressId);
}

PuzzleInProgress PuzzleSession::FactsOfTable() const
{
    PuzzleInProgress facts;
    facts.id = m_progressId;
    facts.title = TrimSpaces(LineOf(m_frontTitle, 1) + QLatin1Char(' ') + LineOf(m_frontTitle, 2));
    facts.progress = ProgressText();
    facts.level = Module().CurrentLevel;
    facts.pieces = m_puzzle.OriginalNumberOfPieces();
    facts.seconds = CurrentSeconds;
    const bool own = OwnPuzzleOnTable();
    facts.library = own ? m_puzzle.McoName() : Module().LibraryFile;
    facts.album = own ? kOwnPictureAlbum : kBoxTopAlbum;
    facts.front = FrontPicture;
    facts.back = BackPicture;
    return facts;
}

// Writes the puzzle on the table under its own name, beside the game's own
// save; a finished puzzle leaves the list instead.
void PuzzleSession::KeepProgress()
{
    if (!m_inProgress || Module().DemoMode || m_progressId.isEmpty() || !m_puzzle)
        return;
    if (m_puzzle.NumberOfPieces() <= 1) {
        m_inProgress->Discard(m_progressId);
        return;
    }
    if (m_inProgress->KeepCopy(m_progressId, SaveFilePath()))
        m_inProgress->Note(FactsOfTable());
}

bool PuzzleSession::IsPuzzleOnTable(const PuzzleInProgress& facts) const
{
    const PuzzleInProgress table = FactsOfTable();
    return facts.library == table.library && facts.album == table.album && facts.front == table.front
        && facts.back == table.back && facts.pieces == table.pieces;
}

// Before another puzzle takes the table: the game's own save and the kept
// copy are brought up to the moment. A puzzle cut and never touched has no
// progress to keep.
void PuzzleSession::ShelveCurrentPuzzle()
{
    if (!m_inProgress || Module().DemoMode || m_firstPuzzle || !m_puzzle || m_puzzle.NumberOfPieces() <= 1)
        return;
    const bool untouched = !m_played && m_puzzle.NumberOfPieces() >= m_puzzle.OriginalNumberOfPieces();
    if (m_progressId.isEmpty() && untouched)
        return;
    AdoptProgressId();
    m_puzzle.SetSaveFileName(SaveFilePath());
    if (m_puzzle.SaveRc() <= 0)
        KeepProgress();
}

bool PuzzleSession::ResumePuzzle(const QString& id)
{
    if (!m_inProgress || Module().DemoMode || id == m_progressId || m_busyCount != 0)
        return false;
    const std::optional<PuzzleInProgress> facts = m_inProgress->Find(id);
    if (!facts)
        return false;
    TimerMode(kStopClock);
    ShelveCurrentPuzzle();
    const QString previous = m_progressId;
    const int32_t previousSeconds = CurrentSeconds;
    const int16_t previousLevel = Module().CurrentLevel;
    const bool resumed = LoadPuzzle(m_inProgress->SaveFileOf(id));
    if (resumed) {
        m_progressId = id;
        m_inProgress->SetCurrentId(id);
        SecondsUsed = facts->seconds;
        Module().CurrentLevel = static_cast<int16_t>(facts->level);
    } else if (!previous.isEmpty() && LoadPuzzle(m_inProgress->SaveFileOf(previous))) {
        SecondsUsed = previousSeconds;
        Module().CurrentLevel = previousLevel;
    } else {
        m_progressId.clear();
        TimerMode(kRandomPuzzle);
        return false;
    }
    AfterRestore();
    m_observer.LevelChanged(Module().CurrentLevel);
    // The game's own save follows the puzzle now on the table at once.
    SaveWhilePlaying();
    return resumed;
}

bool PuzzleSession::DiscardPuzzle(const QString& id)
{
    if (!m_inProgress || id.isEmpty() || id == m_progressId)
        return false;
    return m_inProgress->Discard(id);
}

} // namespace qm::game

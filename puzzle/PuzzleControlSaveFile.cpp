// Saving a puzzle in progress and resuming it (sSaveFileName,
// sRestoreFileName).
//
// The file is a text header with the settings that rebuild the same
// pictures and the counters, then the die section that CDieCut writes and
// reads (the die in its current state, run-length coded, and one 50-byte
// record per piece), the host's user data with its length, and a trailer:
//
//   This is a puzzle save file.\n\r\x1a,"front.bmp",0,2,0,"back.bmp",...,"lib.mco"
//   N, runs of (value, length), piece count, records   (little-endian)
//   user data length, user data
//   \n\rThe End\n\r
//
// Names are written between double quotes, an empty one as a single space,
// and are read back as one or more characters other than a quote, into
// room for 511 bytes, with trailing white space removed. A name the format
// cannot carry (a quote in it, or longer than 511 bytes) refuses the save.
// The header's reader and the rules of its library name are in
// SaveFileHeader.h; a library in the save file's own folder is named by its
// file name alone.
//
// A save is written whole to a fresh file beside the old one, which is
// replaced only when the new file was written, synced and read back, so a
// full disk or a crash never costs the player the save they had.
#include "puzzle/PuzzleBusyScope.h"
#include "puzzle/PuzzleControl.h"
#include "puzzle/SaveFileHeader.h"

#include "diecut/DieCut.h"
#include "platform/BuildProgress.h"
#include "platform/Files.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

namespace qm::puzzle {

namespace {

constexpr char kTrailer[] = "\n\rThe End\n\r";
constexpr int kTrailerBytes = 11;
static_assert(sizeof kTrailer - 1 == kTrailerBytes);
constexpr int32_t kMaxUserDataBytes = 4095;

constexpr int kSaved = 0;
constexpr int kSaveNotOpened = 1;
constexpr int kSaveWriteError = 2;

constexpr int kRestored = 0;
constexpr int kRestoreNotOpened = 1;
constexpr int kRestoreBadHeader = 2;
constexpr int kRestoreReadError = 3;
constexpr int kRestoreBadTail = 4;
constexpr int kRestoreNoPile = 99;

void PutI32(std::string& out, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(u >> (8 * i)));
}

bool ReadI32(std::istream& in, int32_t& v)
{
    unsigned char b[4];
    if (!in.read(reinterpret_cast<char*>(b), 4))
        return false;
    v = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

} // namespace

// The header's number fields and names, in the order of their indexes above.

std::array<int*, 19> CQvrPuzleCtrl::SavedNumbers()
{
    return { &m_front.colour,
             &m_front.picture,
             &m_front.album,
             &m_back.colour,
             &m_back.picture,
             &m_back.album,
             &m_table.colour,
             &m_table.picture,
             &m_table.album,
             &m_lTableX,
             &m_lTableY,
             &m_lShowBoxTop,
             &m_lDieRotate,
             &m_lDiePictureIndex,
             &m_lDieAlbumIndex,
             &m_lOriginalNumberOfPieces,
             &m_lNumberOfPlayerSnicks,
             &m_lNumberOfComputerSnicks,
             &m_lNumberOfComputerAssists };
}

std::array<QString*, 4> CQvrPuzleCtrl::SavedNames()
{
    return { &m_front.fileName, &m_back.fileName, &m_table.fileName, &m_sMcoName };
}

// ---------------------------------------------------------------------------
// Save.

void CQvrPuzleCtrl::setSSaveFileName(const QString& name)
{
    if (!dibDie.HasHeader() || !dibDie.HasPixels() || !pDieCut)
        return; // nothing to save: no message, lSaveRc as it was
    if (!EnterBusy("Busy in SaveFileName", "Puzzle Error setting SaveFileName"))
        return;
    BusyScope busy(*this, nullptr);
    DropHeldPiece();
    m_lSaveRc = kSaved;
    if (pDieCut)
        m_lSaveRc = WriteSaveFile(name);
    busy.Leave();
}

int CQvrPuzleCtrl::WriteSaveFile(const QString& fileName)
{
    std::string header = kSaveHeaderText;
    std::array<QString, kSaveHeaderNames> names;
    std::ranges::transform(SavedNames(), names.begin(), [](const QString* name) { return *name; });
    names[kSavedLibraryField] = LibraryNameToSave(fileName, sMcoFile);
    const std::array<int*, kSaveHeaderNumbers> numbers = SavedNumbers();
    for (const SaveHeaderField& field : kSaveHeaderLayout) {
        if (&field != kSaveHeaderLayout)
            header += ',';
        if (field.kind == SaveFieldKind::Number) {
            header += std::to_string(*numbers[size_t(field.index)]);
            continue;
        }
        const QByteArray bytes = QFile::encodeName(names[size_t(field.index)]);
        if (bytes.size() > qsizetype(kMaxSavedNameBytes) || bytes.contains('"'))
            return kSaveWriteError; // would restore as another name: the old file stays
        header += '"';
        header += bytes.isEmpty() ? std::string(" ") : bytes.toStdString();
        header += '"';
    }

    std::ostringstream body(std::move(header), std::ios::binary | std::ios::ate);
    if (!pDieCut->WriteDieSection(body))
        return kSaveWriteError;
    const QByteArray userData = m_sUserData.toUtf8();
    std::string tail;
    PutI32(tail, int32_t(userData.size()));
    tail.append(userData.constData(), size_t(userData.size()));
    tail += kTrailer;
    body << tail;
    const std::string bytes = std::move(body).str();

    switch (files::WriteWholeFile(QFile::encodeName(fileName).toStdString(), bytes).stage) {
    case files::WriteStage::Done:
        return kSaved;
    case files::WriteStage::Create:
        return kSaveNotOpened;
    case files::WriteStage::Write:
        break;
    }
    return kSaveWriteError;
}

// ---------------------------------------------------------------------------
// Restore.

void CQvrPuzleCtrl::setSRestoreFileName(const QString& name)
{
    if (!EnterBusy("Busy in RestoreFileName", "Puzzle Error setting RestoreFileName"))
        return;
    BusyScope busy(*this, nullptr);
    DropHeldPiece();
    m_lRestoreRc = kRestored;
    sRestoreName = name;
    std::ifstream in(QFile::encodeName(name).toStdString(), std::ios::binary);
    if (!in.is_open())
        m_lRestoreRc = kRestoreNotOpened;
    else
        RestoreFrom(in);
    busy.Leave();
}

void CQvrPuzleCtrl::RestoreFrom(std::istream& in)
{
    if (!ReadSaveHeader(in)) {
        m_lRestoreRc = kRestoreBadHeader;
        return;
    }

    // The build reads the die section through pRestoreStream; it is
    // forgotten on every way out, a host's exception included.
    ReleasePuzzle();
    struct Forget {
        std::istream*& stream;
        ~Forget() { stream = nullptr; }
    } forget { pRestoreStream };
    pRestoreStream = &in;
    BuildPuzzle();
    pRestoreStream = nullptr;
    emit CutAnotherPiece(kProgressBuildEnded);

    if (in.bad())
        m_lRestoreRc = kRestoreReadError;
    ReadUserDataAndTrailer(in);
    Refresh(nullptr);
}

// The 23 fields; numbers go into their properties as they are read (so a
// header damaged half-way has changed the ones before the damage), the
// names only when every field was read. sMcoName keeps the name as the
// file has it; a relative one names a library in the save file's folder.
bool CQvrPuzleCtrl::ReadSaveHeader(std::istream& in)
{
    const SaveHeader header = puzzle::ReadSaveHeader(in);
    const std::array<int*, kSaveHeaderNumbers> numbers = SavedNumbers();
    for (int i = 0; i < header.numbersRead; ++i)
        *numbers[size_t(i)] = header.numbers[size_t(i)];
    if (!header.complete)
        return false;
    const std::array<QString*, kSaveHeaderNames> targets = SavedNames();
    for (size_t i = 0; i < header.names.size(); ++i)
        *targets[i] = QFile::decodeName(QByteArray::fromStdString(header.names[i]));
    sMcoFile = LibraryNameRestored(sRestoreName, m_sMcoName);
    return true;
}

// The user data is taken only when its length is 0 to 4095 and all of it is
// there; any other length (a negative one included) leaves sUserData as it
// was. Either way the trailer must follow.
void CQvrPuzleCtrl::ReadUserDataAndTrailer(std::istream& in)
{
    int32_t length = 0;
    if (!ReadI32(in, length)) {
        m_lRestoreRc = kRestoreBadTail;
        return;
    }
    if (length >= 0 && length <= kMaxUserDataBytes) {
        std::string data(size_t(length), '\0');
        if (in.read(data.data(), length))
            m_sUserData = QString::fromUtf8(data.data(), qsizetype(data.size()));
        else
            m_lRestoreRc = kRestoreBadTail;
    } else {
        m_lRestoreRc = kRestoreBadTail;
    }
    char trailer[kTrailerBytes];
    if (!in.read(trailer, kTrailerBytes) || std::memcmp(trailer, kTrailer, kTrailerBytes) != 0)
        m_lRestoreRc = kRestoreBadTail;
}

// The pile of a restoring build, made where a new build cuts the die: the
// pieces and the die's pixels come from the file. No pile, or an empty one, fails the restore.
bool CQvrPuzleCtrl::RestorePile(int32_t scatter)
{
    try {
        pDieCut = std::make_unique<CDieCut>(dibDie.Out(), clrFrontDisp, clrBackDisp, &cutterHost, *pRestoreStream,
                                            scatter, [this] { return random(); });
    } catch (const std::bad_alloc&) {
        pDieCut.reset();
    }
    if (pDieCut && !pDieCut->IsEmpty())
        return true;
    ReleasePuzzle();
    m_lRestoreRc = kRestoreNoPile;
    return false;
}

} // namespace qm::puzzle

/*
 * Models a jigsaw and a picture library in plain memory, so that a game can drive them through Qt
 * properties and signals. A property write is a command: it runs the matching method at once, and
 * signals go out before the write returns. The puzzle's state is mostly one number, count, which a
 * start-up fills, an assembled piece lowers and a save file carries across. The album answers from
 * its two maps, counts and sizes, for the album selected in lAlbumIndex, and its drawing calls log
 * themselves first.
 */
#include "FakeControlObjects.h"

#include "platform/HandleTable.h"
#include "platform/WindowSurface.h"

#include <QFile>
#include <QTextStream>

namespace qm::game::fakes {

void FakePuzzle::startUp(int)
{
    inStartUp = true;
    ++startUps;
    count = 0;
    for (int piece = 0; piece < piecesToCut; ++piece) {
        // With six pieces the reports are 0, 16.7, 33.3, 50, 66.7 and 83.3, so 100 is not among
        // them.
        emit CutAnotherPiece(100.0 * piece / piecesToCut);
        // The hook runs while inStartUp is true and count is still 0.
        if (piece == 0 && duringStartUp)
            duringStartUp();
    }
    count = piecesToCut;
    lOriginalNumberOfPieces = piecesToCut;
    lNumberOfPlayerSnicks = lNumberOfComputerSnicks = lNumberOfComputerAssists = 0;
    // Sent once count is set; six pieces thus give eight reports.
    emit CutAnotherPiece(200);
    emit CutAnotherPiece(999);
    lRestoreRc = 0;
    inStartUp = false;
}

void FakePuzzle::assembleOnePiece(int)
{
    // A finished puzzle ignores the request: no hook, no counter, no second completion.
    if (count <= 1)
        return;
    ++assembles;
    // Runs before count drops, so the hook sees the pile as it was before the join.
    if (duringAssemble)
        duringAssemble();
    --count;
    ++lNumberOfComputerAssists;
    ++lNumberOfComputerSnicks;
    if (count == 1)
        emit LookingAtCompletedSide(true);
}

void FakePuzzle::save(const QString& file)
{
    saves << file;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The attempt is in saves all the same.
        lSaveRc = 1; // not opened
        return;
    }
    // restore reads these twelve numbers back by position, so both orders must change together.
    QTextStream(&out) << count << ' ' << lOriginalNumberOfPieces << ' ' << lFrontAlbumIndex << ' ' << lFrontPictureIndex
                      << ' ' << lBackAlbumIndex << ' ' << lBackPictureIndex << ' ' << lDieAlbumIndex << ' '
                      << lDiePictureIndex << ' ' << lDieRotate << ' ' << lTableX << ' ' << lTableY << ' ' << lTableColor
                      << '\n';
    lSaveRc = 0;
}

void FakePuzzle::restore(const QString& file)
{
    ++restores;
    restoredFrom << file;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        lRestoreRc = -2;
        return;
    }
    QTextStream stream(&in);
    int values[12] = {};
    for (int& v : values)
        stream >> v;
    // A short or non-numeric file ends here, before a field is overwritten.
    if (stream.status() != QTextStream::Ok) {
        lRestoreRc = -3;
        return;
    }
    count = values[0];
    lOriginalNumberOfPieces = values[1];
    lFrontAlbumIndex = values[2];
    lFrontPictureIndex = values[3];
    lBackAlbumIndex = values[4];
    lBackPictureIndex = values[5];
    lDieAlbumIndex = values[6];
    lDiePictureIndex = values[7];
    lDieRotate = values[8];
    lTableX = values[9];
    lTableY = values[10];
    lTableColor = values[11];
    // Depends on lScatterRightSideUp as it stands at the restore; the file does not hold it.
    allFaceUp = lScatterRightSideUp > 0;
    lRestoreRc = 0;
}

FakeAlbum::FakeAlbum()
{
    for (int album = 0; album < 48; ++album)
        counts[album] = album >= 20 && album < 40 ? 4 : 10;
    counts[2] = 14;
}

QColor FakeAlbum::PictureColour(int picture)
{
    // Distinct 5-bit channels for the first few dozen pictures, widened as
    // the device context widens them (c * 8 + 4).
    return QColor(((picture * 5) % 32) * 8 + 4, ((picture * 11 + 7) % 32) * 8 + 4, ((picture * 3 + 17) % 32) * 8 + 4);
}

int FakeAlbum::pictureXsize() const
{
    const auto found = sizes.find(lAlbumIndex);
    return found == sizes.end() ? -1 : found->second.width();
}

int FakeAlbum::pictureYsize() const
{
    const auto found = sizes.find(lAlbumIndex);
    return found == sizes.end() ? -1 : found->second.height();
}

int FakeAlbum::numberOfPictures() const
{
    const auto found = counts.find(lAlbumIndex);
    return found == counts.end() ? 0 : found->second;
}

void FakeAlbum::AlbumPictureToHwnd(int Album, int Picture, int Hwnd)
{
    // Logged even when the window or the size is unknown and nothing is drawn.
    drawn.push_back({ Album, Picture, Hwnd });
    auto* surface = handles::LookupAs<WindowSurface>(handles::HandleKind::Window, Hwnd);
    const auto size = sizes.find(Album);
    if (!surface || size == sizes.end())
        return;
    // A flat 5-5-5 picture of the album's size, rows padded to four bytes.
    const int w = size->second.width();
    const int h = size->second.height();
    // An odd width gains one pixel: 5 becomes 6, which is 12 bytes.
    const int pitch = (w + 1) / 2 * 2;
    const QColor c = PictureColour(Picture);
    // Dividing by 8 undoes the widening: channel 5 is 44 in the colour and 5 again here.
    const auto pixel = static_cast<uint16_t>((c.red() / 8) << 10 | (c.green() / 8) << 5 | (c.blue() / 8));
    std::vector<uint16_t> rows(static_cast<size_t>(pitch) * h, pixel);
    DibTransfer transfer;
    transfer.bits = rows.data();
    transfer.width = w;
    transfer.height = h;
    transfer.bitCount = 16;
    transfer.destination = Rect { 0, 0, w, h };
    surface->GetDC()->DrawDib(transfer);
}

int FakeAlbum::AlbumPictureToBmp(int Album, int Picture, QString OutputBmpFileName)
{
    written.push_back({ Album, Picture, OutputBmpFileName });
    if (bmpResult == 0) {
        QFile file(OutputBmpFileName);
        if (file.open(QIODevice::WriteOnly))
            file.write("BM");
    }
    return bmpResult;
}

} // namespace qm::game::fakes

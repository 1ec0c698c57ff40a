#include "FakeControls.h"

#include <QFile>
#include <QTextStream>

namespace qm::game::test {

void FakePuzzle::startUp(int)
{
    inStartUp = true;
    ++startUps;
    count = 0;
    for (int piece = 0; piece < piecesToCut; ++piece) {
        emit CutAnotherPiece(100.0 * piece / piecesToCut);
        if (piece == 0 && duringStartUp)
            duringStartUp();
    }
    count = piecesToCut;
    lOriginalNumberOfPieces = piecesToCut;
    lNumberOfPlayerSnicks = lNumberOfComputerSnicks = lNumberOfComputerAssists = 0;
    emit CutAnotherPiece(200);
    emit CutAnotherPiece(999);
    lRestoreRc = 0;
    inStartUp = false;
}

void FakePuzzle::assembleOnePiece(int)
{
    if (count <= 1)
        return;
    ++assembles;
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
        lSaveRc = 1; // not opened
        return;
    }
    QTextStream(&out) << count << ' ' << lOriginalNumberOfPieces << ' ' << lFrontAlbumIndex << ' '
                      << lFrontPictureIndex << ' ' << lBackAlbumIndex << ' ' << lBackPictureIndex << ' '
                      << lDieAlbumIndex << ' ' << lDiePictureIndex << ' ' << lDieRotate << ' ' << lTableX << ' '
                      << lTableY << ' ' << lTableColor << '\n';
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
    allFaceUp = lScatterRightSideUp > 0;
    lRestoreRc = 0;
}

QString FakeAlbum::pictureDescription() const
{
    if (lAlbumIndex != 4)
        return QString();
    const QString n = QString::number(lPictureIndex);
    return QStringLiteral("Title %1`~Sub %1`~Place %1`~Year`~Note %1").arg(n);
}

int FakeAlbum::numberOfPictures() const
{
    if (lAlbumIndex == 2)
        return randomAlbumPictures;
    if (lAlbumIndex >= 20 && lAlbumIndex < 40)
        return diesPerAlbum;
    return 10;
}

} // namespace qm::game::test

// The commands of mcotool, callable in-process by tests. Each returns the
// program's exit code (0 on success) and writes messages to `out`/`err`.
#pragma once
#include <QString>
#include <QTextStream>

namespace qm::mcotool {

// Builds a library from a manifest: pictures are read, reduced and encoded
// on all cores, then laid out in manifest order.
int Build(const QString& manifestPath, const QString& outPath, QTextStream& out, QTextStream& err);

// Prints every album and picture with names and sizes.
int List(const QString& libraryPath, QTextStream& out, QTextStream& err);

// Writes one picture of a library as an image file (format by suffix).
int Export(const QString& libraryPath, int album, int picture, const QString& outPath, QTextStream& err);

// Reads a BMP the way the game reads pictures given by file name and
// writes what it made of it.
int Bmp(const QString& bmpPath, const QString& outPath, QTextStream& err);

int Main(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace qm::mcotool

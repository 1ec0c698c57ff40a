// The manifest that `mcotool build` reads: which albums a library holds, in
// order, and which pictures each album holds, in order.
//
// Format (UTF-8 text, one statement a line; blank lines and lines whose
// first non-blank character is '#' are ignored):
//
//   version 2
//   album "Name"                 a new album; the pictures below belong to it
//   album "Name" palette         the same, its pictures dithered to the
//                                library palette (copies for 8-bit displays)
//   picture "Name" FILE          a picture read from FILE
//   picture "Name" FILE 800x600  the same, scaled to 800 x 600 first
//
// Names are in double quotes; inside them \" stands for a quote and \\ for
// a backslash. FILE is a path relative to the manifest's folder, in quotes
// when it holds spaces. "version" is optional (default 2) and must come
// before the first album.
#pragma once
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qm::mcotool {

struct PictureSpec {
    QString name;
    QString path;              // absolute, resolved against the manifest's folder
    std::optional<QSize> size; // scale to this size first
    int line = 0;
};

struct AlbumSpec {
    QString name;
    bool palette = false;
    std::vector<PictureSpec> pictures;
};

struct Manifest {
    uint32_t version = 2;
    std::vector<AlbumSpec> albums;
};

// Parses manifest text; on failure returns nothing and sets error to
// "LINE: what is wrong".
std::optional<Manifest> ParseManifest(const QString& text, const QString& folder, QString& error);
std::optional<Manifest> ReadManifest(const QString& path, QString& error);

} // namespace qm::mcotool

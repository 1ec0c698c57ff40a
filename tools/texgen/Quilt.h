#pragma once
// Pictures of our own for the puzzle albums: the patchwork back of a random
// puzzle, like the printed back of a boxed jigsaw, and the title picture.

#include <QImage>
#include <QString>
#include <QStringList>

namespace texgen {

// A patchwork quilt of star and square-in-square blocks in six fabrics, with
// a woven texture and running stitches along the block seams.
QImage QuiltBack(int width, int height, quint32 seed = 7);

// The title picture: pieces cut from the given photographs scattered over a
// darkened quilt around a label with the game's name and a line below it.
QImage TitlePicture(int width, int height, const QStringList& photos, const QString& subtitle = "Photo Jigsaw Puzzles");

// The picture scaled to cover width x height and cut to it about its centre.
QImage CoverAndCrop(const QImage& image, int width, int height);

// The picture in 8 bits per pixel with a colour table of at most 256
// entries, dithered, as the start-up program's bitmaps need.
QImage ToPalette256(const QImage& image);

} // namespace texgen

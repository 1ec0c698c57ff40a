#pragma once
// Small pictures for the programs: the puzzle control's eight cursors, the
// two box-top cursors, the icon in several sizes and the busy window's
// background and fourteen animation frames. Cursor files carry their hot
// spot as the PNG text "HotSpot" ("x,y").

#include <QImage>
#include <QList>
#include <QString>

namespace texgen {

struct NamedImage {
    QString name; // file name
    QImage image;
};

QList<NamedImage> UiPictures();

// The busy window's frames are placed inside its background at these
// positions (frame 1 first); the background leaves room for all of them.
inline constexpr int kBusyFrameSize = 40;

} // namespace texgen

#pragma once
// Table materials made from seeded noise: a plank table of warm wood, green
// card-table felt, natural linen and cork. Any size; the same arguments give
// the same pixels on every machine.

#include <QImage>
#include <QString>
#include <QStringList>

namespace texgen {

// The materials by name: "wood", "felt", "linen", "cork".
QStringList MaterialNames();

// The material at the given size, or a null image for an unknown name.
QImage MakeMaterial(const QString& name, int width, int height, quint32 seed = 1);

QImage Wood(int width, int height, quint32 seed);
QImage Felt(int width, int height, quint32 seed);
QImage Linen(int width, int height, quint32 seed);
QImage Cork(int width, int height, quint32 seed);

} // namespace texgen

#pragma once
// The about window's two animations, 352 x 240 frames: first the pieces of
// the title picture fly in and settle into place, then a gleam of light
// runs once across the finished picture, which stays as the last frame.

#include <QImage>
#include <QList>

#include "Ui.h"

namespace texgen {

inline constexpr int kAboutWidth = 352;
inline constexpr int kAboutHeight = 240;
inline constexpr int kAssemblyFrames = 60;
inline constexpr int kGleamFrames = 30;

// Frames named "about1-NN.png" (assembly) and "about2-NN.png" (gleam).
QList<NamedImage> AboutFrames(const QImage& title);

QImage AssemblyFrame(const QImage& picture, int frame);
QImage GleamFrame(const QImage& picture, int frame);

} // namespace texgen

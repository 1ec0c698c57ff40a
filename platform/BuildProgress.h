// The progress points the puzzle control reports (CutAnotherPiece) while it
// builds a puzzle; the die cutter's percentages (0 to 100) come between the
// picture steps and the scene steps.
#pragma once

namespace qm {

inline constexpr int kProgressStarted = -50; // the display format was read
inline constexpr int kProgressDieLoaded = -40;
inline constexpr int kProgressMirroredAcross = -30; // after the left-to-right mirroring step
inline constexpr int kProgressMirroredDown = -20;   // after the top-to-bottom mirroring step
inline constexpr int kProgressFrontMade = -10;
inline constexpr int kProgressSceneAllocated = 110;
inline constexpr int kProgressTableCopied = 120;
inline constexpr int kProgressBackMade = 130; // 130 + row / 50 while the box top blends
inline constexpr int kProgressBoxTopDone = 140;
inline constexpr int kProgressEightBitBack = 150; // 150 to 180: the conversions to an 8-bit display
inline constexpr int kProgressPilePoured = 200;   // every piece drawn into the scene
inline constexpr int kProgressBuildEnded = 999;   // the build is over, whether or not it made a puzzle

} // namespace qm

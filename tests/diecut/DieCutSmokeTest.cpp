/*
 * Cuts a 40 x 20 die made of two 20 x 20 colour squares and expects two pieces and no message.
 */
#include "RecordingHost.h"
#include "diecut/DieCut.h"
#include "diecut/DieImage.h"
#include <gtest/gtest.h>

using namespace qm;

TEST(DieCutSmoke, TwoColoursGiveTwoPieces)
{
    DieImage die(40, 20);
    die.FillRect({ 0, 0, 20, 20 }, 1);
    die.FillRect({ 20, 0, 40, 20 }, 2);
    test::RecordingHost host;
    CDieCut cut(die.Dib(), 0, 0, &host, 1, 400, 300, 100, 100, MakeSeededDieRandom(1));
    EXPECT_EQ(cut.Count(), 2);
    EXPECT_TRUE(host.messages.empty());
}

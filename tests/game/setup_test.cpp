// The set-up of a game and the reset.
#include "game_fixture.h"

using namespace game_test;
using talvo::G;

TEST_F(GameTest, SetUpFillsTheTablesAndDealsFourPieces) {
    G().HiScore[1][2] = " 4200";
    setUpGame();
    // Slot places are the hole tiles' corners: the centre minus 7.
    EXPECT_EQ(st.SlotPos[1][1][3], 313);
    EXPECT_EQ(st.SlotPos[2][1][3], 129);
    EXPECT_EQ(st.SlotPos[1][1][4], 328);  // half step after N on ring 1: (335, 204)
    EXPECT_EQ(st.SlotPos[2][1][4], 197);
    EXPECT_EQ(st.SpriteCell[1][5][2], 0);
    EXPECT_EQ(st.SpriteCell[1][8][5], 162);
    EXPECT_EQ(st.SpriteCell[2][8][5], 108);
    EXPECT_EQ(st.SpriteHalf[1][4][3], 189);
    EXPECT_EQ(st.SpriteHalf[2][4][3], 54);
    for (int t = 1; t <= 4; ++t) {
        EXPECT_GE(st.Tube[talvo::TColour][t], 1);
        EXPECT_LE(st.Tube[talvo::TColour][t], 4);
        EXPECT_EQ(st.Entry[1][t], talvo::geo::kTube[t].code);
    }
    EXPECT_EQ(st.BounceMax, 9);
    EXPECT_EQ(st.SpawnOdds, 1360);
    EXPECT_EQ(st.ClearsToLevel, 8);
    EXPECT_EQ(G().BestScore, 4200);
    EXPECT_EQ(st.LoopGo, 1);
    // The eight hit colours are eight different zones.
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j) EXPECT_NE(st.HitColor[i], st.HitColor[j]);
    // Music is off: not a single media command.
    EXPECT_TRUE(commands.isEmpty());
}

// The target colour: the centre stone flickers for 200 frames, then settles
// on a colour that differs from the last one, and may switch the colour help on.
#include "game/geometry.h"
#include "game/rules.h"

namespace talvo {

void Rules::StoTick() {
    st.Help[0] = st.Help[1] = st.Help[2] = 0;
    int k = chance(4);
    if (--st.StoState[1] <= 0) {
        if (k == st.LastSto) k = k == 4 ? 1 : k + 1;
        st.StoState[2] = k;
        st.LastSto = k;
        for (int r = 1; r <= 3; ++r)
            for (int s = 1; s <= 8; ++s) {
                if (st.Board[s][r] == k) ++st.Help[1];
                if (st.Board[s][r] == 0) ++st.Help[2];
            }
        if (st.Help[1] >= 1 && st.Help[1] <= 3) st.Help[0] = 1;
    }
    drawStone(k);
}

}  // namespace talvo

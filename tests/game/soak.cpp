#include "soak.h"

#include "fakes.h"
#include "game/geometry.h"
#include "game/pacing.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/helpers.h"
#include "platform/picturebox.h"
#include "pixels.h"
#include "talvo/globals.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>
#include <sstream>
#include <vector>

namespace game_soak {

namespace geo = talvo::geo;
using platform::Rop;
using talvo::GameData;

namespace {

using Field = game_test::BoxField;

constexpr uint32_t kRgb = 0x00FFFFFF;
constexpr int kW = 640, kH = 480;

struct Px {
    int16_t x, y;
    uint32_t rgb;
};

// Pixels the window must show, with their bounding box.
struct Region {
    std::vector<Px> px;
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
    void add(int x, int y, uint32_t rgb) {
        px.push_back({int16_t(x), int16_t(y), rgb & kRgb});
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

struct Box {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

uint32_t pixel(const QImage& img, int x, int y) {
    return reinterpret_cast<const uint32_t*>(img.constScanLine(y))[x] & kRgb;
}

// The transparent draw of a shape (mask, then picture) onto a w x h square
// filled with `fill`.
QImage composed(int w, int h, uint32_t fill, const QImage& mask, int maskX, int maskY, const QImage& pic, int picX,
                int picY) {
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(fill);
    pixo::transparent(out, 0, 0, w, h, mask, maskX, maskY, pic, picX, picY);
    return out;
}

// What a transparent draw lays down whatever lay beneath: the pixels on which
// the draw onto black and onto white agree (the shape), relative to its corner.
Region shapeOf(int w, int h, const QImage& mask, int maskX, int maskY, const QImage& pic, int picX, int picY) {
    const QImage onBlack = composed(w, h, 0x000000, mask, maskX, maskY, pic, picX, picY);
    const QImage onWhite = composed(w, h, 0xFFFFFF, mask, maskX, maskY, pic, picX, picY);
    Region r;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixel(onBlack, x, y) == pixel(onWhite, x, y)) r.add(x, y, pixel(onBlack, x, y));
    return r;
}

// A plain copy of w x h from src at (sx, sy), shown at (x, y).
Region copyOf(int x, int y, int w, int h, const QImage& src, int sx, int sy) {
    Region r;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) r.add(x + i, y + j, pixel(src, sx + i, sy + j));
    return r;
}

QString hex(uint32_t rgb) { return QString("#%1").arg(rgb & kRgb, 6, 16, QChar('0')); }

}  // namespace

struct Soak::Impl {
    Options opt;
    std::mt19937_64 rng;
    game_test::FakeServices fake;
    talvo::Pacer pacer = talvo::Pacer::platformPacer();
    talvo::Globals savedGlobals;
    talvo::Rules game;
    std::unique_ptr<Field> field;

    Stats stats;
    std::string failure;
    std::string dumpFolder;
    std::chrono::nanoseconds lastSteps{0};
    bool interrupted = false;

    // This game.
    int64_t gameFrame = 0;
    int32_t lastScore = 0;
    bool givingUp = false;
    // The player tends the gates and builds bonus rounds for a while, then
    // lets the tubes run until the game is over.
    int64_t activeFrames = 0;
    GameData before;
    int32_t bestBefore = 0;
    std::deque<std::string> inputs;  // the last inputs, for a failure's report

    // What the window must show, built once from the pictures themselves.
    bool tablesBuilt = false;
    Region piece[9][4][5];       // a piece on slot (spoke, ring) in colour 1..4: its shape
    Region hole[9][4];
    Region magPiece[5][5];       // a magazine's piece in colour 1..4, relative to its place
    Region magFull[5], magEmpty[5];
    Region lamp[5][2];           // gate 1..4 closed (0) or open (1), in the window
    std::vector<bool> underPiece[5];  // lamp pixels that its corner's ring-3 piece may cover
    Region digit[10];            // relative
    Region scoreBackground[8];
    Region stone[5];
    Region stoneBackground;
    Region patternDot[5];        // relative
    std::vector<QPoint> zonePoints[8];  // points of each hit zone on the central image

    std::vector<Box> tubes;  // the squares of the rolling tube pieces, this frame

    explicit Impl(const Options& o)
        : opt(o), rng(o.seed), savedGlobals(talvo::G()), game(services()) {}

    ~Impl() {
        game.EndOfGame();
        field.reset();
        talvo::G() = savedGlobals;
    }

    talvo::Services services() {
        talvo::Services s = fake.services();
        if (opt.realTime) {
            s.clock = platform::timeGetTime;
            s.pace = [this](uint32_t frameStart, uint32_t frameMs) { pacer.wait(frameStart, frameMs); };
        }
        // Each game's seed comes from the run's seed, as a time of day would.
        s.randomize = [this] { platform::Randomize(double(rng() % 86400000) / 1000.0); };
        return s;
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int below(int n) { return int(rng() % uint64_t(n)); }

    void note(const std::string& what) {
        inputs.push_back("frame " + std::to_string(stats.frames + 1) + ": " + what);
        if (inputs.size() > 12) inputs.pop_front();
    }

    // ------------------------------------------------------------ games

    void startGame() {
        talvo::Globals& g = talvo::G();
        // What Start Game on the menu hands the game.
        g.GameScore = 0;
        g.Setting[talvo::MouseSet] = below(2);
        field = std::make_unique<Field>();
        field->box.onPaint = [this] { game.Paint(); };
        if (opt.realTime) field->box.show();
        game.SetUp(field.get(), "/soak");
        if (!tablesBuilt) buildTables();
        // The timer's first tick enters the loop.
        game.st.LoopGo = 0;
        game.EnterLoop();
        ++stats.games;
        gameFrame = 0;
        lastScore = 0;
        givingUp = false;
        // The first game of a run ends soon, so that a short run too plays a
        // game to its end and sets up the next.
        activeFrames = stats.games == 1 ? 1500 + below(1000) : 3000 + below(12000);
        inputs.clear();
        note("new game, mouse set " + std::to_string(g.Setting[talvo::MouseSet]));
    }

    void endGame() {
        if (game.st.GameState == talvo::GameOver) {
            ++stats.gameOvers;
            game.GameOverPlate();
        }
        game.EndOfGame();
        field.reset();
        startGame();
        interrupted = true;
    }

    // -------------------------------------------------------- the inputs

    QPoint pointIn(int zone) {
        const auto& pts = zonePoints[zone];
        return pts[below(int(pts.size()))];
    }

    void press(int zone) {
        const QPoint p = zone < 0 ? QPoint(below(geo::kBoardImage.w), below(geo::kBoardImage.h)) : pointIn(zone);
        const int button = chance(0.1) ? 4 : 1 + below(2);
        note("press " + std::to_string(button) + " at (" + std::to_string(p.x()) + ", " + std::to_string(p.y()) +
             ")");
        ++stats.presses;
        game.MouseDown(button, p.x(), p.y());
    }

    bool boardQuiet() const {
        const GameData& st = game.st;
        if (st.Rotate != 0 || st.MagAction != 0 || (st.ClearStep != 0 && st.ClearStep != 10)) return false;
        for (int t = 1; t <= 4; ++t)
            if (st.Tube[talvo::TEntry][t] == 11) return false;
        return true;
    }

    // The events handed over at the start of a frame.
    void handOver() {
        GameData& st = game.st;
        const bool active = gameFrame < activeFrames;
        // Anywhere on the central image, the centre and the rings, the corners.
        if (chance(1.0 / 25)) press(active && chance(0.25) ? -1 : below(4));
        if (active && chance(1.0 / 150)) press(4 + below(4));
        if (chance(1.0 / 200)) {
            const int i = below(4);
            note("magazine " + std::to_string(i));
            game.MagPressClick(i);
        }
        if (chance(1.0 / 16000)) {
            note("indicator");
            if (st.BonusMode == 2) givingUp = true;
            game.ExBonusClick();
        }
        // A player who stops playing gives a bonus round up first.
        if (chance(1.0 / 16000) || (gameFrame == activeFrames && st.BonusMode != 0)) {
            // Esc: the give-up in a bonus round, else the exit question answered No.
            note("Esc");
            if (st.BonusMode != 0) {
                if (st.BonusMode == 2) givingUp = true;
                st.Cnt[3] = st.Cnt[4] = 0;
            }
        }
        if (opt.pauses && chance(1.0 / 2500)) {
            note("Space");
            st.GameState = talvo::Pause;
        }
        // Bonus rounds need a bonus counter past 1000, which random play
        // seldom builds: the soak raises it now and then.
        if (active && st.BonusMode == 0 && st.Cnt[2] < 1000 && chance(1.0 / 1000)) {
            st.Cnt[2] = 1001 + below(10);
            note("bonus counter raised to " + std::to_string(st.Cnt[2]));
            ++stats.bonusRaises;
        }
        // Building a pattern by random play is as rare: now and then the soak
        // lays it on the board and has the play field repainted.
        if (active && st.BonusMode == 2 && st.ClearStep == 10 && boardQuiet() && chance(1.0 / 8000)) {
            for (int s = 1; s <= 8; ++s)
                for (int r = 1; r <= 3; ++r)
                    if (st.Pattern[s][r] != 0) st.Board[s][r] = st.Pattern[s][r];
            game.Paint();
            note("pattern laid out");
            ++stats.patternsArranged;
        }
        // Likewise a spoke of one colour now and then, for more clears and
        // target colours than random play makes.
        if (active && st.BonusMode == 0 && st.ClearStep == 0 && boardQuiet() && chance(1.0 / 500)) {
            const int s = 1 + below(8);
            const int c = st.StoState[2] != 0 ? st.StoState[2] : 1 + below(4);
            for (int r = 1; r <= 3; ++r) st.Board[s][r] = c;
            game.Paint();
            note("spoke " + std::to_string(s) + " laid out in colour " + std::to_string(c));
            ++stats.spokesArranged;
        }
    }

    void pauseAndResume() {
        GameData& st = game.st;
        game.PauseAfterLoop();
        ++stats.pauses;
        // Minimised for a while; the restore resumes, then exposes the field.
        fake.now += 100 + uint32_t(below(5000));
        game.ResumeState();
        field->box.expose(QRect(0, 0, kW, kH));
        st.LoopGo = 0;
        game.EnterLoop();
        note("paused and resumed");
        interrupted = true;
    }

    // ------------------------------------------------------------ checks

    void buildTables() {
        tablesBuilt = true;
        const GameData& st = game.st;
        const talvo::GamePictures& pic = talvo::GamePictures::get();
        const QImage& sheet = pic.Sprites;
        const QImage& back = pic.Back;

        // Pixels of a slot's square that other drawing may leave in another
        // state than the slot's own, and so are not compared: the tube
        // pieces' ways, the squares of the other slots (a clear restores
        // whole squares, a piece put down copies its whole square), the
        // half-step places of the other rings, and the ways of pieces sliding
        // in, except over the free slots a slide passes and the one it lands on.
        struct Foreign {
            Box box;
            int spoke = 0, ring = 0;  // a slide's spoke and target ring
        };
        std::vector<Foreign> foreign;
        const auto square = [&](int s, int r) {
            return Box{st.SlotPos[1][s][r] - 6, st.SlotPos[2][s][r] - 6, geo::kPiece, geo::kPiece};
        };
        for (int t = 1; t <= 4; ++t) {
            const geo::TubeGeom& g = geo::kTube[t];
            const int n = std::abs(g.innerTurn.x - g.outerTurn.x);
            for (int k = -1; k <= n + 1; ++k)
                foreign.push_back({{g.innerTurn.x + k * g.outward.x - 1, g.innerTurn.y + k * g.outward.y - 1, 30, 30}});
            foreign.push_back({{g.startDrawn.x - 1, g.startDrawn.y - 1, 30, 30}});
            const int s = g.code;
            for (int ring = 1; ring <= 3; ++ring) {
                const Box target = square(s, ring);
                int x = g.innerTurn.x, y = g.innerTurn.y;
                while (g.innerIsRight ? x <= target.x : x >= target.x) {
                    foreign.push_back({{x, y, 29, 29}, s, ring});
                    x += g.slide.x;
                    y += g.slide.y;
                }
                foreign.push_back({target, s, ring});
            }
        }
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 6; ++r) foreign.push_back({square(s, r), s, -r});
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r) {
                std::vector<Box> others;
                for (const Foreign& f : foreign) {
                    if (f.ring > 0 && f.spoke == s && r >= f.ring) continue;  // a slide over or onto it
                    if (f.ring == -r && f.spoke == s) continue;                // its own square
                    if (f.ring == -(r + 3)) continue;                          // its ring's half steps
                    others.push_back(f.box);
                }
                const Box own = square(s, r);
                const auto free = [&](int x, int y) {
                    for (const Box& b : others)
                        if (b.contains(x, y)) return false;
                    return true;
                };
                for (int c = 1; c <= 4; ++c) {
                    const Region shape = shapeOf(geo::kPiece, geo::kPiece, sheet, st.SpriteCell[1][s][5],
                                                 st.SpriteCell[2][s][5], sheet, st.SpriteCell[1][s][c],
                                                 st.SpriteCell[2][s][c]);
                    for (const Px& p : shape.px)
                        if (free(own.x + p.x, own.y + p.y)) piece[s][r][c].add(own.x + p.x, own.y + p.y, p.rgb);
                }
                const Region h =
                    copyOf(st.SlotPos[1][s][r], st.SlotPos[2][s][r], geo::kHole, geo::kHole, pic.Kr[r], 0, 0);
                for (const Px& p : h.px)
                    if (free(p.x, p.y)) hole[s][r].add(p.x, p.y, p.rgb);
            }

        static constexpr int kMagPicture[5] = {0, 6, 5, 7, 4};  // N, E, S, W
        for (int m = 1; m <= 4; ++m) {
            const geo::Rect r = geo::kMag[m].picture;
            magFull[m] = copyOf(r.x, r.y, r.w, r.h, pic.Mag[kMagPicture[m]], 0, 0);
            magEmpty[m] = copyOf(r.x, r.y, r.w, r.h, back, r.x, r.y);
            const int s = geo::kMag[m].spoke;
            for (int c = 1; c <= 4; ++c)
                magPiece[m][c] = shapeOf(geo::kPiece, geo::kPiece, sheet, st.SpriteCell[1][s][5],
                                         st.SpriteCell[2][s][5], sheet, st.SpriteCell[1][s][c], st.SpriteCell[2][s][c]);
        }

        for (int g = 1; g <= 4; ++g) {
            const geo::Pt at = geo::kLamp[g];
            for (int open = 0; open <= 1; ++open) {
                const int row = open ? geo::kLampOpenY : geo::kLampClosedY;
                lamp[g][open] = copyOf(at.x, at.y, geo::kLampSize, geo::kLampSize, pic.Pf_Lamp, 25 * (g - 1), row);
            }
            // The corner's ring-3 piece lies over a corner of the lamp: the
            // pixels its mask touches show the piece, not the lamp.
            const int s = geo::kCornerSpoke[g];
            const Box sq = square(s, 3);
            for (const Px& p : lamp[g][0].px) {
                bool covered = false;
                if (sq.contains(p.x, p.y)) {
                    const uint32_t m = pixel(sheet, st.SpriteCell[1][s][5] + p.x - sq.x,
                                             st.SpriteCell[2][s][5] + p.y - sq.y);
                    covered = m != kRgb;
                }
                underPiece[g].push_back(covered);
            }
        }

        for (int d = 0; d <= 9; ++d) digit[d] = copyOf(0, 0, geo::kDigitW, geo::kDigitH, pic.Z[d], 0, 0);
        for (int i = 1; i <= 7; ++i)
            scoreBackground[i] = copyOf(geo::kScoreX[i], geo::kCounterY, geo::kDigitW, geo::kDigitH, back,
                                        geo::kScoreX[i], geo::kCounterY);
        const geo::Rect cs = geo::kCentreStone;
        for (int k = 0; k <= 4; ++k) stone[k] = copyOf(cs.x, cs.y, cs.w, cs.h, pic.Sto[k], 0, 0);
        stoneBackground = copyOf(cs.x, cs.y, cs.w, cs.h, back, cs.x, cs.y);
        for (int k = 0; k <= 4; ++k)
            patternDot[k] =
                shapeOf(geo::kPatternDotSize, geo::kPatternDotSize, pic.Mask[12], 0, 0, pic.Pun[k], 0, 0);

        const QImage& hit = pic.R_Maske;
        for (int y = 0; y < hit.height(); ++y)
            for (int x = 0; x < hit.width(); ++x) {
                const uint32_t c = platform::GetPixel(hit, x, y);
                for (int z = 0; z <= 7; ++z)
                    if (uint32_t(st.HitColor[z]) == c) {
                        zonePoints[z].push_back({x, y});
                        break;
                    }
            }
    }

    struct Diff {
        int count = 0;
        int x = 0, y = 0;
        uint32_t got = 0, want = 0;
    };

    // Pixels under a rolling tube piece are left out: it rolls over lamps
    // and the corners of slots on its own clock.
    Diff compare(const QImage& img, const Region& r, int dx = 0, int dy = 0,
                 const std::vector<bool>* skip = nullptr, bool underTubes = false) const {
        Diff d;
        bool nearTube = false;
        if (!underTubes)
            for (const Box& b : tubes)
            if (r.x0 + dx < b.x + b.w && r.x1 + dx >= b.x && r.y0 + dy < b.y + b.h && r.y1 + dy >= b.y) nearTube = true;
        const uint32_t* bits = reinterpret_cast<const uint32_t*>(img.constBits());
        const int stride = int(img.bytesPerLine() / 4);
        for (size_t i = 0; i < r.px.size(); ++i) {
            if (skip && (*skip)[i]) continue;
            const Px& p = r.px[i];
            const int x = p.x + dx, y = p.y + dy;
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
            if (nearTube && std::any_of(tubes.begin(), tubes.end(), [&](const Box& b) { return b.contains(x, y); }))
                continue;
            const uint32_t got = bits[y * stride + x] & kRgb;
            if (got == p.rgb) continue;
            if (d.count++ == 0) {
                d.x = x;
                d.y = y;
                d.got = got;
                d.want = p.rgb;
            }
        }
        return d;
    }

    QString differs(const Diff& d, const QString& what) {
        if (!dumpFolder.empty()) dump(what);
        return QString("%1: %2 pixels differ, first (%3, %4) shows %5, expected %6")
            .arg(what)
            .arg(d.count)
            .arg(d.x)
            .arg(d.y)
            .arg(hex(d.got), hex(d.want));
    }

    // Empty when the window shows the state; else the first thing that differs.
    QString checkWindow() {
        const GameData& st = game.st;
        const QImage& win = field->box.windowImage();
        tubes.clear();
        for (int t = 1; t <= 4; ++t)
            if (st.Tube[talvo::TColour][t] != 0)
                tubes.push_back({st.Tube[talvo::TOldX][t] - 1, st.Tube[talvo::TOldY][t] - 1, 29, 29});

        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r) {
                const int c = st.Board[s][r];
                if (c == 0) {
                    if (const Diff d = compare(win, hole[s][r]); d.count)
                        return differs(d, QString("hole of spoke %1 ring %2").arg(s).arg(r));
                } else if (const Diff d = compare(win, piece[s][r][c]); d.count) {
                    return differs(d, QString("piece of colour %1 on spoke %2 ring %3").arg(c).arg(s).arg(r));
                }
            }
        for (int m = 1; m <= 4; ++m) {
            const int c = st.MagPiece[0][m];
            if (c == 0) {
                if (const Diff d = compare(win, magEmpty[m]); d.count)
                    return differs(d, QString("empty magazine %1").arg(m));
                continue;
            }
            if (const Diff d = compare(win, magFull[m]); d.count) return differs(d, QString("full magazine %1").arg(m));
            if (const Diff d = compare(win, magPiece[m][c], st.MagPiece[1][m], st.MagPiece[2][m]); d.count)
                return differs(d, QString("piece of colour %1 in magazine %2").arg(c).arg(m));
        }
        for (int g = 1; g <= 4; ++g) {
            const int open = st.Gate[g] != 0 ? 1 : 0;
            const bool covered = st.Board[geo::kCornerSpoke[g]][3] != 0;
            if (const Diff d = compare(win, lamp[g][open], 0, 0, covered ? &underPiece[g] : nullptr); d.count)
                return differs(d, QString("%1 lamp %2").arg(open ? "open" : "closed").arg(g));
            // Restores from the clean surface show the lamps as they stand.
            if (const Diff d = compare(game.CleanDC->image(), lamp[g][open], 0, 0, nullptr, true); d.count)
                return differs(d, QString("lamp %1 in the clean surface").arg(g));
        }
        const int32_t score = talvo::G().GameScore;
        const std::string text = score > 9999999 ? "9999999" : std::to_string(score);
        for (int i = 1; i <= 7; ++i) {
            // Places beyond the number keep the background's zeros.
            const int n = int(text.size());
            const Diff d = i <= n ? compare(win, digit[text[n - i] - '0'], geo::kScoreX[i], geo::kCounterY)
                                  : compare(win, scoreBackground[i]);
            if (d.count) return differs(d, QString("score place %1 of %2").arg(i).arg(score));
        }
        if (st.StoState[1] == 0) {
            const int k = st.StoState[2];
            const Diff d = compare(win, stone[k]);
            // An empty stone is either drawn empty or never drawn at all.
            if (d.count != 0 && !(k == 0 && compare(win, stoneBackground).count == 0))
                return differs(d, QString("centre stone %1").arg(k));
        }
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r) {
                const geo::Pt at = geo::kPatternDot[s][r];
                if (const Diff d = compare(win, patternDot[st.Pattern[s][r]], at.x, at.y); d.count)
                    return differs(d, QString("pattern dot of spoke %1 ring %2").arg(s).arg(r));
            }
        return {};
    }

    void dump(const QString& what) {
        QDir().mkpath(QString::fromStdString(dumpFolder));
        const QString base = QString::fromStdString(dumpFolder) + "/";
        field->box.windowImage().save(base + "window.png");
        field->box.persistentImage().save(base + "persistent.png");
        game.WorkDC->image().save(base + "work.png");
        game.CleanDC->image().save(base + "clean.png");
        std::fprintf(stderr, "saved window.png, persistent.png, work.png, clean.png in %s for: %s\n",
                     dumpFolder.c_str(), qPrintable(what));
    }

    // Empty when every value keeps its range; else what broke.
    std::string checkValues() {
        const GameData& st = game.st;
        const auto bad = [](int32_t c) { return c < 0 || c > 4; };
        const auto colour = [](const char* name, int i, int j, int32_t c) {
            return std::string(name) + "(" + std::to_string(i) + ", " + std::to_string(j) + ") = " +
                   std::to_string(c) + ", no colour";
        };
        for (int s = 1; s <= 9; ++s)
            for (int r = 1; r <= 3; ++r)
                if (bad(st.Board[s][r])) return colour("Board", s, r, st.Board[s][r]);
        for (int s = 1; s <= 8; ++s)
            for (int r = 1; r <= 3; ++r)
                if (bad(st.Pattern[s][r])) return colour("Pattern", s, r, st.Pattern[s][r]);
        for (int t = 1; t <= 4; ++t) {
            if (bad(st.Tube[talvo::TColour][t])) return colour("Tube", talvo::TColour, t, st.Tube[talvo::TColour][t]);
            if (bad(st.Entry[0][t])) return colour("Entry", 0, t, st.Entry[0][t]);
            const int32_t level = st.Tube[talvo::TLevel][t];
            if (level < 0 || level > 6)
                return "danger level of tube " + std::to_string(t) + " = " + std::to_string(level);
        }
        for (int m = 1; m <= 4; ++m)
            if (bad(st.MagPiece[0][m])) return colour("MagPiece", 0, m, st.MagPiece[0][m]);
        for (int i = 1; i <= 27; ++i)
            if (bad(st.Queue[i])) return colour("Queue", i, 0, st.Queue[i]);
        if (bad(st.StoState[2])) return colour("StoState", 2, 0, st.StoState[2]);
        if (st.StoState[1] != 0 && st.StoState[2] != 0)
            return "StoState(1) = " + std::to_string(st.StoState[1]) + " and StoState(2) = " +
                   std::to_string(st.StoState[2]) + " both set";
        if (st.Cnt[2] < 0) return "Cnt(2) = " + std::to_string(st.Cnt[2]);
        if (st.Cnt[5] < 0 || st.Cnt[5] > 24) return "queue count Cnt(5) = " + std::to_string(st.Cnt[5]);
        if (talvo::G().GameScore < lastScore)
            return "GameScore fell from " + std::to_string(lastScore) + " to " + std::to_string(talvo::G().GameScore);
        // A full magazine at rest holds its piece at its mouth.
        if (st.MagAction == 0)
            for (int m = 1; m <= 4; ++m)
                if (st.MagPiece[0][m] != 0 &&
                    (st.MagPiece[1][m] != geo::kMag[m].mouth.x || st.MagPiece[2][m] != geo::kMag[m].mouth.y))
                    return "magazine " + std::to_string(m) + " rests with its piece at (" +
                           std::to_string(st.MagPiece[1][m]) + ", " + std::to_string(st.MagPiece[2][m]) + ")";
        return {};
    }

    std::string stateLine() const {
        const GameData& st = game.st;
        std::ostringstream o;
        o << "Rotate " << st.Rotate << ", MagAction " << st.MagAction << ", ClearStep " << st.ClearStep
          << ", BonusMode " << st.BonusMode << ", Busy " << st.Busy << ", gates";
        for (int g = 1; g <= 4; ++g) o << ' ' << st.Gate[g];
        o << ", tubes (colour, x, y, entry, level)";
        for (int t = 1; t <= 4; ++t)
            o << " (" << st.Tube[talvo::TColour][t] << ", " << st.Tube[talvo::TX][t] << ", " << st.Tube[talvo::TY][t]
              << ", " << st.Tube[talvo::TEntry][t] << ", " << st.Tube[talvo::TLevel][t] << ")";
        o << ", score " << talvo::G().GameScore << ", board";
        for (int r = 3; r >= 1; --r) {
            o << " ring " << r << ':';
            for (int s = 1; s <= 8; ++s) o << st.Board[s][r];
        }
        return o.str();
    }

    bool fail(const std::string& what) {
        std::ostringstream o;
        o << "seed " << opt.seed << ", frame " << stats.frames << " (frame " << gameFrame << " of game "
          << stats.games << "): " << what << "\n  state: " << stateLine() << "\n  last inputs:";
        for (const std::string& i : inputs) o << "\n    " << i;
        failure = o.str();
        return false;
    }

    bool check(const char* when) {
        const std::string values = checkValues();
        if (!values.empty()) return fail(std::string(when) + values);
        lastScore = talvo::G().GameScore;
        if (opt.checkPixels && boardQuiet()) {
            ++stats.checkedFrames;
            const QString w = checkWindow();
            if (!w.isEmpty()) return fail(std::string(when) + w.toStdString());
        }
        return true;
    }

    // ------------------------------------------------------------- a step

    void count() {
        const GameData& st = game.st;
        const GameData& b = before;
        if (b.Rotate == 0 && st.Rotate != 0) ++stats.turns;
        if (b.MagAction == 0 && st.MagAction != 0) ++stats.magazineActions;
        for (int g = 1; g <= 4; ++g)
            if (b.Gate[g] != st.Gate[g] && st.Gate[g] != 0) ++stats.gateToggles;
        for (int t = 1; t <= 4; ++t)
            if (b.Tube[talvo::TEntry][t] != 11 && st.Tube[talvo::TEntry][t] == 11) ++stats.entries;
        if (b.ClearStep == 1 && st.ClearStep == 0) ++stats.clears;
        if (b.BonusMode == 0 && st.BonusMode != 0) ++stats.bonusRounds;
        if (st.BonusMode == 3 && b.BonusMode != 3) ++stats.patternsBuilt;
        if (b.BonusMode == 2 && st.BonusMode == 0) {
            ++(givingUp ? stats.givenUp : stats.timedOut);
            givingUp = false;
        }
        if (b.StoState[1] != 0 && st.StoState[1] == 0) ++stats.targets;
        if (bestBefore != 0 && talvo::G().BestScore == 0) ++stats.bestReached;
        stats.topScore = std::max<int64_t>(stats.topScore, talvo::G().GameScore);
    }

    bool step() {
        if (!failure.empty()) return false;
        interrupted = false;
        if (!field) startGame();
        before = game.st;
        bestBefore = talvo::G().BestScore;
        if (opt.realTime) platform::DoEvents();
        handOver();
        if (!opt.realTime) fake.now += 7 + uint32_t(below(2));
        // Nothing reads the records of sounds and media commands here.
        fake.sounds.clear();
        fake.mci.clear();
        const auto t0 = std::chrono::steady_clock::now();
        game.Frame();
        lastSteps = std::chrono::steady_clock::now() - t0;
        ++stats.frames;
        ++gameFrame;
        count();
        if (!check("")) return false;

        const int32_t state = game.st.GameState;
        if (state == talvo::Pause) {
            pauseAndResume();
            if (!check("after the resume: ")) return false;
        } else if (state != talvo::Running) {
            endGame();
        }
        return true;
    }
};

Soak::Soak(const Options& options) : d(std::make_unique<Impl>(options)) {
    talvo::Globals& g = talvo::G();
    g = talvo::Globals{};
    g.Setting[talvo::SoundOn] = 1;
    g.Setting[talvo::MusicOn] = 1;  // the song's commands go nowhere
    const int lengths[6] = {2, 111, 180, 167, 164, 185};
    for (int i = 0; i <= 5; ++i) g.Song[i] = lengths[i];
    // A best score within reach, so that games reach it.
    g.HiScore[1][2] = " 5000";
}

Soak::~Soak() = default;

bool Soak::step() { return d->step(); }
const std::string& Soak::failure() const { return d->failure; }
const Stats& Soak::stats() const { return d->stats; }
std::chrono::nanoseconds Soak::lastSteps() const { return d->lastSteps; }
bool Soak::lastStepInterrupted() const { return d->interrupted; }
void Soak::setDumpFolder(const std::string& folder) { d->dumpFolder = folder; }

std::string run(uint64_t seed, int64_t frames, Stats* stats) {
    Options o;
    o.seed = seed;
    Soak soak(o);
    for (int64_t i = 0; i < frames; ++i)
        if (!soak.step()) break;
    if (stats) *stats = soak.stats();
    return soak.failure();
}

std::string describe(const Stats& s) {
    std::ostringstream o;
    o << s.frames << " frames (" << s.checkedFrames << " with the window compared), " << s.games << " games, "
      << s.gameOvers << " game overs, " << s.presses << " presses, " << s.turns << " turns, " << s.gateToggles
      << " gates opened, " << s.entries << " entries, " << s.magazineActions << " magazine actions, " << s.clears
      << " clears (" << s.spokesArranged << " spokes laid out), " << s.targets << " target colours, "
      << s.bonusRounds << " bonus rounds (" << s.bonusRaises << " counters raised; " << s.patternsBuilt
      << " built, " << s.patternsArranged << " patterns laid out, " << s.givenUp << " given up, " << s.timedOut
      << " timed out), " << s.pauses << " pauses, " << s.bestReached << " best scores reached, top score "
      << s.topScore;
    return o.str();
}

}  // namespace game_soak

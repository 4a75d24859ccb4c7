// The five songs: hand-written motifs and chord progressions, arranged into
// sections (intro, A, B, a C that sequences A's opening motif, a contrasting
// D, ending) for a melody, a counter-melody, held harmony, an accompaniment,
// a bass and drums, and played rather than printed: every hearing of a
// section after the first varies its melody with ornaments, velocities follow
// the phrase, the metre and the line's contour, held parts swell, timing
// breathes a little, and each instrument articulates as it is played (winds
// and strings legato, plucked and struck ones short). Each song lasts exactly
// its stored length: the tempo is chosen so its bars fill that many seconds.
// It ends on a silent bar and has died away before the program restarts it.
#include "assetgen/songs.h"

#include "assetgen/assetgen.h"
#include "assetgen/midi.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

namespace {

constexpr int kUnit = midi::kTicksPerQuarter / 4;  // notes are written in sixteenths

// The game restarts its song when the clock's whole seconds since the start
// reach the stored length, up to a second early; the menu restarts its song
// two seconds before its length. Everything has ended, releases and reverb
// included, a little before the earliest restart, so the restart cuts off
// nothing: the last note ends kRingOut before that.
constexpr double kRestartEarly = 1.0, kMenuRestartEarly = 2.0;
constexpr double kQuietMargin = 0.2;
constexpr double kRingOut = 1.3;  // a note-off until the synthesizer's reverb is below -60 dBFS

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Tracks of the file, with their channels.
enum Track { kConductor, kLead1, kLead2, kCounter, kHarmony, kAccomp, kBass, kDrums, kTrackCount };
const int kChannel[kTrackCount] = {-1, 0, 1, 2, 3, 5, 4, 9};
const char* const kTrackName[kTrackCount] = {"Conductor", "Melody",        "Second melody", "Counter-melody",
                                             "Harmony",   "Accompaniment", "Bass",          "Drums"};

// General MIDI instruments that are held as written (bowed strings, voices,
// brass, reeds, pipes, organs, pads); the others are plucked or struck.
bool heldInstrument(int program) {
    return (program >= 16 && program <= 23) || (program >= 40 && program <= 44) || (program >= 80 && program <= 87) ||
           (program >= 48 && program <= 54) || (program >= 56 && program <= 79) ||
           (program >= 88 && program <= 95);
}

// A small deterministic hash for the little irregularities of playing.
int jitter(uint32_t a, uint32_t b, int spread) {
    uint32_t h = a * 2654435761u ^ (b + 0x9e3779b9u) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return int(h % uint32_t(2 * spread + 1)) - spread;
}

// ---- Note data ----

struct Chord {
    int root = -1;      // scale degree from 0; -1: a silent bar
    int third = 0;      // 3 or 4 semitones when forced (a major V in minor), 0: as the scale has it
    bool seventh = false;
    int at = 0, len = 0;  // sixteenths from the section start
};

struct Note {
    int at = 0, len = 0;
    int degree = 0;  // scale degree from 0, 7 per octave
    int accidental = 0;
    bool rest = false;
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "assetgen: bad song data: %s\n", what.c_str());
    std::exit(1);
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& w : split(text, ' '))
        if (!w.empty()) out.push_back(w);
    return out;
}

int barCount(const char* text) { return static_cast<int>(split(text, '|').size()); }

// "1 | 5M | 27 | 4 5": one or more chords a bar, splitting it evenly. A digit
// names the root degree; M or m forces a major or minor third; 7 adds a seventh.
std::vector<Chord> parseChords(const char* text, int barUnits) {
    std::vector<Chord> chords;
    int bar = 0;
    for (const std::string& b : split(text, '|')) {
        const auto tokens = words(b);
        if (tokens.empty()) fail(std::string("empty bar in ") + text);
        const int len = barUnits / static_cast<int>(tokens.size());
        for (size_t i = 0; i < tokens.size(); ++i) {
            Chord c;
            c.at = bar * barUnits + static_cast<int>(i) * len;
            c.len = len;
            const std::string& t = tokens[i];
            if (t != "r") {
                c.root = t[0] - '1';
                if (c.root < 0 || c.root > 6) fail("chord " + t);
                for (char f : t.substr(1)) {
                    if (f == 'M') c.third = 4;
                    else if (f == 'm') c.third = 3;
                    else if (f == '7') c.seventh = true;
                    else fail("chord " + t);
                }
            }
            chords.push_back(c);
        }
        ++bar;
    }
    return chords;
}

// "1:4 3:2 5',:2 | r:8 #7,:8": degree 1..7 (r a rest), ' an octave up, , an
// octave down, # or b before it; after the colon the length in sixteenths.
// Every bar must add up to a whole bar.
std::vector<Note> parseMelody(const char* text, int barUnits) {
    std::vector<Note> notes;
    int bar = 0;
    for (const std::string& b : split(text, '|')) {
        int at = bar * barUnits;
        for (const std::string& t : words(b)) {
            const auto colon = t.find(':');
            if (colon == std::string::npos) fail("note " + t);
            Note n;
            n.at = at;
            n.len = std::atoi(t.c_str() + colon + 1);
            std::string head = t.substr(0, colon);
            if (head == "r") {
                n.rest = true;
            } else {
                size_t i = 0;
                if (head[i] == '#') n.accidental = 1, ++i;
                else if (head[i] == 'b') n.accidental = -1, ++i;
                n.degree = head[i] - '1';
                if (n.degree < 0 || n.degree > 6) fail("note " + t);
                for (++i; i < head.size(); ++i) n.degree += head[i] == '\'' ? 7 : head[i] == ',' ? -7 : 999;
                if (n.degree > 99) fail("note " + t);
            }
            notes.push_back(n);
            at += n.len;
        }
        if (at != (bar + 1) * barUnits) fail(std::string("bar ") + std::to_string(bar + 1) + " of " + text);
        ++bar;
    }
    return notes;
}

// ---- Melodic variation ----

// The notes of one bar, by their place in it.
using Bar = std::vector<Note>;

bool plain(const Note& n) { return !n.rest && n.accidental == 0; }

// Each ornament rewrites one bar and says whether it could. They keep the
// bar's length and its notes' places on the beats that carry the harmony.
using Ornament = bool (*)(Bar&, const Note* next);

// A passing note fills a leap of a third.
bool passing(Bar& b, const Note* next) {
    for (size_t i = 0; i < b.size(); ++i) {
        const Note* to = i + 1 < b.size() ? &b[i + 1] : next;
        if (!to || !plain(b[i]) || !plain(*to) || b[i].len < 4) continue;
        const int step = to->degree - b[i].degree;
        if (std::abs(step) != 2) continue;
        Note pass = b[i];
        b[i].len -= 2;
        pass.at = b[i].at + b[i].len;
        pass.len = 2;
        pass.degree = b[i].degree + step / 2;
        b.insert(b.begin() + long(i) + 1, pass);
        return true;
    }
    return false;
}

// The longest note is graced by its upper neighbour near its end.
bool neighbour(Bar& b, const Note*) {
    auto it = std::max_element(b.begin(), b.end(), [](const Note& x, const Note& y) {
        return (plain(x) ? x.len : 0) < (plain(y) ? y.len : 0);
    });
    if (it == b.end() || !plain(*it) || it->len < 4) return false;
    const int q = it->len >= 8 ? 2 : 1;
    Note up = *it, back = *it;
    it->len -= 2 * q;
    up.at = it->at + it->len;
    up.len = q;
    up.degree += 1;
    back.at = up.at + q;
    back.len = q;
    const long i = it - b.begin();
    b.insert(b.begin() + i + 1, {up, back});
    return true;
}

// A turn around a long note: above, itself, below, itself.
bool turn(Bar& b, const Note*) {
    for (size_t i = 0; i < b.size(); ++i) {
        if (!plain(b[i]) || b[i].len < 6) continue;
        Note n = b[i];
        b[i].len -= 4;
        std::vector<Note> add;
        for (int k = 0; k < 4; ++k) {
            Note t = n;
            t.at = b[i].at + b[i].len + k;
            t.len = 1;
            t.degree = n.degree + (k == 0 ? 1 : k == 2 ? -1 : 0);
            add.push_back(t);
        }
        b.insert(b.begin() + long(i) + 1, add.begin(), add.end());
        return true;
    }
    return false;
}

// Even eighths become dotted: long, short.
bool dotted(Bar& b, const Note*) {
    for (size_t i = 0; i + 1 < b.size(); ++i) {
        if (!plain(b[i]) || !plain(b[i + 1]) || b[i].len != 2 || b[i + 1].len != 2 || b[i].at % 4 != 0) continue;
        b[i].len = 3;
        b[i + 1].at += 1;
        b[i + 1].len = 1;
        return true;
    }
    return false;
}

// The next note is anticipated: sung an eighth early on the end of this one.
bool anticipation(Bar& b, const Note* next) {
    for (size_t i = 0; i < b.size(); ++i) {
        const Note* to = i + 1 < b.size() ? &b[i + 1] : next;
        if (!to || !plain(b[i]) || !plain(*to) || b[i].len < 4 || to->degree == b[i].degree) continue;
        Note early = b[i];
        b[i].len -= 2;
        early.at = b[i].at + b[i].len;
        early.len = 2;
        early.degree = to->degree;
        b.insert(b.begin() + long(i) + 1, early);
        return true;
    }
    return false;
}

// A long note lets a run of two eighths lead down into what follows.
bool run(Bar& b, const Note* next) {
    for (size_t i = b.size(); i-- > 0;) {
        if (!plain(b[i]) || b[i].len < 8) continue;
        const Note* to = i + 1 < b.size() ? &b[i + 1] : next;
        const int target = to && plain(*to) ? to->degree : b[i].degree - 2;
        Note a = b[i], c = b[i];
        b[i].len -= 4;
        a.at = b[i].at + b[i].len;
        a.len = 2;
        a.degree = target + 2;
        c.at = a.at + 2;
        c.len = 2;
        c.degree = target + 1;
        if (a.degree == b[i].degree) a.degree += 1;
        b.insert(b.begin() + long(i) + 1, {a, c});
        return true;
    }
    return false;
}

// A long note struck again: the second half repeats it.
bool restrike(Bar& b, const Note*) {
    for (size_t i = 0; i < b.size(); ++i) {
        if (!plain(b[i]) || b[i].len < 6) continue;
        Note again = b[i];
        b[i].len = b[i].len / 2 + (b[i].len / 2) % 2;
        again.at = b[i].at + b[i].len;
        again.len -= b[i].len;
        b.insert(b.begin() + long(i) + 1, again);
        return true;
    }
    return false;
}

const Ornament kOrnaments[] = {passing, neighbour, dotted, turn, anticipation, run, restrike};
constexpr int kOrnamentCount = int(sizeof kOrnaments / sizeof kOrnaments[0]);

// The melody of a section for its `level`-th varied hearing (0: as written).
// Every bar takes an ornament chosen by the level and the bar, a second one
// from level 3 on, so the hearings differ from the first and from each other.
std::vector<Note> varied(const std::vector<Note>& notes, int level, int barUnits) {
    if (level == 0) return notes;
    std::map<int, Bar> bars;
    for (const Note& n : notes) bars[n.at / barUnits].push_back(n);
    std::vector<Note> out;
    for (auto& [index, bar] : bars) {
        const Note* next = nullptr;
        auto after = bars.find(index + 1);
        if (after != bars.end() && !after->second.empty()) next = &after->second.front();
        const int passes = level >= 3 ? 2 : 1;
        int start = (level * 3 + index * 2) % kOrnamentCount;
        for (int p = 0; p < passes; ++p) {
            for (int k = 0; k < kOrnamentCount; ++k)
                if (kOrnaments[(start + k) % kOrnamentCount](bar, next)) {
                    start = (start + k + 1) % kOrnamentCount;
                    break;
                }
        }
        out.insert(out.end(), bar.begin(), bar.end());
    }
    return out;
}

// ---- Songs ----

struct DrumLine {
    int key;
    const char* steps;  // one char a sixteenth: X loud, x medium, o soft, . none
    int every = 1;      // bars: a line for every bar, or only the first of every n
};

struct Style {
    const char* arp;        // counter-melody figure: chord-tone indices with lengths
    const char* bassMain;   // R root, F fifth, T third, O octave, A approach to the next root
    const char* bassLight;
    const char* comp;       // accompaniment stabs (C) and rests; empty: none
    std::vector<DrumLine> light, full, fill;
    int swing = 0;          // ticks the off-beat eighths lag
};

enum class Kind { Intro, A, B, C, D, End };
enum Lead { kNoLead = -1, kFirst = 0, kSecond = 1, kBoth = 2 };
enum Counter { kNoCounter, kArp, kThirds };

struct Section {
    Kind kind;
    Lead lead;
    int octave;  // of the melody
    Counter counter;
    int bass;   // 0 none, 1 light, 2 main
    int drums;  // 0 none, 1 light, 2 full
    int variation = 0;  // 0 as written, 1.. the varied hearings
};

struct SongSpec {
    const char* file;
    double seconds;
    double restartEarly;  // how long before its end the program may restart it
    int beats;  // quarters a bar
    int tonic;  // MIDI key of degree 1 in the melody's register
    const int* scale;
    int programs[6];  // lead 1, lead 2, counter, harmony, bass, accompaniment
    int arpLow;       // lowest key of the counter figure
    double level;     // dB on every part's volume, so the songs sound equally loud
    double mix[7];    // dB on each part's volume, the tracks from the melody on: its own balance
    const char* intro;
    const char* aChords;
    const char* aMelody;
    const char* bChords;
    const char* bMelody;
    const char* cChords;  // six bars; C sequences A's first two bars over them, then A's last two
    const char* dChords;  // the contrasting section, in its own key
    const char* dMelody;
    int dShift;           // semitones from the home key to D's key (its degrees count from there)
    const char* endChords;
    const char* endMelody;
    Style style;
    std::vector<Section> plan;
};

class Arranger {
public:
    explicit Arranger(const SongSpec& s) : s_(s), barUnits_(s.beats * 4), tonic_(s.tonic) {
        tracks_.resize(kTrackCount);
        for (int i = 0; i < kTrackCount; ++i) tracks_[size_t(i)].name(kTrackName[i]);
        struct Setup {
            int track, program, volume, pan, reverb;
        };
        const Setup setups[] = {{kLead1, s.programs[0], 106, 64, 52},  {kLead2, s.programs[1], 98, 52, 52},
                                {kCounter, s.programs[2], 84, 84, 45}, {kHarmony, s.programs[3], 80, 40, 70},
                                {kAccomp, s.programs[5], 76, 92, 45},  {kBass, s.programs[4], 94, 64, 25},
                                {kDrums, 0, 76, 64, 35}};
        for (const Setup& u : setups) {
            midi::Track& t = tracks_[size_t(u.track)];
            const int ch = kChannel[u.track];
            // Loudness goes with the square of the volume controller.
            const double gain = std::pow(10.0, (s.level + s.mix[u.track - kLead1]) / 40.0);
            program_[u.track] = u.program;
            if (ch != 9) t.program(0, ch, u.program);
            t.control(0, ch, 7, std::clamp(int(std::lround(u.volume * gain)), 1, 127));
            t.control(0, ch, 10, u.pan);
            t.control(0, ch, 91, u.reverb);
            t.control(0, ch, 11, 100);
        }
    }

    SongScore build() {
        int bar = 0;
        for (size_t i = 0; i < s_.plan.size(); ++i) bar += section(s_.plan[i], bar, i == 0);
        const uint32_t quarters = static_cast<uint32_t>(bar * s_.beats);
        endTick_ = quarters * midi::kTicksPerQuarter;
        // The tempo that makes the bars last exactly the song's stored length.
        const auto us = static_cast<uint32_t>(std::lround(s_.seconds * 1e6 / quarters));
        tracks_[0].tempo(0, us);
        const double quietAt = s_.seconds - s_.restartEarly - kQuietMargin - kRingOut;
        quietFrom_ = static_cast<uint32_t>(quietAt * 1e6 / us * midi::kTicksPerQuarter);
        tracks_[0].timeSignature(0, s_.beats, 2);

        SongScore score{s_.file, s_.seconds, s_.beats, endTick_, articulate(), {}};
        for (const ScoreNote& n : score.notes)
            tracks_[size_t(n.track)].note(n.tick, n.sounding, n.channel, n.key, n.velocity);
        for (const midi::Track& t : tracks_)
            if (t.lastTick() > endTick_) fail(std::string(s_.file) + ": a note outlasts the song");
        score.midi = midi::file(tracks_, endTick_);
        return score;
    }

private:
    struct Written {
        int track;
        uint32_t tick, written;
        int key, velocity;
    };

    // ---- Pitch ----

    int degreePitch(int d) const {
        const int oct = d >= 0 ? d / 7 : -((-d + 6) / 7);
        return s_.scale[d - oct * 7] + 12 * oct;
    }

    // Semitones above the tonic of the chord's tones, root first.
    std::vector<int> chordTones(const Chord& c) const {
        const int root = degreePitch(c.root);
        std::vector<int> t = {root, c.third ? root + c.third : degreePitch(c.root + 2),
                              degreePitch(c.root + 4)};
        if (c.seventh) t.push_back(degreePitch(c.root + 6));
        return t;
    }

    static const Chord& chordAt(const std::vector<Chord>& chords, int unit) {
        for (const Chord& c : chords)
            if (unit >= c.at && unit < c.at + c.len) return c;
        return chords.back();
    }

    // A melody note's key; a note on the chord's third follows a forced third.
    int melodyKey(const Note& n, const Chord& c) const {
        int p = degreePitch(n.degree) + n.accidental;
        if (c.root >= 0 && c.third && n.accidental == 0) {
            const int diatonic = ((degreePitch(c.root + 2) % 12) + 12) % 12;
            const int forced = ((degreePitch(c.root) + c.third) % 12 + 12) % 12;
            if ((p % 12 + 12) % 12 == diatonic) p += ((forced - diatonic + 18) % 12) - 6;
        }
        return tonic_ + p;
    }

    static int placeIn(int semis, int low) {  // the key of that pitch class at or above low
        int k = ((semis % 12) + 12) % 12;
        while (k < low) k += 12;
        return k;
    }

    // ---- Time ----

    // Where a sixteenth of the score falls: swung songs let the off-beat
    // eighths lag.
    uint32_t place(int bar, int unit) const {
        const uint32_t t = static_cast<uint32_t>((bar * barUnits_ + unit) * kUnit);
        return t % (2 * 2 * kUnit) == uint32_t(2 * kUnit) ? t + uint32_t(s_.style.swing) : t;
    }

    // The player's timing: the melody breathes slowly ahead and behind, the
    // others sit a touch looser or tighter; never before the song starts.
    uint32_t played(int track, uint32_t t) const {
        const double bars = double(t) / (barUnits_ * kUnit);
        int off = jitter(t, uint32_t(track), 2);
        if (track == kLead1 || track == kLead2)
            off += int(std::lround(5 * std::sin(bars * 2.3) + 2 * std::sin(bars * 7.1 + 1.0)));
        else if (track == kCounter || track == kHarmony || track == kAccomp)
            off += int(std::lround(2 * std::sin(bars * 3.1 + track)));
        return t == 0 ? 0 : uint32_t(std::max<int64_t>(1, int64_t(t) + off));
    }

    void note(int track, int bar, int unit, int len, int key, int velocity) {
        const uint32_t from = place(bar, unit), to = place(bar, unit + len);
        notes_.push_back({track, played(track, from), to - from, key, std::clamp(velocity, 1, 127)});
    }

    // ---- Dynamics ----

    // Loudness by the phrase (four bars rising to a peak past their middle and
    // falling back), the metre and the line's contour, with a little life.
    int dynamics(int sectionBar, int unit, int base, int key = -1, int meanKey = -1) const {
        const double p = ((sectionBar % 4) * barUnits_ + unit) / (4.0 * barUnits_);
        const double arc = 12.0 * std::sin(M_PI * std::pow(p, 0.8)) - 5.0;
        const int metric = unit % barUnits_ == 0 ? 6 : unit % 4 == 0 ? 2 : unit % 2 == 0 ? -1 : -3;
        const double contour = key >= 0 ? std::clamp((key - meanKey) * 0.6, -5.0, 5.0) : 0.0;
        return base + softer_ + int(std::lround(arc + contour)) + metric +
               jitter(uint32_t(sectionBar * 97 + unit), uint32_t(base + key), 2);
    }

    // Expression rising from `from` to a peak and easing off by `to`.
    void swell(int track, uint32_t from, uint32_t to, int start, int peak, int end, double peakAt = 0.55) {
        const int ch = kChannel[track];
        int last = -1;
        for (uint32_t t = from; t < to; t += 2 * kUnit) {  // an eighth apart: smooth enough, and few events
            const double x = double(t - from) / double(to - from);
            const double shape = x < peakAt ? 0.5 - 0.5 * std::cos(M_PI * x / peakAt)
                                            : 0.5 + 0.5 * std::cos(M_PI * (x - peakAt) / (1 - peakAt));
            const int v = std::clamp(int(std::lround((x < peakAt ? start : end) +
                                                     (peak - (x < peakAt ? start : end)) * shape)),
                                     1, 127);
            if (v != last) tracks_[size_t(track)].control(t, ch, 11, v);
            last = v;
        }
    }

    // ---- Articulation ----

    // How long each note sounds: held instruments legato to the next note
    // (never past the next note of the same key), plucked and struck ones
    // about half their value, drums a short hit. The score ends at the quiet
    // point: notes there are left out, notes across it shortened, and what
    // would be left shorter than a sixteenth is left out too.
    std::vector<ScoreNote> articulate() const {
        std::vector<Written> sorted;
        for (Written w : notes_) {
            if (w.tick >= quietFrom_) continue;
            w.written = std::min(w.written, quietFrom_ - w.tick);
            if (w.written >= uint32_t(kUnit)) sorted.push_back(w);
        }
        std::stable_sort(sorted.begin(), sorted.end(), [](const Written& a, const Written& b) {
            return a.track != b.track ? a.track < b.track : a.tick < b.tick;
        });
        std::vector<ScoreNote> out;
        for (size_t i = 0; i < sorted.size(); ++i) {
            const Written& w = sorted[i];
            const int program = program_[w.track];
            uint32_t sounding;
            if (w.track == kDrums) {
                sounding = kUnit / 2;
            } else if (heldInstrument(program)) {
                sounding = w.written + 10;  // a hair of overlap binds the line
                for (size_t j = i + 1; j < sorted.size() && sorted[j].track == w.track; ++j)
                    if (sorted[j].key == w.key && sorted[j].tick > w.tick) {
                        sounding = std::min(sounding, sorted[j].tick - w.tick - 1);
                        break;
                    }
            } else {
                sounding = std::max<uint32_t>(w.written / 2, 40);
            }
            sounding = std::min(sounding, quietFrom_ > w.tick ? quietFrom_ - w.tick : sounding);
            sounding = std::min(sounding, endTick_ - w.tick);
            out.push_back({w.track, kChannel[w.track], w.track == kDrums ? 0 : program, w.tick, w.written,
                           sounding, w.key, w.velocity});
        }
        std::stable_sort(out.begin(), out.end(), [](const ScoreNote& a, const ScoreNote& b) { return a.tick < b.tick; });
        return out;
    }

    // ---- Sections ----

    int section(const Section& sec, int bar, bool first) {
        softer_ = sec.bass == 1 ? -10 : sec.drums == 2 ? 3 : 0;
        tonic_ = s_.tonic + (sec.kind == Kind::D ? s_.dShift : 0);
        std::vector<Chord> chords;
        std::vector<Note> notes;
        switch (sec.kind) {
        case Kind::Intro: chords = parseChords(s_.intro, barUnits_); break;
        case Kind::A:
            chords = parseChords(s_.aChords, barUnits_);
            notes = parseMelody(s_.aMelody, barUnits_);
            break;
        case Kind::B:
            chords = parseChords(s_.bChords, barUnits_);
            notes = parseMelody(s_.bMelody, barUnits_);
            break;
        case Kind::C: sequenceOfA(chords, notes); break;
        case Kind::D:
            chords = parseChords(s_.dChords, barUnits_);
            notes = parseMelody(s_.dMelody, barUnits_);
            break;
        case Kind::End:
            chords = parseChords(s_.endChords, barUnits_);
            notes = parseMelody(s_.endMelody, barUnits_);
            break;
        }
        const int bars = (chords.back().at + chords.back().len) / barUnits_;
        melody(sec, bar, chords, varied(notes, sec.variation, barUnits_));
        if (sec.counter == kArp) arpeggio(sec, bar, chords);
        if (sec.counter == kThirds) thirds(sec, bar, chords, notes);
        harmony(sec, bar, chords);
        if (sec.bass) bass(bar, chords, sec.bass == 2 ? s_.style.bassMain : s_.style.bassLight);
        if (sec.drums) drums(sec, bar, bars, first);
        return bars;
    }

    // C: A's opening two-bar motif moved onto each new chord, then A's close.
    void sequenceOfA(std::vector<Chord>& chords, std::vector<Note>& notes) const {
        const auto aChords = parseChords(s_.aChords, barUnits_);
        const auto aNotes = parseMelody(s_.aMelody, barUnits_);
        const auto cChords = parseChords(s_.cChords, barUnits_);
        const int bars = barCount(s_.cChords);
        for (int b = 0; b < bars; ++b) {
            const Chord& from = chordAt(aChords, (b % 2) * barUnits_);
            Chord to = chordAt(cChords, b * barUnits_);
            int shift = to.root - from.root;
            if (shift > 3) shift -= 7;
            if (shift < -3) shift += 7;
            for (const Note& n : aNotes) {
                if (n.at / barUnits_ != b % 2) continue;
                Note m = n;
                m.at = n.at + (b - b % 2) * barUnits_;
                m.degree += shift;
                notes.push_back(m);
            }
        }
        for (const Chord& c : cChords) chords.push_back(c);
        const int closeFrom = 6 * barUnits_;
        for (const Chord& c : aChords)
            if (c.at >= closeFrom) {
                Chord m = c;
                m.at = c.at - closeFrom + bars * barUnits_;
                chords.push_back(m);
            }
        for (const Note& n : aNotes)
            if (n.at >= closeFrom) {
                Note m = n;
                m.at = n.at - closeFrom + bars * barUnits_;
                notes.push_back(m);
            }
    }

    void melody(const Section& sec, int bar, const std::vector<Chord>& chords, const std::vector<Note>& notes) {
        if (sec.lead == kNoLead) return;
        // The second voice doubles an octave below where the whole phrase
        // allows, else in unison.
        int lowest = 127, sum = 0, count = 0;
        for (const Note& n : notes)
            if (!n.rest) {
                const int k = melodyKey(n, chordAt(chords, n.at)) + 12 * sec.octave;
                lowest = std::min(lowest, k);
                sum += k;
                ++count;
            }
        if (!count) return;
        const int mean = sum / count;
        const int doubling = lowest - 12 >= 57 ? -12 : 0;
        for (const Note& n : notes) {
            if (n.rest) continue;
            const int key = melodyKey(n, chordAt(chords, n.at)) + 12 * sec.octave;
            const int vel = dynamics(n.at / barUnits_, n.at % barUnits_, 84, key, mean);
            if (sec.lead == kFirst || sec.lead == kBoth) note(kLead1, bar, n.at, n.len, key, vel);
            if (sec.lead == kSecond) note(kLead2, bar, n.at, n.len, key, vel);
            if (sec.lead == kBoth) note(kLead2, bar, n.at, n.len, key + doubling, vel - 16);
        }
        // Each phrase of the lead swells towards its peak.
        const int bars = (chords.back().at + chords.back().len) / barUnits_;
        std::vector<int> leads;
        if (sec.lead != kSecond) leads.push_back(kLead1);
        if (sec.lead != kFirst) leads.push_back(kLead2);
        for (int p = 0; p < bars; p += 4)
            for (int t : leads) swell(t, place(bar + p, 0), place(bar + std::min(p + 4, bars), 0), 88, 116, 94);
    }

    // The melody doubled below: the next chord tone down on the beats, a
    // third down in between.
    void thirds(const Section& sec, int bar, const std::vector<Chord>& chords, const std::vector<Note>& notes) {
        for (const Note& n : notes) {
            if (n.rest) continue;
            const Chord& c = chordAt(chords, n.at);
            if (c.root < 0) continue;
            const int top = melodyKey(n, c) + 12 * sec.octave;
            Note lower = n;
            lower.degree -= 2;
            int key = melodyKey(lower, c) + 12 * sec.octave;
            if (n.at % 4 == 0) {
                int best = -1;
                for (int t : chordTones(c))
                    for (int k = placeIn(tonic_ + t, top - 9); k <= top - 3; k += 12) best = std::max(best, k);
                if (best > 0) key = best;
            }
            while (key > 84) key -= 12;
            note(kCounter, bar, n.at, n.len, key, dynamics(n.at / barUnits_, n.at % barUnits_, 66));
        }
    }

    // Broken chords; later hearings turn every other bar's figure round.
    void arpeggio(const Section& sec, int bar, const std::vector<Chord>& chords) {
        const int bars = (chords.back().at + chords.back().len) / barUnits_;
        const auto figure = words(s_.style.arp);
        for (int b = 0; b < bars; ++b) {
            std::vector<std::string> steps = figure;
            if (sec.variation > 0 && b % 2 == 1) std::reverse(steps.begin(), steps.end());
            int at = 0;
            for (const std::string& f : steps) {
                const int len = std::atoi(f.c_str() + f.find(':') + 1);
                const int unit = b * barUnits_ + at;
                at += len;
                const Chord& c = chordAt(chords, unit);
                if (f[0] == 'r' || c.root < 0) continue;
                std::vector<int> keys;
                for (int t : chordTones(c)) keys.push_back(placeIn(tonic_ + t, s_.arpLow));
                std::sort(keys.begin(), keys.end());
                const int idx = f[0] - '0';
                const int n = static_cast<int>(keys.size());
                const int key = keys[size_t(idx % n)] + 12 * (idx / n);
                note(kCounter, bar, unit, len, key, dynamics(b, unit % barUnits_, 64));
            }
            if (at != barUnits_) fail(std::string(s_.file) + ": counter figure length");
        }
    }

    // Close chords whose voices move as little as they can from the last.
    std::vector<int> voice(const Chord& c) {
        std::vector<int> best;
        int bestCost = 1 << 30;
        for (int low = 50; low <= 61; ++low) {
            std::vector<int> keys;
            for (int t : chordTones(c)) keys.push_back(placeIn(tonic_ + t, low));
            std::sort(keys.begin(), keys.end());
            int cost = 0;
            for (size_t i = 0; i < keys.size(); ++i)
                cost += std::abs(keys[i] - (i < lastPad_.size() ? lastPad_[i] : 57 + 4 * int(i)));
            if (cost < bestCost) bestCost = cost, best = keys;
        }
        lastPad_ = best;
        return best;
    }

    // Held chords, each swelling and easing; songs with an accompaniment
    // add its stabs, and hold chords only where the section is full.
    void harmony(const Section& sec, int bar, const std::vector<Chord>& chords) {
        const std::string comp = s_.style.comp;
        const bool hold = comp.empty() || sec.bass == 2;
        for (size_t ci = 0; ci < chords.size(); ++ci) {
            const Chord& c = chords[ci];
            if (c.root < 0) continue;
            const std::vector<int> keys = voice(c);
            const int sectionBar = c.at / barUnits_;
            // The chord before the closing silence dies away.
            const bool last = ci + 1 < chords.size() && chords[ci + 1].root < 0;
            if (hold) {
                const int vel = dynamics(sectionBar, c.at % barUnits_, last ? 46 : 54);
                for (size_t i = 0; i < keys.size(); ++i)
                    note(kHarmony, bar, c.at, c.len, keys[i], vel + (i + 1 == keys.size() ? 4 : -1));
                const int lift = softer_ < 0 ? -10 : 0;
                swell(kHarmony, place(bar, c.at), place(bar, c.at + c.len), 80 + lift, 106 + lift, 90 + lift, 0.45);
            }
            if (comp.empty()) continue;
            for (int b = c.at; b < c.at + c.len; b += barUnits_) {
                int at = 0;
                for (const std::string& f : words(comp)) {
                    const int len = std::atoi(f.c_str() + 2);
                    if (f[0] == 'C' && b + at < c.at + c.len)
                        for (int k : keys) note(kAccomp, bar, b + at, len, k + 12, dynamics(b / barUnits_, at, 58));
                    at += len;
                }
            }
        }
    }

    void bass(int bar, const std::vector<Chord>& chords, const char* pattern) {
        const int bars = (chords.back().at + chords.back().len) / barUnits_;
        const int low = 40;
        for (int b = 0; b < bars; ++b) {
            int at = 0;
            for (const std::string& f : words(pattern)) {
                const int len = std::atoi(f.c_str() + 2);
                const int unit = b * barUnits_ + at;
                at += len;
                const Chord& c = chordAt(chords, unit);
                if (f[0] == 'r' || c.root < 0) continue;
                const auto tones = chordTones(c);
                const int root = placeIn(tonic_ + tones[0], low);
                int key = root;
                switch (f[0]) {
                case 'F': key = root + (tones[2] - tones[0]); break;
                case 'T': key = root + (tones[1] - tones[0]); break;
                case 'O': key = root + 12; break;
                case 'A': {
                    // A half step below the next root, off the beat.
                    const Chord& next = chordAt(chords, b * barUnits_ + barUnits_);
                    if (next.root < 0 || b + 1 >= bars) key = root + (tones[2] - tones[0]);
                    else key = placeIn(tonic_ + degreePitch(next.root), low) - 1;
                    break;
                }
                default: break;
                }
                note(kBass, bar, unit, len, key, dynamics(b, unit % barUnits_, 76));
            }
        }
    }

    void drums(const Section& sec, int bar, int bars, bool first) {
        const auto& lines = sec.drums == 2 ? s_.style.full : s_.style.light;
        auto play = [&](const DrumLine& l, int b) {
            if ((bar + b) % l.every != 0) return;
            for (int i = 0; i < barUnits_ && l.steps[i]; ++i) {
                const char c = l.steps[i];
                if (c == '.') continue;
                const int base = c == 'X' ? 84 : c == 'x' ? 64 : 44;
                note(kDrums, bar + b, i, 1, l.key, dynamics(b, i, base) - 3);
            }
        };
        for (int b = 0; b < bars; ++b) {
            const bool fill = b == bars - 1;
            for (const DrumLine& l : lines)
                if (!fill || l.key == 36) play(l, b);
            if (fill)
                for (const DrumLine& l : s_.style.fill) play(l, b);
        }
        if (sec.drums == 2 && !first) note(kDrums, bar, 0, 2, 49, 76 + softer_);
    }

    const SongSpec& s_;
    const int barUnits_;
    int tonic_;
    std::vector<midi::Track> tracks_;
    int program_[kTrackCount] = {};
    std::vector<Written> notes_;
    std::vector<int> lastPad_;
    int softer_ = 0;
    uint32_t endTick_ = 0;
    uint32_t quietFrom_ = UINT32_MAX;
};

std::vector<SongSpec> songs() {
    using K = Kind;
    std::vector<SongSpec> list;

    // M01, the menu: D major, a stately minuet for flute and oboe over harp and
    // strings; its D turns to B minor.
    list.push_back(SongSpec{
        "M01.mid", 111, kMenuRestartEarly, 3, 74, kMajor, {73, 68, 46, 48, 43, 0}, 62, -2.4, {0, 0, 0, -6, 0, 0, 0},
        "1 | 4 | 1 | 5",
        "1 | 5 | 6 | 3 | 4 | 1 | 2 | 5",
        "1:4 3:4 5:4 | 4:6 3:2 2:4 | 3:4 1:4 6,:4 | 5,:8 7,:4 | 6,:4 1:4 4:4 | 5:6 4:2 3:4 |"
        " 6,:4 2:4 4:4 | 3:4 2:8",
        "4 | 5 | 3 | 6 | 2 | 5 | 1 | 1",
        "6:4 1':4 6:4 | 5:4 2':4 7:4 | 7:6 6:2 5:4 | 3:4 6:8 | 4:4 6:4 2':4 | 2':6 1':2 7:4 |"
        " 5:4 3:4 2:4 | 1:12",
        "1 | 1 | 1 | 1 | 1 | 1",
        "6 | 2 | 5 | 1 | 4 | 7 | 3M | 57",
        "6:8 5:2 6:2 | 2':6 1':2 7:4 | 1':4 7:4 5:4 | 5:6 4:2 3:4 | 4:4 6:4 1':4 | 2':6 1':2 7:4 |"
        " 7:4 #5:4 3:4 | 5:4 4:4 2:4",
        0,
        "4 | 5 | 1 | r",
        "6,:4 1:4 4:4 | 3:6 2:6 | 1:12 | r:12",
        Style{"0:2 1:2 2:2 3:2 2:2 1:2", "R:8 F:4", "R:12", "", {}, {}, {}},
        {{K::Intro, kNoLead, 0, kArp, 1, 0},
         {K::A, kFirst, 0, kArp, 2, 0},
         {K::B, kFirst, 0, kArp, 2, 0},
         {K::A, kSecond, 0, kThirds, 2, 0, 1},
         {K::D, kBoth, 0, kArp, 2, 0},
         {K::A, kFirst, 0, kArp, 2, 0, 2},
         {K::End, kFirst, 0, kArp, 2, 0}},
    });

    // M02: G major, a jaunty, lightly swung walk for clarinet and vibraphone
    // over marimba; its D sings in E minor.
    list.push_back(SongSpec{
        "M02.mid", 180, kRestartEarly, 4, 67, kMajor, {71, 11, 12, 49, 32, 0}, 60, -0.5, {0, -2, 0, 4, 0, -4, -3},
        "1 | 6 | 4 | 5",
        "1 | 6 | 2 | 5 | 1 | 3 | 4 | 5",
        "1:2 3:2 5:4 3:2 5:2 1':4 | 7:2 6:2 6:2 5:2 3:4 r:4 | 2:2 4:2 6:4 4:2 6:2 2':4 |"
        " 1':2 7:2 5:4 r:8 | 1:2 3:2 5:4 3:2 5:2 1':4 | 2':2 1':2 7:4 5:4 r:4 |"
        " 6:2 5:2 6:2 1':2 6:4 1':4 | 7:4 6:4 5:8",
        "4 | 5 | 3 | 6 | 4 | 5 | 3 6 | 2 5",
        "1':6 7:2 6:8 | 5:6 6:2 7:8 | 3':4 2':4 7:8 | 6:4 1':4 3':8 | 1':6 6:2 4:8 |"
        " 5:4 7:4 2':8 | 7:4 5:4 6:4 3:4 | 2:4 4:4 5:4 7,:4",
        "4 | 2 | 5 | 3 | 6 | 2",
        "6 | 4 | 1 | 5 | 6 | 4 | 2 | 5",
        "3':8 2':4 1':4 | 6:8 1':4 6:4 | 5:12 3:4 | 2':8 1':4 7:4 | 3':6 4':2 3':4 2':4 |"
        " 1':8 6:4 4:4 | 6:6 5:2 4:4 6:4 | 5:8 7,:4 2:4",
        0,
        "4 | 5 | 1 | r",
        "6:4 1':4 6:4 4:4 | 5:4 7:4 2':8 | 1':12 r:4 | r:16",
        Style{"0:2 2:2 1:2 2:2 3:2 2:2 1:2 2:2", "R:4 T:4 F:4 F:2 A:2", "R:8 F:8", "",
              {{36, "X.......X......."}, {42, "..x...x...x...x."}},
              {{36, "X.....x.X......."}, {38, "....X.......X..."}, {42, "x.o.x.o.x.o.x.o."}},
              {{38, "........X.x.XxXX"}, {42, "x.x.x.x........."}},
              40},
        {{K::Intro, kNoLead, 0, kArp, 1, 1},
         {K::A, kFirst, 0, kNoCounter, 2, 1},
         {K::B, kFirst, 0, kArp, 2, 2},
         {K::A, kSecond, 0, kThirds, 2, 2, 1},
         {K::C, kFirst, 0, kArp, 2, 2},
         {K::D, kFirst, 0, kThirds, 1, 1},
         {K::D, kBoth, 0, kArp, 2, 2, 1},
         {K::B, kSecond, 0, kThirds, 2, 2, 1},
         {K::A, kFirst, 0, kArp, 2, 2, 2},
         {K::C, kBoth, 0, kArp, 2, 2, 1},
         {K::B, kFirst, 0, kArp, 2, 2, 2},
         {K::End, kFirst, 0, kArp, 2, 2}},
    });

    // M03: E minor, a driving chase for trumpet and piccolo over pizzicato and
    // choir; its D turns bright in G major.
    list.push_back(SongSpec{
        "M03.mid", 167, kRestartEarly, 4, 64, kMinor, {56, 72, 45, 52, 33, 0}, 59, -0.8, {0, 0, 0, 3, 0, -1, -1},
        "1 | 6 | 4 | 5M",
        "1 | 6 | 3 | 7 | 1 | 6 | 4 | 5M",
        "1:2 5,:2 1:2 3:2 5:4 3:2 1:2 | 6:4 5:2 3:2 1:4 3:4 | 3:2 5:2 7:2 1':2 7:4 5:4 |"
        " 7:6 6:2 4:8 | 1:2 5,:2 1:2 3:2 5:4 1':4 | 1':2 7:2 6:2 5:2 6:4 3:4 |"
        " 4:2 6:2 1':4 6:2 4:2 1:4 | 7,:4 2:4 5,:8",
        "6 | 7 | 3 | 1 | 6 | 7 | 3 | 5M",
        "3':6 2':2 1':8 | 2':8 1':4 7:4 | 7:4 5:4 3:4 5:4 | 1':12 r:4 | 3':6 2':2 3':4 1':4 |"
        " 2':6 1':2 2':4 4':4 | 5':4 3':4 7:4 5:4 | 2':4 7:4 5:8",
        "3 | 7 | 6 | 3 | 4 | 6",
        "3 | 6 | 4 | 7 | 3 | 6 | 2 | 5M",
        "3':8 5:4 7:4 | 1':6 7:2 6:8 | 6:4 1':4 4:8 | 2':8 7:4 4:4 | 5:4 7:4 3':4 2':4 |"
        " 1':8 3':8 | 6:4 4:4 2:4 4:4 | 5:8 #7,:4 2:4",
        0,
        "6 | 5M | 1 | r",
        "1':4 6:4 3:4 6:4 | 7:8 5:8 | 1:12 r:4 | r:16",
        Style{"0:1 2:1 1:1 2:1 0:1 2:1 1:1 2:1 0:1 2:1 1:1 2:1 3:1 2:1 1:1 2:1", "R:2 R:2 O:2 R:2 R:2 R:2 O:2 F:2",
              "R:4 R:4 R:4 F:4", "",
              {{36, "X.......X......."}, {42, "x.x.x.x.x.x.x.x."}},
              {{36, "X..x..X...X..x.."}, {38, "....X.......X..."}, {42, "xoxoxoxoxoxoxoxo"}},
              {{38, "..........x.XXXX"}, {45, "........X.X....."}}},
        {{K::Intro, kNoLead, 0, kArp, 1, 1},
         {K::A, kFirst, 0, kArp, 2, 2},
         {K::A, kSecond, 1, kThirds, 2, 2, 1},
         {K::B, kFirst, 0, kArp, 2, 2},
         {K::C, kSecond, 1, kArp, 2, 2},
         {K::D, kFirst, 0, kThirds, 1, 1},
         {K::D, kBoth, 0, kArp, 2, 2, 1},
         {K::B, kSecond, 0, kThirds, 2, 2, 1},
         {K::A, kBoth, 0, kArp, 2, 2, 2},
         {K::C, kFirst, 0, kArp, 2, 2, 1},
         {K::B, kFirst, 0, kArp, 2, 2, 2},
         {K::End, kFirst, 0, kArp, 2, 2}},
    });

    // M04: F major, a carousel waltz for calliope and music box over tuba,
    // pizzicato and strings; its D is a trio in B flat.
    list.push_back(SongSpec{
        "M04.mid", 164, kRestartEarly, 3, 77, kMajor, {82, 10, 8, 48, 58, 45}, 60, -1.6, {-3, -5, 0, -4, -4, 2, -2},
        "1 | 4 | 1 | 5",
        "1 | 6 | 2 | 5 | 1 | 4 | 5 | 1",
        "1:6 3:2 5:4 | 6:6 5:2 3:4 | 4:4 2:4 6,:4 | 5,:8 7,:4 | 1:6 3:2 5:4 | 1':6 6:2 4:4 |"
        " 5:4 2:4 7,:4 | 1:8 r:4",
        "4 | 1 | 2 | 5 | 4 | 1 | 2 | 5",
        "4:4 6:4 1':4 | 1':6 6:2 5:4 | 6:4 4:4 2:4 | 3:8 2:4 | 6:4 1':4 4':4 | 3':6 2':2 1':4 |"
        " 6:4 4:4 2:4 | 5,:8 7,:4",
        "6 | 3 | 4 | 1 | 2 | 6",
        "1 | 5 | 57 | 1 | 4 | 1 | 57 | 1",
        "3:8 2:2 1:2 | 2:4 7,:4 5,:4 | 4:8 2:4 | 3:12 | 6:6 5:2 4:4 | 5:4 3:4 1:4 | 2:6 3:2 4:4 |"
        " 3:8 r:4",
        5,
        "4 | 5 | 1 | r",
        "6:4 4:4 1:4 | 5:6 2:6 | 1:12 | r:12",
        Style{"r:4 2:2 1:2 3:2 2:2", "R:4 r:4 r:4", "R:4 r:4 F:4", "r:4 C:4 C:4",
              {{36, "X..........."}, {81, "X...........", 4}},
              {{36, "X..........."}, {54, "....x...x..."}, {81, "X...........", 4}},
              {{38, "........x.XX"}, {54, "....x......."}}},
        {{K::Intro, kNoLead, 0, kNoCounter, 2, 1},
         {K::A, kFirst, 0, kNoCounter, 2, 1},
         {K::A, kSecond, 0, kArp, 2, 2, 1},
         {K::B, kFirst, 0, kArp, 2, 2},
         {K::B, kSecond, -1, kThirds, 2, 2, 1},
         {K::C, kFirst, 0, kArp, 2, 2},
         {K::D, kSecond, -1, kNoCounter, 1, 1},
         {K::D, kBoth, 0, kArp, 2, 2, 1},
         {K::A, kFirst, 0, kArp, 2, 2, 2},
         {K::B, kFirst, 0, kThirds, 2, 2, 2},
         {K::C, kSecond, 0, kArp, 2, 2, 1},
         {K::A, kBoth, 0, kArp, 2, 2, 3},
         {K::End, kFirst, 0, kArp, 2, 2}},
    });

    // M05: D minor, an adventure for harpsichord and violin over guitar and
    // warm pads; its D opens into F major, and the guitar has a verse alone.
    list.push_back(SongSpec{
        "M05.mid", 185, kRestartEarly, 4, 74, kMinor, {6, 40, 24, 89, 32, 0}, 57, 0.7, {0, 0, 0, 3, 0, -5, -4},
        "1 | 7 | 6 | 5M",
        "1 | 7 | 6 | 5M | 1 | 7 | 6 5M | 1",
        "5,:4 1:2 2:2 3:4 1:4 | 7,:4 2:2 3:2 4:8 | 3:4 1:4 6,:4 1:4 | 2:6 7,:2 5,:8 |"
        " 5,:4 1:2 2:2 3:4 5:4 | 4:4 3:2 4:2 2:4 7,:4 | 1:4 3:4 7,:4 2:4 | 1:8 r:8",
        "6 | 3 | 7 | 4 | 6 | 3 | 4 | 5M",
        "6:8 3:4 1:4 | 3:6 4:2 5:8 | 7:4 6:4 7:4 2':4 | 1':12 r:4 | 1':6 7:2 6:8 |"
        " 5:6 6:2 5:4 3:4 | 4:4 6:4 1':4 6:4 | 7:8 5:8",
        "4 | 3 | 6 | 7 | 4 | 7",
        "3 | 7 | 6 | 3 | 4 | 1 | 2 | 5M",
        "3':8 1':4 7:4 | 7:12 2':4 | 1':8 6:4 3':4 | 3':8 5:8 | 4':8 3':4 1':4 | 3':6 2':2 1':8 |"
        " 6:4 4:4 2:4 4:4 | 5:8 #7,:4 2:4",
        0,
        "6 | 5M | 1 | r",
        "3:4 1:4 6,:4 1:4 | 2:8 7,:8 | 1:12 r:4 | r:16",
        Style{"0:2 1:2 2:2 1:2 3:2 1:2 2:2 1:2", "R:3 R:3 F:2 O:2 R:2 F:4", "R:8 F:8", "",
              {{36, "X.........X....."}, {54, "....x.......x..."}},
              {{36, "X.....x...X....."}, {38, "....X.......X..."}, {54, "..x...x...x...x."}},
              {{50, "........X......."}, {47, "..........X.X..."}, {45, ".............XXX"}}},
        {{K::Intro, kNoLead, 0, kArp, 1, 1},
         {K::A, kFirst, 0, kArp, 2, 1},
         {K::B, kFirst, 0, kArp, 2, 2},
         {K::A, kSecond, -1, kThirds, 2, 2, 1},
         {K::C, kFirst, 0, kArp, 2, 2},
         {K::D, kSecond, -1, kArp, 1, 1},
         {K::D, kBoth, 0, kArp, 2, 2, 1},
         {K::A, kNoLead, 0, kArp, 1, 1},
         {K::A, kBoth, 0, kArp, 2, 2, 2},
         {K::C, kSecond, -1, kThirds, 2, 2, 1},
         {K::B, kFirst, 0, kArp, 2, 2, 1},
         {K::B, kBoth, 0, kThirds, 2, 2, 2},
         {K::End, kFirst, 0, kArp, 2, 2}},
    });
    return list;
}

}  // namespace

std::vector<SongScore> talvoSongScores() {
    std::vector<SongScore> out;
    for (const SongSpec& s : songs()) out.push_back(Arranger(s).build());
    return out;
}

void makeTalvoSongs(Output& out) {
    for (const SongScore& s : talvoSongScores()) out.saveFile(QString::fromStdString(s.file), s.midi);
}

}  // namespace assetgen

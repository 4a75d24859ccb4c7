// The five songs: hand-written motifs and chord progressions, arranged
// procedurally into sections (intro, A, B, a C that sequences A's opening
// motif, ending) with a melody, a counter-melody, a pad, a bass and drums.
// Each song lasts exactly its stored length: the tempo is chosen so its bars
// fill that many seconds, and the last bar leads back to the first.
#include "assetgen/assetgen.h"
#include "assetgen/midi.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace assetgen {

namespace {

constexpr int kUnit = midi::kTicksPerQuarter / 4;  // notes are written in sixteenths

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

enum Channel { kLead1 = 0, kLead2 = 1, kCounter = 2, kPad = 3, kBass = 4, kDrums = 9 };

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

// ---- Songs ----

struct DrumLine {
    int key;
    const char* steps;  // one char a sixteenth: X loud, x medium, o soft, . none
};

struct Style {
    const char* arp;        // counter-melody figure: chord-tone indices with lengths
    const char* bassMain;   // R root, F fifth, T third, O octave, A approach to the next root
    const char* bassLight;
    const char* comp;       // pad stabs (C) and rests; empty: held chords
    std::vector<DrumLine> light, full, fill;
};

enum class Kind { Intro, A, B, C, End };
enum Lead { kNoLead = -1, kFirst = 0, kSecond = 1, kBoth = 2 };
enum Counter { kNoCounter, kArp, kThirds };

struct Section {
    Kind kind;
    Lead lead;
    int octave;  // of the melody
    Counter counter;
    int bass;   // 0 none, 1 light, 2 main
    int drums;  // 0 none, 1 light, 2 full
};

struct SongSpec {
    const char* file;
    double seconds;
    int beats;  // quarters a bar
    int tonic;  // MIDI key of degree 1 in the melody's register
    const int* scale;
    int programs[5];  // lead 1, lead 2, counter, pad, bass
    int arpLow;       // lowest key of the counter figure
    const char* intro;
    const char* aChords;
    const char* aMelody;
    const char* bChords;
    const char* bMelody;
    const char* cChords;  // six bars; C sequences A's first two bars over them, then A's last two
    const char* endChords;
    const char* endMelody;
    Style style;
    std::vector<Section> plan;
};

class Arranger {
public:
    explicit Arranger(const SongSpec& s) : s_(s), barUnits_(s.beats * 4) {
        tracks_.resize(7);
        static const char* names[7] = {"Conductor", "Melody", "Second melody", "Counter-melody",
                                       "Harmony", "Bass", "Drums"};
        for (int i = 0; i < 7; ++i) tracks_[size_t(i)].name(names[i]);
        struct Setup {
            int channel, volume, pan, reverb;
        };
        const Setup setups[6] = {{kLead1, 110, 64, 50}, {kLead2, 100, 52, 50},
                                 {kCounter, 84, 84, 45}, {kPad, 72, 40, 70},
                                 {kBass, 104, 64, 25},   {kDrums, 88, 64, 35}};
        for (int i = 0; i < 6; ++i) {
            midi::Track& t = tracks_[size_t(i + 1)];
            const Setup& u = setups[i];
            if (u.channel != kDrums) t.program(0, u.channel, s.programs[i]);
            t.control(0, u.channel, 7, u.volume);
            t.control(0, u.channel, 10, u.pan);
            t.control(0, u.channel, 91, u.reverb);
        }
    }

    QByteArray build() {
        int bar = 0;
        for (size_t i = 0; i < s_.plan.size(); ++i) bar += section(s_.plan[i], bar, i == 0);
        const uint32_t quarters = static_cast<uint32_t>(bar * s_.beats);
        const uint32_t endTick = quarters * midi::kTicksPerQuarter;
        // The tempo that makes the bars last exactly the song's stored length.
        const auto us = static_cast<uint32_t>(std::lround(s_.seconds * 1e6 / quarters));
        tracks_[0].tempo(0, us);
        tracks_[0].timeSignature(0, s_.beats, 2);
        for (const midi::Track& t : tracks_)
            if (t.lastTick() > endTick) fail(std::string(s_.file) + ": a note outlasts the song");
        return midi::file(tracks_, endTick);
    }

private:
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
        return s_.tonic + p;
    }

    static int placeIn(int semis, int low) {  // the key of that pitch class at or above low
        int k = ((semis % 12) + 12) % 12;
        while (k < low) k += 12;
        return k;
    }

    uint32_t tick(int bar, int unit) const {
        return static_cast<uint32_t>((bar * barUnits_ + unit) * kUnit);
    }

    // Stronger on the bar and the beats, with a little life in between;
    // the lighter sections are played softer.
    int accent(int unit, int base) const {
        const int strong = unit % barUnits_ == 0 ? 10 : unit % 4 == 0 ? 4 : 0;
        return base + strong + ((unit * 7) % 5) - 2 + softer_;
    }

    int section(const Section& sec, int bar, bool first) {
        softer_ = sec.bass == 1 ? -10 : 0;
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
        case Kind::End:
            chords = parseChords(s_.endChords, barUnits_);
            notes = parseMelody(s_.endMelody, barUnits_);
            break;
        }
        const int bars = (chords.back().at + chords.back().len) / barUnits_;
        melody(sec, bar, chords, notes);
        if (sec.counter == kArp) arpeggio(bar, chords);
        if (sec.counter == kThirds) thirds(sec, bar, chords, notes);
        pad(bar, chords);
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

    void melody(const Section& sec, int bar, const std::vector<Chord>& chords,
                const std::vector<Note>& notes) {
        if (sec.lead == kNoLead) return;
        // The second voice doubles an octave below where the whole phrase
        // allows, else in unison.
        int lowest = 127;
        for (const Note& n : notes)
            if (!n.rest) lowest = std::min(lowest, melodyKey(n, chordAt(chords, n.at)) + 12 * sec.octave);
        const int doubling = lowest - 12 >= 57 ? -12 : 0;
        for (const Note& n : notes) {
            if (n.rest) continue;
            const int key = melodyKey(n, chordAt(chords, n.at)) + 12 * sec.octave;
            const uint32_t len = static_cast<uint32_t>(n.len * kUnit * 0.9);
            const int vel = accent(n.at, 88);
            if (sec.lead == kFirst || sec.lead == kBoth) tracks_[1].note(tick(bar, n.at), len, kLead1, key, vel);
            if (sec.lead == kSecond) tracks_[2].note(tick(bar, n.at), len, kLead2, key, vel);
            if (sec.lead == kBoth) tracks_[2].note(tick(bar, n.at), len, kLead2, key + doubling, vel - 12);
        }
    }

    // The melody doubled below: the next chord tone down on the beats, a
    // third down in between.
    void thirds(const Section& sec, int bar, const std::vector<Chord>& chords,
                const std::vector<Note>& notes) {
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
                    for (int k = placeIn(s_.tonic + t, top - 9); k <= top - 3; k += 12) best = std::max(best, k);
                if (best > 0) key = best;
            }
            while (key > 84) key -= 12;
            tracks_[3].note(tick(bar, n.at), static_cast<uint32_t>(n.len * kUnit * 0.9), kCounter,
                            key, accent(n.at, 68));
        }
    }

    void arpeggio(int bar, const std::vector<Chord>& chords) {
        const int bars = (chords.back().at + chords.back().len) / barUnits_;
        const auto figure = words(s_.style.arp);
        for (int b = 0; b < bars; ++b) {
            int at = 0;
            for (const std::string& f : figure) {
                const int len = std::atoi(f.c_str() + f.find(':') + 1);
                const int unit = b * barUnits_ + at;
                at += len;
                const Chord& c = chordAt(chords, unit);
                if (f[0] == 'r' || c.root < 0) continue;
                std::vector<int> keys;
                for (int t : chordTones(c)) keys.push_back(placeIn(s_.tonic + t, s_.arpLow));
                std::sort(keys.begin(), keys.end());
                const int idx = f[0] - '0';
                const int n = static_cast<int>(keys.size());
                const int key = keys[size_t(idx % n)] + 12 * (idx / n);
                tracks_[3].note(tick(bar, unit), static_cast<uint32_t>(len * kUnit * 0.95), kCounter,
                                key, accent(unit, 66));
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
            for (int t : chordTones(c)) keys.push_back(placeIn(s_.tonic + t, low));
            std::sort(keys.begin(), keys.end());
            int cost = 0;
            for (size_t i = 0; i < keys.size(); ++i)
                cost += std::abs(keys[i] - (i < lastPad_.size() ? lastPad_[i] : 57 + 4 * int(i)));
            if (cost < bestCost) bestCost = cost, best = keys;
        }
        lastPad_ = best;
        return best;
    }

    void pad(int bar, const std::vector<Chord>& chords) {
        const std::string comp = s_.style.comp;
        for (const Chord& c : chords) {
            if (c.root < 0) continue;
            const std::vector<int> keys = voice(c);
            if (comp.empty()) {
                for (int k : keys) tracks_[4].note(tick(bar, c.at), uint32_t(c.len * kUnit - 24), kPad, k, 58);
                continue;
            }
            for (int b = c.at; b < c.at + c.len; b += barUnits_) {
                int at = 0;
                for (const std::string& f : words(comp)) {
                    const int len = std::atoi(f.c_str() + 2);
                    if (f[0] == 'C' && b + at < c.at + c.len)
                        for (int k : keys)
                            tracks_[4].note(tick(bar, b + at), uint32_t(len * kUnit * 0.7), kPad, k,
                                            accent(at, 56));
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
                const int root = placeIn(s_.tonic + tones[0], low);
                int key = root;
                switch (f[0]) {
                case 'F': key = root + (tones[2] - tones[0]); break;
                case 'T': key = root + (tones[1] - tones[0]); break;
                case 'O': key = root + 12; break;
                case 'A': {
                    const Chord& next = chordAt(chords, b * barUnits_ + barUnits_);
                    if (next.root < 0 || b + 1 >= bars) key = root + (tones[2] - tones[0]);
                    else key = placeIn(s_.tonic + degreePitch(next.root), low) - 1;
                    break;
                }
                default: break;
                }
                tracks_[5].note(tick(bar, unit), static_cast<uint32_t>(len * kUnit * 0.85), kBass, key,
                                accent(unit, 84));
            }
        }
    }

    void drums(const Section& sec, int bar, int bars, bool first) {
        const auto& lines = sec.drums == 2 ? s_.style.full : s_.style.light;
        auto play = [&](const DrumLine& l, int b) {
            for (int i = 0; i < barUnits_ && l.steps[i]; ++i) {
                const char c = l.steps[i];
                if (c == '.') continue;
                const int vel = (c == 'X' ? 100 : c == 'x' ? 72 : 48) + softer_;
                tracks_[6].note(tick(bar + b, i), kUnit / 2, kDrums, l.key, vel);
            }
        };
        for (int b = 0; b < bars; ++b) {
            const bool fill = b == bars - 1;
            for (const DrumLine& l : lines)
                if (!fill || l.key == 36) play(l, b);
            if (fill)
                for (const DrumLine& l : s_.style.fill) play(l, b);
        }
        if (sec.drums == 2 && !first) tracks_[6].note(tick(bar, 0), kUnit * 2, kDrums, 49, 80);
    }

    const SongSpec& s_;
    const int barUnits_;
    std::vector<midi::Track> tracks_;
    std::vector<int> lastPad_;
    int softer_ = 0;
};

std::vector<SongSpec> songs() {
    using K = Kind;
    std::vector<SongSpec> list;

    // M01, the menu: D major, a stately minuet for flute and oboe over harp and strings.
    list.push_back(SongSpec{
        "M01.mid", 111, 3, 74, kMajor, {73, 68, 46, 48, 43}, 62,
        "1 | 4 | 1 | 5",
        "1 | 5 | 6 | 3 | 4 | 1 | 2 | 5",
        "1:4 3:4 5:4 | 4:6 3:2 2:4 | 3:4 1:4 6,:4 | 5,:8 7,:4 | 6,:4 1:4 4:4 | 5:6 4:2 3:4 |"
        " 6,:4 2:4 4:4 | 3:4 2:8",
        "4 | 5 | 3 | 6 | 2 | 5 | 1 | 1",
        "6:4 1':4 6:4 | 5:4 2':4 7:4 | 7:6 6:2 5:4 | 3:4 6:8 | 4:4 6:4 2':4 | 2':6 1':2 7:4 |"
        " 5:4 3:4 2:4 | 1:12",
        "1 | 1 | 1 | 1 | 1 | 1",
        "4 | 5 | 1 | r",
        "6,:4 1:4 4:4 | 3:6 2:6 | 1:12 | r:12",
        Style{"0:2 1:2 2:2 3:2 2:2 1:2", "R:8 F:4", "R:12", "", {}, {}, {}},
        {{K::Intro, kNoLead, 0, kArp, 1, 0},
         {K::A, kFirst, 0, kArp, 2, 0},
         {K::B, kFirst, 0, kArp, 2, 0},
         {K::A, kSecond, 0, kThirds, 2, 0},
         {K::B, kBoth, 0, kArp, 2, 0},
         {K::A, kFirst, 0, kNoCounter, 1, 0},
         {K::End, kFirst, 0, kArp, 2, 0}},
    });

    // M02: G major, a jaunty walk for clarinet and vibraphone over marimba.
    list.push_back(SongSpec{
        "M02.mid", 180, 4, 67, kMajor, {71, 11, 12, 49, 32}, 60,
        "1 | 6 | 4 | 5",
        "1 | 6 | 2 | 5 | 1 | 3 | 4 | 5",
        "1:2 3:2 5:4 3:2 5:2 1':4 | 7:2 6:2 6:2 5:2 3:4 r:4 | 2:2 4:2 6:4 4:2 6:2 2':4 |"
        " 1':2 7:2 5:4 r:8 | 1:2 3:2 5:4 3:2 5:2 1':4 | 2':2 1':2 7:4 5:4 r:4 |"
        " 6:2 5:2 6:2 1':2 6:4 1':4 | 7:4 6:4 5:8",
        "4 | 5 | 3 | 6 | 4 | 5 | 3 6 | 2 5",
        "1':6 7:2 6:8 | 5:6 6:2 7:8 | 3':4 2':4 7:8 | 6:4 1':4 3':8 | 1':6 6:2 4:8 |"
        " 5:4 7:4 2':8 | 7:4 5:4 6:4 3:4 | 2:4 4:4 5:4 7,:4",
        "4 | 2 | 5 | 3 | 6 | 2",
        "4 | 5 | 1 | 5",
        "6:4 1':4 6:4 4:4 | 5:4 7:4 2':8 | 1':12 r:4 | r:8 5,:4 7,:4",
        Style{"0:2 2:2 1:2 2:2 3:2 2:2 1:2 2:2", "R:4 T:4 F:4 A:4", "R:8 F:8", "",
              {{36, "X.......X......."}, {42, "..x...x...x...x."}},
              {{36, "X.....x.X......."}, {38, "....X.......X..."}, {42, "x.x.x.x.x.x.x.x."}},
              {{38, "........X.x.XxXX"}, {42, "x.x.x.x........."}}},
        {{K::Intro, kNoLead, 0, kArp, 1, 1},
         {K::A, kFirst, 0, kNoCounter, 2, 1},
         {K::B, kFirst, 0, kArp, 2, 2},
         {K::A, kSecond, 0, kThirds, 2, 2},
         {K::B, kBoth, 0, kArp, 2, 2},
         {K::C, kFirst, 0, kArp, 2, 2},
         {K::A, kSecond, 1, kNoCounter, 1, 1},
         {K::B, kSecond, 0, kThirds, 2, 2},
         {K::C, kBoth, 0, kArp, 2, 2},
         {K::B, kFirst, 0, kArp, 2, 2},
         {K::A, kFirst, 0, kThirds, 2, 2},
         {K::End, kFirst, 0, kArp, 2, 2}},
    });

    // M03: E minor, a driving chase for trumpet and piccolo over pizzicato and choir.
    list.push_back(SongSpec{
        "M03.mid", 167, 4, 64, kMinor, {56, 75, 45, 52, 33}, 59,
        "1 | 6 | 4 | 5M",
        "1 | 6 | 3 | 7 | 1 | 6 | 4 | 5M",
        "1:2 5,:2 1:2 3:2 5:4 3:2 1:2 | 6:4 5:2 3:2 1:4 3:4 | 3:2 5:2 7:2 1':2 7:4 5:4 |"
        " 7:6 6:2 4:8 | 1:2 5,:2 1:2 3:2 5:4 1':4 | 1':2 7:2 6:2 5:2 6:4 3:4 |"
        " 4:2 6:2 1':4 6:2 4:2 1:4 | 7,:4 2:4 5,:8",
        "6 | 7 | 3 | 1 | 6 | 7 | 3 | 5M",
        "3':6 2':2 1':8 | 2':8 1':4 7:4 | 7:4 5:4 3:4 5:4 | 1':12 r:4 | 3':6 2':2 3':4 1':4 |"
        " 2':6 1':2 2':4 4':4 | 5':4 3':4 7:4 5:4 | 2':4 7:4 5:8",
        "3 | 7 | 6 | 3 | 4 | 6",
        "6 | 5M | 1 | 5M",
        "1':4 6:4 3:4 6:4 | 7:8 5:8 | 1:12 r:4 | r:8 5,:4 7,:4",
        Style{"0:1 2:1 1:1 2:1 0:1 2:1 1:1 2:1 0:1 2:1 1:1 2:1 3:1 2:1 1:1 2:1", "R:2 R:2 O:2 R:2 R:2 R:2 O:2 F:2",
              "R:4 R:4 R:4 F:4", "",
              {{36, "X.......X......."}, {42, "x.x.x.x.x.x.x.x."}},
              {{36, "X..x..X...X..x.."}, {38, "....X.......X..."}, {42, "xoxoxoxoxoxoxoxo"}},
              {{38, "..........x.XXXX"}, {45, "........X.X....."}}},
        {{K::Intro, kNoLead, 0, kArp, 1, 1},
         {K::A, kFirst, 0, kArp, 2, 2},
         {K::A, kSecond, 1, kThirds, 2, 2},
         {K::B, kFirst, 0, kArp, 2, 2},
         {K::C, kSecond, 1, kArp, 2, 2},
         {K::B, kFirst, 0, kThirds, 1, 1},
         {K::A, kBoth, 0, kArp, 2, 2},
         {K::C, kFirst, 0, kArp, 2, 2},
         {K::B, kSecond, 0, kThirds, 2, 2},
         {K::B, kBoth, 0, kArp, 2, 2},
         {K::A, kFirst, 0, kThirds, 2, 2},
         {K::End, kFirst, 0, kArp, 2, 2}},
    });

    // M04: F major, a carousel waltz for music box and accordion over tuba and reed organ.
    list.push_back(SongSpec{
        "M04.mid", 164, 3, 77, kMajor, {10, 21, 8, 20, 58}, 60,
        "1 | 4 | 1 | 5",
        "1 | 6 | 2 | 5 | 1 | 4 | 5 | 1",
        "1:6 3:2 5:4 | 6:6 5:2 3:4 | 4:4 2:4 6,:4 | 5,:8 7,:4 | 1:6 3:2 5:4 | 1':6 6:2 4:4 |"
        " 5:4 2:4 7,:4 | 1:8 r:4",
        "4 | 1 | 2 | 5 | 4 | 1 | 2 | 5",
        "4:4 6:4 1':4 | 1':6 6:2 5:4 | 6:4 4:4 2:4 | 3:8 2:4 | 6:4 1':4 4':4 | 3':6 2':2 1':4 |"
        " 6:4 4:4 2:4 | 5,:8 7,:4",
        "6 | 3 | 4 | 1 | 2 | 6",
        "4 | 5 | 1 | 5",
        "6:4 4:4 1:4 | 5:6 2:6 | 1:12 | r:4 5,:4 7,:4",
        Style{"r:4 2:2 1:2 3:2 2:2", "R:4 r:4 r:4", "R:4 r:4 F:4", "r:4 C:4 C:4",
              {{36, "X..........."}, {81, "X..........."}},
              {{36, "X..........."}, {54, "....x...x..."}, {81, "X..........."}},
              {{38, "........x.XX"}, {54, "....x......."}}},
        {{K::Intro, kNoLead, 0, kNoCounter, 2, 1},
         {K::A, kFirst, 0, kNoCounter, 2, 1},
         {K::A, kFirst, 0, kArp, 2, 2},
         {K::B, kSecond, -1, kNoCounter, 2, 2},
         {K::B, kSecond, -1, kArp, 2, 2},
         {K::A, kBoth, 0, kArp, 2, 2},
         {K::C, kFirst, 0, kArp, 2, 2},
         {K::C, kSecond, -1, kThirds, 2, 2},
         {K::A, kSecond, 0, kNoCounter, 1, 1},
         {K::B, kFirst, 0, kArp, 2, 1},
         {K::B, kBoth, 0, kArp, 2, 2},
         {K::A, kSecond, -1, kThirds, 2, 2},
         {K::C, kFirst, 0, kArp, 2, 2},
         {K::A, kFirst, 0, kArp, 2, 2},
         {K::B, kSecond, -1, kThirds, 2, 2},
         {K::A, kBoth, 0, kArp, 2, 2},
         {K::A, kFirst, 0, kThirds, 2, 2},
         {K::End, kFirst, 0, kArp, 2, 2}},
    });

    // M05: D minor, an adventure for harpsichord and violin over guitar and warm pads.
    list.push_back(SongSpec{
        "M05.mid", 185, 4, 74, kMinor, {6, 40, 24, 89, 32}, 57,
        "1 | 7 | 6 | 5M",
        "1 | 7 | 6 | 5M | 1 | 7 | 6 5M | 1",
        "5,:4 1:2 2:2 3:4 1:4 | 7,:4 2:2 3:2 4:8 | 3:4 1:4 6,:4 1:4 | 2:6 7,:2 5,:8 |"
        " 5,:4 1:2 2:2 3:4 5:4 | 4:4 3:2 4:2 2:4 7,:4 | 1:4 3:4 7,:4 2:4 | 1:8 r:8",
        "6 | 3 | 7 | 4 | 6 | 3 | 4 | 5M",
        "6:8 3:4 1:4 | 3:6 4:2 5:8 | 7:4 6:4 7:4 2':4 | 1':12 r:4 | 1':6 7:2 6:8 |"
        " 5:6 6:2 5:4 3:4 | 4:4 6:4 1':4 6:4 | 7:8 5:8",
        "4 | 3 | 6 | 7 | 4 | 7",
        "6 | 5M | 1 | 5M",
        "3:4 1:4 6,:4 1:4 | 2:8 7,:8 | 1:12 r:4 | r:8 5,:4 7,:4",
        Style{"0:2 1:2 2:2 1:2 3:2 1:2 2:2 1:2", "R:3 R:3 F:2 O:2 R:2 F:4", "R:8 F:8", "",
              {{36, "X.........X....."}, {54, "....x.......x..."}},
              {{36, "X.....x...X....."}, {38, "....X.......X..."}, {54, "..x...x...x...x."}},
              {{50, "........X......."}, {47, "..........X.X..."}, {45, ".............XXX"}}},
        {{K::Intro, kNoLead, 0, kArp, 1, 1},
         {K::A, kFirst, 0, kArp, 2, 1},
         {K::B, kFirst, 0, kArp, 2, 2},
         {K::A, kSecond, -1, kThirds, 2, 2},
         {K::C, kFirst, 0, kArp, 2, 2},
         {K::B, kSecond, -1, kArp, 2, 2},
         {K::A, kNoLead, 0, kArp, 1, 1},
         {K::A, kBoth, 0, kArp, 2, 2},
         {K::C, kSecond, -1, kThirds, 2, 2},
         {K::B, kFirst, 0, kArp, 2, 2},
         {K::A, kSecond, -1, kArp, 1, 1},
         {K::B, kBoth, 0, kThirds, 2, 2},
         {K::End, kFirst, 0, kArp, 2, 2}},
    });
    return list;
}

}  // namespace

void makeTalvoSongs(Output& out) {
    for (const SongSpec& s : songs()) out.saveFile(s.file, Arranger(s).build());
}

}  // namespace assetgen

/*
 * Builds and runs the Options screen. It starts from a background picture and lays click areas on
 * it from twip tables. Each switch lights one lamp, puts out its partner and writes one setting.
 * The music switches also start or close the song. Load reads the settings file and lights lamps
 * to match. Exit saves the settings, hands control back to Main and unloads the form. openOptions
 * creates the form, records it in G().Options and loads it before showing it.
 */
#include "frontend/optionsform.h"

#include "frontend/highscore.h"
#include "frontend/mainform.h"
#include "frontend/music.h"
#include "frontend/settings.h"
#include "talvo/globals.h"

#include <QCloseEvent>
#include <QPainter>

namespace talvo {

namespace {

// The lamps, in twips; lampRect turns one into pixels.
struct Lamp {
    int left, top, width;  // twips; every lamp is 80 twips high
};
// Indexed by lamp number, which the switches use for lampOn and lampOff. No switch in kSwitches
// names lamps 8 and 9.
constexpr Lamp kLamps[10] = {
    {6120, 2400, 630}, {6960, 2400, 630},  // Sound On, Off
    {6120, 3120, 630}, {6960, 3120, 630},  // Music On, Off
    {5640, 3840, 870}, {6840, 3840, 750},  // Mouse Set Nr.1, Nr.2
    {6120, 4560, 630}, {6960, 4560, 630},  // Guest Game On, Off
    {6120, 5280, 630}, {6960, 5280, 630},  // High Score In, Out
};

// What a switch does beyond setting its value.
enum class Effect { None, MusicOn, MusicOff };

// Each switch lights its own lamp, puts out its partner and sets one value.
struct Switch {
    // The click area, in twips.
    int left, top, width, height;
    // Indexes into kLamps.
    int lampOn, lampOff;
    SettingLine setting;
    int value;
    Effect effect;
};
// Entry i is what switchClick(i) does, in the order of kSwitchNames.
constexpr Switch kSwitches[8] = {
    {6120, 2040, 615, 375, 0, 1, SoundOn, 1, Effect::None},      // So_ON
    {6960, 2040, 615, 375, 1, 0, SoundOn, 0, Effect::None},      // So_OFF
    {6120, 2760, 615, 375, 2, 3, MusicOn, 1, Effect::MusicOn},   // Mu_ON
    {6960, 2760, 615, 375, 3, 2, MusicOn, 0, Effect::MusicOff},  // Mu_OFF
    {5640, 3480, 855, 375, 4, 5, MouseSet, 0, Effect::None},     // Mo_1
    {6840, 3480, 735, 375, 5, 4, MouseSet, 1, Effect::None},     // Mo_2
    {6120, 4200, 615, 375, 6, 7, GuestGame, 1, Effect::None},    // Gu_ON
    {6960, 4200, 615, 375, 7, 6, GuestGame, 0, Effect::None},    // Gu_OFF
};

}  // namespace

const char* const kSwitchNames[8] = {"So_ON", "So_OFF", "Mu_ON", "Mu_OFF",
                                     "Mo_1",  "Mo_2",   "Gu_ON", "Gu_OFF"};

OptionsForm::OptionsForm() {
    setWindowTitle("Talvo");
    setShownInTaskbar(false);
    setEnabledForm(false);
    // The lamps are drawn into this image. If the picture fails to load, a white 640 x 480 one
    // takes its place so they still have a surface.
    picture_ = QImage(":/talvo/Options.png").convertToFormat(QImage::Format_RGB32);
    if (picture_.isNull()) {
        picture_ = QImage(640, 480, QImage::Format_RGB32);
        picture_.fill(Qt::white);
    }

    auto area = [this](int l, int t, int w, int h, std::function<void()> handler) {
        auto* a = new platform::ClickArea(this);
        platform::placeTwips(a, l, t, w, h);
        a->onClick = std::move(handler);
        return a;
    };
    for (int i = 0; i < 8; ++i) {
        const Switch& s = kSwitches[i];
        // i is captured by value, so each area reports its own index.
        switches[i] = area(s.left, s.top, s.width, s.height, [this, i] { switchClick(i); });
    }
    Hi_IN = area(6120, 4920, 615, 375, [this] { HiInClick(); });
    Hi_OUT = area(6960, 4920, 615, 375, [this] { HiOutClick(); });
    Ex_it = area(6480, 5640, 1095, 495, [this] { ExitClick(); });

    MTitel = new platform::ClickLabel(this);
    platform::placeTwips(MTitel, 3240, 2760, 2895, 375);
    MTitel->setCursor(platform::pointerCursor());
    MTitel->setAlignment(Qt::AlignCenter);
    QFont songFont;
    songFont.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial"});
    songFont.setPointSizeF(13.5);
    MTitel->setFont(songFont);
    MTitel->onClick = [this] { MTitelClick(); };

    Zeig = new QLabel(this);
    platform::placeTwips(Zeig, 3225, 5865, 3135, 255);
    Zeig->setTextFormat(Qt::PlainText);
    QFont ownerFont;
    ownerFont.setFamilies({"Courier", "Liberation Mono", "DejaVu Sans Mono"});
    ownerFont.setPointSizeF(9.75);
    Zeig->setFont(ownerFont);

    // Key 27 is Esc, which leaves as Exit does.
    onKeyPress = [this](int& key) {
        if (key == 27) ExitClick();
    };
}

OptionsForm::~OptionsForm() {
    // The global is cleared only while it still names this form, so a newer Options form stays
    // recorded.
    if (G().Options == this) G().Options = nullptr;
}

QRect OptionsForm::lampRect(int i) {
    const Lamp& l = kLamps[i];
    // Every lamp is 80 twips high whatever its width.
    return {platform::toPixels(l.left), platform::toPixels(l.top), platform::toPixels(l.width),
            platform::toPixels(80)};
}

void OptionsForm::Load() {
    Globals& g = G();
    Zeig->setText(g.HiScore[9][1]);
    // This fills ProgPath, SoundPath and the settings before the lamps below read them.
    LoadIniOptions(ProgPath);
    showSong();
    // Each line lights one lamp of a pair. SoundOn = 1 lights lamp 0, any other value lamp 1;
    // GuestGame of any nonzero value lights lamp 6.
    setLamp(g.Setting[SoundOn] == 1 ? 0 : 1, true);
    setLamp(g.Setting[MusicOn] == 1 ? 2 : 3, true);
    setLamp(g.Setting[MouseSet] == 0 ? 4 : 5, true);
    setLamp(g.Setting[GuestGame] != 0 ? 6 : 7, true);
}

// A lit lamp is its red bar combined with the picture by exclusive-or; the
// same drawing again gives the picture back, so a lamp goes out cleanly.
void OptionsForm::setLamp(int i, bool on) {
    // Drawing toggles the lamp, so lit_ must always match the picture. Redrawing a lamp already in
    // that state would invert it.
    if (lit_[i] == on) return;
    lit_[i] = on;
    QPainter p(&picture_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    p.drawRoundedRect(lampRect(i), 2, 2);
    p.end();
    update(lampRect(i));
}

void OptionsForm::switchClick(int index) {
    const Switch& s = kSwitches[index];
    setLamp(s.lampOn, true);
    setLamp(s.lampOff, false);
    // Read before the setting changes, so Mu_ON can tell whether music was silent.
    const bool musicWasOff = G().Setting[MusicOn] == 0;
    G().Setting[s.setting] = s.value;
    switch (s.effect) {
    case Effect::MusicOn:
        // Midi plays only when MusicOn is nonzero, which the line above has just ensured.
        Midi("play", "M01");
        // A song that was silent starts from its beginning now; one that
        // already plays goes on, and so does its count.
        if (auto* m = qobject_cast<MainForm*>(G().Main); m && musicWasOff) m->menuSongStarted();
        break;
    case Effect::MusicOff: Midi("stop", ""); break;
    case Effect::None: break;
    }
}

// GameSong runs 2..5 and shows as 1..4; a value of 3 reads "2. SONG".
void OptionsForm::showSong() { MTitel->setText(QString::number(G().Setting[GameSong] - 1) + ". SONG"); }

void OptionsForm::MTitelClick() {
    Globals& g = G();
    ++g.Setting[GameSong];
    // Cycles 2, 3, 4, 5, 2. Song[0] follows so the choice applies at once.
    if (g.Setting[GameSong] > 5) g.Setting[GameSong] = 2;
    g.Song[0] = g.Setting[GameSong];
    showSong();
}

void OptionsForm::HiInClick() { importHiScore(this); }

void OptionsForm::HiOutClick() { exportHiScore(ProgPath, this); }

void OptionsForm::ExitClick() {
    Globals& g = G();
    // Writes the settings file and copies the song settings into Song.
    SaveIni(ProgPath);
    setEnabledForm(false);
    if (g.Main) {
        g.Main->setEnabledForm(true);
        g.Main->show();
        g.Main->activateWindow();
        g.Main->setFocus();
    }
    trace("leave Options");
    // The last step; nothing of the form is used after it.
    unloadForm(g.Options);
}

void OptionsForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

void OptionsForm::closeEvent(QCloseEvent* e) {
    // The window never closes by itself. A close while the form is disabled, as after Exit, does
    // nothing.
    e->ignore();
    if (isEnabled()) ExitClick();
}

void openOptions() {
    Globals& g = G();
    auto* o = new OptionsForm();
    g.Options = o;
    o->Load();  // touching the form loads it first
    // Full screen size, then centred, then shown; the form is enabled only after it is visible.
    o->setBoundsTwips(0, 0, kScreenW, kScreenH);
    o->centre();
    o->showForm();
    o->setEnabledForm(true);
}

}  // namespace talvo

#include "frontend/mainform.h"

#include "frontend/highscore.h"
#include "frontend/screen_geometry.h"
#include "frontend/music.h"
#include "frontend/optionsform.h"
#include "frontend/settings.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/files.h"
#include "talvo/globals.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>

namespace talvo {

namespace {

constexpr int kUnrollStep = 600;

// The splash: a picture on a dark purple ground, no behaviour of its own.
class LogoForm : public platform::Form {
public:
    LogoForm() : picture_(platform::LoadPicture(":/talvo/Logo.png")) {
        setWindowTitle("Talvo");
        setShownInTaskbar(false);
        setEnabledForm(false);
        // Disabled: never takes the keyboard, not even from a click during
        // the pause, which would keep the menu from coming up in front.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    ~LogoForm() override {
        if (G().Logo == this) G().Logo = nullptr;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(64, 0, 64));
        p.drawPixmap(0, 0, picture_);
    }

private:
    QPixmap picture_;
};

void sizeScreen(platform::Form* f) {
    f->setBoundsTwips(0, 0, kScreenW, kScreenH);
    f->centre();
}

void placeOnMenu(QWidget* w, const menu::Rect& r) { w->setGeometry(r.x, r.y, r.w, r.h); }

}  // namespace

// ---------------------------------------------------------------- prompt

namespace {

// The menu's lettering: bold serif in dark brown ink.
QFont promptFont(int pixelSize) {
    QFont f;
    f.setFamilies({"DejaVu Serif Condensed", "DejaVu Serif", "Liberation Serif"});
    f.setPixelSize(pixelSize);
    f.setBold(true);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}
const QColor kInk(40, 22, 6);
const QColor kFieldCream(246, 238, 214);  // the field let into the plate's picture

}  // namespace

PromptPlate::PromptPlate(QWidget* parent) : QLabel(parent), plate_(platform::LoadPicture(":/talvo/Prompt.png")) {
    setFont(promptFont(12));
    setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers every pixel
}

void PromptPlate::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, plate_);
    p.setFont(font());
    // The blanks that lead the lines would centre them only in a system font;
    // each line is centred on the plate instead, a line's height apart.
    const int pitch = fontMetrics().lineSpacing();
    const QStringList lines = text().split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QRect r(0, i * pitch, width(), pitch);
        const QString line = lines[i].trimmed();
        p.setPen(QColor(255, 240, 190, 170));  // the lip under the cut
        p.drawText(r.translated(0, 1), Qt::AlignCenter, line);
        p.setPen(QColor(0, 0, 0, 70));
        p.drawText(r.translated(0, -1), Qt::AlignCenter, line);
        p.setPen(kInk);
        p.drawText(r, Qt::AlignCenter, line);
    }
}

// ---------------------------------------------------------------- NameBox

NameBox::NameBox(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(30);
    setAlignment(Qt::AlignCenter);
    // Flush with the field let into the plate, in the plate's ink.
    setFrame(false);
    setFont(promptFont(12));
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, kFieldCream);
        pal.setColor(group, QPalette::Window, kFieldCream);
        pal.setColor(group, QPalette::Text, kInk);
        pal.setColor(group, QPalette::Highlight, QColor(196, 152, 66));
        pal.setColor(group, QPalette::HighlightedText, kInk);
    }
    setPalette(pal);
    setAutoFillBackground(true);
    // The high-score file keeps names in Latin-1, and its separators + * # !
    // never enter one: other characters are refused as they are typed.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression("[\\x{20}\\x{22}\\x{24}-\\x{29}\\x{2C}-\\x{7E}\\x{A0}-\\x{FF}]*"), this));
}

void NameBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (onEnter) onEnter();
    } else if (e->key() != Qt::Key_Escape) {
        QLineEdit::keyPressEvent(e);
    }
    e->accept();  // the form never sees a key meant for the box
}

// ---------------------------------------------------------------- Main

MainForm::MainForm() : picture_(platform::LoadPicture(":/talvo/Main.png")) {
    setWindowTitle("Talvo");
    setShownInTaskbar(false);
    setGroundPicture(picture_.toImage());  // each step of the unrolling shows the picture only
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto area = [this](const menu::Rect& r, void (MainForm::*handler)()) {
        auto* a = new platform::ClickArea(this);
        placeOnMenu(a, r);
        a->onClick = [this, handler] { (this->*handler)(); };
        return a;
    };
    Start = area(menu::kStart, &MainForm::StartClick);
    Look = area(menu::kLook, &MainForm::LookClick);
    Opti = area(menu::kOpti, &MainForm::OptiClick);
    Ex_it = area(menu::kExit, &MainForm::ExitClick);

    Bitte = new PromptPlate(this);
    placeOnMenu(Bitte, menu::kPrompt);
    Bitte->setCursor(platform::pointerCursor());
    Bitte->hide();

    UserName = new NameBox(this);
    placeOnMenu(UserName, menu::kNameBox);
    UserName->onEnter = [this] {
        OwnerName = UserName->text();
        if (promptWait_ && OwnerName.size() >= 3) promptWait_->quit();
    };
    UserName->hide();

    onKeyPress = [this](int& key) {
        if (key == 27) ExitClick();
    };

    Takt.setInterval(200);
    connect(&Takt, &QTimer::timeout, this, &MainForm::TaktTick);
}

MainForm::~MainForm() {
    if (G().Main == this) G().Main = nullptr;
}

int MainForm::GetTipp() { return platform::GetDoubleClickTime(); }

int MainForm::SetTipp(int setT) {
    trace(QString("SetTipp %1").arg(setT));
    platform::SetDoubleClickTime(setT);
    return 0;
}

void MainForm::Load() {
    Globals& g = G();
    QPointer<MainForm> self(this);
    Takt.start();

    // A double-click time the game's clicks can live with.
    if (GetTipp() < 400) SetTipp(500);

    // The program folder and its sound folder.
    ProgPath = platform::programFolder();
    g.SoundPath = soundFolderOf(ProgPath);

    // The prompt text: an empty line, then English and German.
    Bitte->setText(QString("\n") + "                   Please enter your name:" + "\n" +
                   "             Bitte geben Sie Ihren Namen ein:");

    // The settings file, or the defaults.
    trace("LoadIni");
    LoadIni();

    // The menu song is opened, not started.
    g.CmdText = openCommand("M01");
    sendMusik(g.CmdText);

    // Both screens sized and centred.
    auto* logo = new LogoForm();
    g.Logo = logo;
    sizeScreen(logo);
    trace("size Logo");
    sizeScreen(this);
    trace("size Main");

    // The splash, between its two sounds.
    Sound(1);
    logo->show();
    trace("show Logo");
    logo->present();  // drawn before the program blocks
    pauseProgram(1000);
    Sound(2);

    // The menu unrolls downwards over the splash.
    setHeightTwips(0);
    showForm();
    trace("show Main");
    for (int h = 0; h <= kScreenH; h += kUnrollStep) {
        setHeightTwips(h);
        trace(QString("height %1").arg(h));
        present();  // every step reaches the screen
        if (!self || g.quitting) return;
        // In front of the splash, also where a window manager put it beneath.
        if (h == 0) raise();
    }
    raise();
    activateWindow();  // a window of no height could not take the keyboard

    // The high-score file, once a run.
    if (!g.hiScoreFileRead && platform::existsExactCase(ProgPath, "Talvo.dat")) {
        trace("LoadHiScore");
        LoadHiScore(".dat");
        g.hiScoreFileRead = true;
    }

    // The owner's name, while none is stored.
    if (g.HiScore[8][1].isEmpty()) {
        if (!ownerNamePrompt()) return;
    }

    // The splash goes.
    unloadForm(g.Logo);
    trace("unload Logo");

    // The score of the game just ended.
    if (g.GameScore != 0) {
        trace("rank");
        rankPendingScore();
        if (!self || g.quitting) return;
    }

    // The first tick starts the menu song a second from now.
    if (g.Setting[MusicOn] != 0) {
        g.TaktCount = g.Song[1] - 1;
        Takt.setInterval(1000);
        Takt.start();
        trace("Takt 1000");
    }

    // On the first start, the disclaimer question.
    if (g.Setting[DisclaimerAccepted] != 0) return;
    askDisclaimer();
}

bool MainForm::ownerNamePrompt() {
    trace("name prompt");
    Bitte->show();
    UserName->show();
    setMenuEnabled(false);
    OwnerName.clear();
    QPointer<MainForm> self(this);
    // Hands the events over until a name of three characters is entered. The
    // wait is an event loop of its own, so the end of the program ends it too.
    QEventLoop wait;
    promptWait_ = &wait;
    while (OwnerName.size() < 3) {
        wait.exec();
        if (!self) return false;
        if (G().quitting || OwnerName.size() < 3) {
            promptWait_ = nullptr;
            G().quitting = true;
            return false;
        }
    }
    promptWait_ = nullptr;
    Bitte->hide();
    UserName->hide();
    setMenuEnabled(true);
    setFocus();  // the hidden box would keep the keys (Esc) to itself
    storeOwnerName();
    return true;
}

void MainForm::storeOwnerName() {
    Globals& g = G();
    // Entries pad names to 29 characters; the box takes one more.
    const QString name = OwnerName.left(29);
    g.HiScore[8][1] = name;
    // A fresh installation shows its owner on the Options screen too.
    if (g.HiScore[9][1].isEmpty()) g.HiScore[9][1] = name;
    trace("owner " + name);
    SaveHiScore(name);
}

QString disclaimerText() {
    const char* lines[] = {
        "TALVO V1.0",
        "for Windows95 \u00ae",
        "",
        "A game by the Talvo project",
        "",
        "Web: https://talvo.example.org",
        "Mail: talvo@example.org",
        "",
        "This program is given as it is,",
        "without warranty of any kind,",
        "expressed or implied. The whole",
        "risk as to its quality and its",
        "performance lies with you. The",
        "makers are not liable for any",
        "damage arising from the use of",
        "this program or from its failure.",
        "",
        "Windows95 \u00ae is a registered trademark of",
        "the Microsoft Corporation",
        "",
        "Do you agree ?",
    };
    QString text;
    for (const char* l : lines) text += QString::fromUtf8(l) + "\r";
    return text;
}

void MainForm::askDisclaimer() {
    Globals& g = G();
    g.Setting[DisclaimerAccepted] = 1;
    const int answer = platform::MsgBox(disclaimerText(),
                                        platform::MB_YESNO + platform::MB_ICONEXCLAMATION +
                                            platform::MB_DEFBUTTON2,
                                        "DISCLAIMER", this);
    if (answer == platform::IDYES) {
        g.Setting[DisclaimerAccepted] = 1;
        writeSettingsFile();
        trace("settings written");
        frontTakesKeyboard();
        return;
    }
    Midi("stop", "");
    g.Setting[DisclaimerAccepted] = 0;
    endProgram();
}

// A message box had the keyboard; on closing it gives it to no window of
// ours (with or without a window manager), so the screen in front takes it.
void MainForm::frontTakesKeyboard() {
    platform::Form* front = G().Score && G().Score->isVisible() ? G().Score : this;
    front->raise();
    front->activateWindow();
    front->setFocus();
}

void MainForm::setMenuEnabled(bool on) {
    for (platform::ClickArea* a : {Start, Look, Opti, Ex_it}) a->setEnabled(on);
}

void MainForm::TaktTick() {
    if (MusikLoop()) Takt.setInterval(1000);
}

void MainForm::menuSongStarted() {
    G().TaktCount = 0;
    Takt.start(1000);
}

void MainForm::StartClick() {
    Globals& g = G();
    for (int64_t& r : g.Rank) r = 0;
    Midi("stop", "");
    Takt.stop();
    Takt.setInterval(0);
    g.GameScore = 0;
    g.TaktCount = 0;
    platform::Form* self = this;
    if (g.Main == self) unloadForm(g.Main);
    showGame();
}

void MainForm::LookClick() {
    showScoreScreen();
    hideForm();
    setEnabledForm(false);
}

void MainForm::OptiClick() {
    openOptions();
    setEnabledForm(false);
}

void MainForm::ExitClick() {
    Midi("stop", "");
    endProgram();
}

void MainForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

void MainForm::closeEvent(QCloseEvent* e) {
    // Closing the window by the desktop's means ends the program like Exit.
    e->ignore();
    if (!G().quitting) ExitClick();
}

// ---------------------------------------------------------------- program

void loadMain() {
    auto* m = new MainForm();
    G().Main = m;
    m->Load();
}

void endProgram() {
    Globals& g = G();
    unloadForm(g.Game);
    unloadScoreScreen();
    unloadForm(g.Options);
    unloadForm(g.Logo);
    QPointer<platform::Form> mainBeingUnloaded = g.Main;
    unloadForm(g.Main);
    g.quitting = true;
    if (auto* m = qobject_cast<MainForm*>(mainBeingUnloaded))
        if (m->promptWait_) m->promptWait_->quit();
    trace("end");
    if (hooks().quit)
        hooks().quit();
    else
        QCoreApplication::exit(0);
}

}  // namespace talvo

/*
 * Shows the High Score screen. It keeps at most one form, recorded in G().Score, and load reuses
 * it or creates it. The form builds a background, seven text lines and an Exit area. GotFocus
 * fills and colours the lines. The form appears either centred or sliding down from above between
 * two sounds. Leaving re-enables Main and schedules the form's deletion. An optional recorder
 * receives each top position, in twips, as the form moves.
 */
#include "frontend/scoreform.h"

#include "frontend/highscore.h"
#include "frontend/music.h"
#include "frontend/screen_geometry.h"
#include "talvo/globals.h"

#include <QCloseEvent>
#include <QPixmap>
#include <QPointer>

namespace talvo {

namespace {
// Twips moved per frame of slideIn.
constexpr int kSlideStep = 300;

// Shared by every Score form; empty until setMoveRecorder fills it.
std::function<void(int)>& moveRecorder() {
    static std::function<void(int)> r;
    return r;
}

QFont lineFont() {
    QFont f;
    f.setFamilies({"Courier New", "Liberation Mono", "DejaVu Sans Mono", "Courier"});
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(9.75);
    return f;
}
}  // namespace

void ScoreForm::setMoveRecorder(std::function<void(int)> recorder) { moveRecorder() = std::move(recorder); }

ScoreForm* ScoreForm::load() {
    if (auto* loaded = qobject_cast<ScoreForm*>(G().Score)) return loaded;
    auto* form = new ScoreForm();
    G().Score = form;
    return form;
}

ScoreForm::ScoreForm() : platform::Form(platform::Border::None) {
    setWindowTitle("Score");
    setShownInTaskbar(false);
    setFocusPolicy(Qt::StrongFocus);  // no control takes the focus: keys come here
    setBoundsTwips(0, 0, kScreenW, kScreenH);

    auto* back = new QLabel(this);
    back->setPixmap(platform::LoadPicture(":/talvo/Score.png"));
    back->setGeometry(0, 0, 640, 480);

    const QFont font = lineFont();
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("Punkt%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setFont(font);
        const screen::Rect& r = scores::kLine;
        label->setGeometry(r.x, r.y + scores::kLinePitch * i, r.w, r.h);
        Punkt[i] = label;
    }

    Image1 = new platform::ClickArea(this);
    const screen::Rect& exit = scores::kExit;
    Image1->setGeometry(exit.x, exit.y, exit.w, exit.h);
    Image1->onClick = [this] { leave(); };

    onKeyPress = [this](int& key) {
        if (key == 27) leave();
    };
}

ScoreForm::~ScoreForm() {
    if (G().Score == this) G().Score = nullptr;
}

void ScoreForm::GotFocus() {
    // The high-score lines are numbered from 1, the labels from 0.
    for (int n = 1; n <= 7; ++n) {
        QLabel* label = Punkt[n - 1];
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, hiScoreLineColour(n));
        label->setPalette(pal);
        label->setText(hiScoreLine(n));
    }
}

void ScoreForm::leave() {
    setEnabledForm(false);
    // Main may be unloaded, so it is restored only when present.
    if (platform::Form* main = G().Main) {
        main->setEnabledForm(true);
        main->showForm();
        main->setFocus();
    }
    unload();
}

void ScoreForm::closeEvent(QCloseEvent* e) {
    e->ignore();
    // A form no longer registered as Score ignores the close.
    if (G().Score == this) leave();
}

void ScoreForm::unload() {
    hideForm();
    if (G().Score == this) G().Score = nullptr;
    deleteLater();  // may be inside a handler of one of its own controls
}

void ScoreForm::moveTop(int left, int top) {
    moveTwips(left, top);
    if (moveRecorder()) moveRecorder()(top);
}

void ScoreForm::showCentred() {
    setBoundsTwips(0, 0, kScreenW, kScreenH);
    centre();
    showForm();
    setEnabledForm(true);
    setFocus();
    GotFocus();
}

void ScoreForm::slideIn() {
    // T is half the vertical margin, so top T centres the form. The slide runs from -T to T; with
    // T = 1800, tops go -1800, -1500, ..., 1800.
    const int left = (platform::screenWidthTwips() - kScreenW) / 2;
    const int T = (platform::screenHeightTwips() - kScreenH) / 2;
    setBoundsTwips(left, 0, kScreenW, kScreenH);
    moveTop(left, -T);
    showForm();
    setEnabledForm(true);
    setFocus();
    GotFocus();
    Sound(1);
    // Each step reaches the screen, as the menu's unrolling does; the window
    // events handed over meanwhile may end the program.
    QPointer<ScoreForm> self(this);
    for (int top = -T; top <= T; top += kSlideStep) {
        moveTop(left, top);
        present();
        // Stops if the form was deleted or the program is ending during present.
        if (!self || G().quitting) return;
    }
    Sound(2);
    // Lands exactly on T even when 2T is not a multiple of 300.
    moveTop(left, T);
    present();
}

}  // namespace talvo

#include "blockgame/forms.h"

#include "blockgame/scores.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/helpers.h"
#include "platform/media.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace kubrin {

using platform::placeTwips;
using platform::toPixels;

namespace {

const QString kCaption = QStringLiteral("Kubrin");
const QString kCredit = QStringLiteral("Talvo & Kubrin project");

QPointer<Kubrin2>& menuPtr() {
    static QPointer<Kubrin2> f;
    return f;
}
QPointer<Kubrin>& playPtr() {
    static QPointer<Kubrin> f;
    return f;
}

QColor rgb(Rgb c) { return QColor::fromRgb(c | 0xFF000000u); }

// Fonts by pixel size: points of the design at 15 twips a pixel.
QFont makeFont(const QString& family, int px, bool bold = false, bool italic = false) {
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

int& sizesMeasured() {
    static int n = 0;
    return n;
}

// The largest pixel size from px down at which fits(metrics) holds (8 at
// the least). Shaping text at many sizes is slow, and every PLAY! builds the
// form anew: each question is answered once per run.
int fittedSize(const QFont& f, int px, const QString& key, const std::function<bool(const QFontMetrics&)>& fits) {
    static QHash<QString, int> known;
    const QString id = f.key() + QLatin1Char('|') + QString::number(px) + QLatin1Char('|') + key;
    if (auto it = known.constFind(id); it != known.constEnd()) return *it;
    QFont g = f;
    int size = px;
    for (; size > 8; --size) {
        g.setPixelSize(size);
        ++sizesMeasured();
        if (fits(QFontMetrics(g))) break;
    }
    known.insert(id, size);
    return size;
}

// The largest pixel size up to px at which text fits width.
QFont fitted(QFont f, int px, const QString& text, int width) {
    f.setPixelSize(fittedSize(f, px, QString::number(width) + QLatin1Char('|') + text,
                              [&](const QFontMetrics& m) { return m.horizontalAdvance(text) <= width; }));
    return f;
}

void setBack(QWidget* w, const QColor& back, const QColor& text = Qt::black) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Button, back);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::ButtonText, text);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QLabel* label(QWidget* parent, const QString& text, int l, int t, int w, int h) {
    auto* lab = new QLabel(text, parent);
    placeTwips(lab, l, t, w, h);
    lab->setAttribute(Qt::WA_TranslucentBackground);
    return lab;
}

void setIcon(QWidget* w) {
    const QIcon icon(QStringLiteral(":/kubrin/Icon.png"));
    if (!icon.isNull()) w->setWindowIcon(icon);
}

// The menu's title, drawn like word art: a gradient filled, outlined and
// shadowed "Kubrin". It only decorates.
class TitleArt : public QLabel {
public:
    explicit TitleArt(QWidget* parent) : QLabel(QStringLiteral("Kubrin"), parent) {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        QFont f = makeFont(QStringLiteral("DejaVu Serif"), 80, true, true);
        QPainterPath path;
        path.addText(0, 0, f, text());
        const QRectF box = path.boundingRect();
        const QRectF room(6, 4, width() - 12, 96);  // the credit sits below
        const double scale = std::min(room.width() / box.width(), room.height() / box.height());
        QTransform t;
        t.translate(room.center().x(), room.center().y());
        t.scale(scale, scale);
        t.translate(-box.center().x(), -box.center().y());
        const QPainterPath shape = t.map(path);

        g.fillPath(shape.translated(4, 4), QColor(0, 0, 0, 90));
        QLinearGradient grad(0, room.top(), 0, room.bottom());
        grad.setColorAt(0.0, QColor(255, 236, 90));
        grad.setColorAt(0.5, QColor(255, 150, 0));
        grad.setColorAt(1.0, QColor(205, 20, 20));
        g.fillPath(shape, grad);
        g.setPen(QPen(QColor(0, 0, 128), 2.2));
        g.drawPath(shape);
    }
};

// A speed button. An arrow key on one chooses its neighbour by a click and
// then gives the neighbour the focus, after the click: the form hears of the
// key before and after, to move the focus where the click meant it to go.
class SpeedButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;
    std::function<void()> beforeKey;
    std::function<void()> afterKey;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        QPointer<SpeedButton> self(this);
        if (beforeKey) beforeKey();
        QRadioButton::keyPressEvent(e);
        if (self && afterKey) afterKey();
    }
};

}  // namespace

Kubrin2* menuForm() { return menuPtr(); }
Kubrin* playForm() { return playPtr(); }

namespace {
template <typename F>
void unload(QPointer<F>& f) {
    if (!f) return;
    F* old = f;
    f = nullptr;
    old->hideForm();
    old->deleteLater();
}
}  // namespace

void showMenu() {
    unload(playPtr());
    auto* f = new Kubrin2(program());
    menuPtr() = f;
    f->Load();
    f->showForm();
    f->Text1->setFocus();
}

void showPlay() {
    unload(menuPtr());
    auto* f = new Kubrin(program());
    playPtr() = f;
    f->Load();
    f->showForm();
    f->setFocus();
}

// ------------------------------------------------------------------ Kubrin2

Kubrin2::Kubrin2(ProgramBlock& p) : platform::Form(platform::Border::FixedSingle), p_(p) {
    setWindowTitle(kCaption);
    setIcon(this);
    setBoundsTwips(570, 615, 8550, 5745);
    setBack(this, QColor(192, 192, 192));

    auto* image1 = new QLabel(this);
    placeTwips(image1, 240, 120, 3795, 2400);
    image1->setPixmap(platform::LoadPicture(QStringLiteral(":/kubrin/Image1.png")));
    image1->setScaledContents(true);

    auto* title = new TitleArt(this);
    placeTwips(title, 4320, 120, 3855, 2055);

    auto* label1 = label(this, kCredit, 4080, 1680, 2655, 735);
    label1->setAlignment(Qt::AlignCenter);
    label1->setFont(fitted(makeFont(QStringLiteral("Liberation Serif"), 21), 21, kCredit,
                           toPixels(2655) - 4));

    // Narrow enough for a twelve-letter name beside a scroll bar.
    const QFont listFont = makeFont(QStringLiteral("DejaVu Sans Condensed"), 11);
    const std::array<QString, 3> heads = {QStringLiteral("Slow"), QStringLiteral("Medium"),
                                          QStringLiteral("Quick")};
    const std::array<QColor, 3> listBack = {QColor(192, 255, 255), QColor(192, 192, 255),
                                            QColor(128, 128, 255)};
    const std::array<int, 3> headLeft = {240, 2280, 4320};
    for (int i = 0; i < 3; ++i) {
        auto* head = label(this, heads[i], headLeft[i], 2760, 1575, 255);
        head->setFont(makeFont(QStringLiteral("DejaVu Sans"), 12, true));

        List1[i] = new QListWidget(this);
        placeTwips(List1[i], 120 + 2040 * i, 3000, 735, 2595);
        List2[i] = new QListWidget(this);
        placeTwips(List2[i], 840 + 2040 * i, 3000, 1215, 2595);
        for (QListWidget* list : {List1[i], List2[i]}) {
            setBack(list, listBack[i]);
            list->setFont(listFont);
            list->setSortingEnabled(false);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        List1[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        List2[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // A score and its name stay on one line when the lists scroll.
        connect(List1[i]->verticalScrollBar(), &QScrollBar::valueChanged,
                List2[i]->verticalScrollBar(), &QScrollBar::setValue);
        connect(List2[i]->verticalScrollBar(), &QScrollBar::valueChanged,
                List1[i]->verticalScrollBar(), &QScrollBar::setValue);
        connect(List2[i], &QListWidget::itemClicked, this, [this, i] { List2_Click(i); });
        // A click, also on the row already chosen, or a row chosen by the keys
        // (a list that merely takes the focus chooses none).
        connect(List2[i], &QListWidget::itemSelectionChanged, this, [this, i] { List2_Click(i); });
    }

    auto* nameHead = label(this, QStringLiteral("Name"), 6600, 2400, 855, 255);
    nameHead->setFont(makeFont(QStringLiteral("DejaVu Sans"), 12, true));

    Text1 = new QLineEdit(this);
    placeTwips(Text1, 6480, 2640, 1815, 285);
    Text1->setMaxLength(12);
    Text1->setFont(makeFont(QStringLiteral("DejaVu Sans"), 12));
    // The score file keeps names in Latin-1, one per line.
    Text1->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x{20}-\\x{7E}\\x{A0}-\\x{FF}]*")), Text1));
    {
        QPalette pal = Text1->palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        Text1->setPalette(pal);
    }

    auto* frame1 = new QGroupBox(QStringLiteral("Speed"), this);
    placeTwips(frame1, 6360, 3120, 2055, 1575);
    frame1->setFont(makeFont(QStringLiteral("DejaVu Sans"), 12, true));
    const std::array<int, 3> optionTop = {360, 720, 1080};
    for (int i = 0; i < 3; ++i) {
        auto* speed = new SpeedButton(heads[i], frame1);
        speed->beforeKey = [this] { focusToName_ = false; };
        speed->afterKey = [this] {
            if (focusToName_) Text1->setFocus();
        };
        Option1[i] = speed;
        placeTwips(Option1[i], 120, optionTop[i], 1815, 300);
        Option1[i]->setFont(makeFont(QStringLiteral("DejaVu Sans"), 12));
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Option1[1]->setChecked(true);

    Command1 = new QPushButton(QStringLiteral("PLAY!"), this);
    placeTwips(Command1, 6360, 4800, 2055, 735);
    // A plain grey face with raised edges, sunken while pressed: the style's
    // own default button would tint it.
    Command1->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: rgb(192, 192, 192); color: black; border: 2px solid;"
        " border-color: white rgb(96, 96, 96) rgb(96, 96, 96) white; }"
        "QPushButton:default { border-width: 3px; }"
        "QPushButton:pressed { border-color: rgb(96, 96, 96) white white rgb(96, 96, 96); }"));
    Command1->setFont(makeFont(QStringLiteral("DejaVu Serif"), 27, true, true));
    Command1->setDefault(true);
    Command1->setCursor(Qt::PointingHandCursor);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // Enter presses the default button wherever the focus is.
    setKeyPreview(true);
    onKeyPress = [this](int& ascii) {
        if (ascii != 13) return;
        ascii = 0;
        Command1_Click();
    };
}

void Kubrin2::Load() {
    clearHiTable(p_);
    readHiTable(p_, platform::hostPath(QString::fromLatin1(kHiTableFile)));
    for (int s = 1; s <= 3; ++s)
        for (const ListRow& row : listRows(p_, s)) {
            List1[s - 1]->addItem(row.score);
            List2[s - 1]->addItem(row.name);
        }
    if (p_.Speed == 0) {
        p_.Speed = 2;
    } else {
        p_.NoFocus = 1;
        Option1[p_.Speed - 1]->setChecked(true);
        Option1_Click(p_.Speed - 1);
    }
    Text1->setText(p_.Player);
    platform::Randomize(platform::SecondsSinceMidnight());
}

void Kubrin2::Option1_Click(int index) {
    p_.Speed = index + 1;
    if (p_.NoFocus == 0) {
        Text1->setFocus();
        focusToName_ = true;
    }
    p_.NoFocus = 0;
}

void Kubrin2::List2_Click(int index) {
    const QList<QListWidgetItem*> chosen = List2[index]->selectedItems();
    if (!chosen.isEmpty()) Text1->setText(chosen.first()->text());
}

void Kubrin2::Command1_Click() {
    if (Text1->text().isEmpty()) {
        platform::MsgBox(QStringLiteral("You have to type in a name first."),
                         platform::MB_OK + platform::MB_ICONEXCLAMATION, kCaption, this);
        Text1->setFocus();
        return;
    }
    p_.Player = Text1->text();
    p_.Tempo = tempoForSpeed(p_.Speed);
    showPlay();
}

void Kubrin2::closeEvent(QCloseEvent* e) {
    e->accept();
    QCoreApplication::quit();
}

// ------------------------------------------------------------------- Kubrin

// The board, its walls and floor, the preview and the score frame: shapes and
// lines drawn on the form beneath its labels.
class PlayCanvas : public QWidget {
public:
    PlayCanvas(Board& board, QWidget* parent) : QWidget(parent), board_(board) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    static QRect cellRect(int index) {
        const int col = index % kColumns + 1;
        const int row = index / kColumns + 1;
        return {toPixels(1680 + 240 * (col - 1)), toPixels(120 + 240 * (kRows - row)),
                toPixels(255), toPixels(255)};
    }
    static QRect previewRect(int index) {
        const int col = index % 4 + 1;
        const int row = index / 4 + 1;
        return {toPixels(360 + 240 * (col - 1)), toPixels(480 + 240 * (row - 1)), toPixels(255),
                toPixels(255)};
    }
    static QRect previewFrame() { return {toPixels(240), toPixels(360), toPixels(1215), toPixels(975)}; }
    static QRect scoreFrame() { return {toPixels(4680), toPixels(3120), toPixels(2895), toPixels(735)}; }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter g(this);
        g.fillRect(e->rect(), QColor(192, 255, 192));

        // Walls and floor, black and two pixels wide, hugging the cells.
        g.fillRect(toPixels(1665) - 1, toPixels(120), 2, toPixels(6140) - toPixels(120) + 1, Qt::black);
        g.fillRect(toPixels(4110) - 1, toPixels(120), 2, toPixels(6140) - toPixels(120) + 1, Qt::black);
        g.fillRect(toPixels(1665) - 1, toPixels(6150) - 1, toPixels(4105) - toPixels(1665) + 2, 2,
                   Qt::black);

        const auto& cells = board_.cells();
        for (int k = 0; k < kColumns * kRows; ++k)
            if (cellRect(k).intersects(e->rect())) drawCell(g, cellRect(k), cells[k], kWhite);

        g.setRenderHint(QPainter::Antialiasing);
        const QRect frame = previewFrame();
        g.setPen(QPen(Qt::black, 2));
        g.setBrush(QColor(224, 224, 224));
        g.drawRoundedRect(QRectF(frame).adjusted(1, 1, -1, -1), 9, 9);
        g.setRenderHint(QPainter::Antialiasing, false);
        const auto& preview = board_.preview();
        for (int k = 0; k < 12; ++k) drawCell(g, previewRect(k), preview[k], kLightGrey);

        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(255, 0, 0), 4));
        g.setBrush(Qt::NoBrush);
        g.drawRoundedRect(QRectF(scoreFrame()).adjusted(2, 2, -2, -2), 10, 10);
    }

private:
    // A solid square inside a one-pixel border.
    static void drawCell(QPainter& g, const QRect& r, Rgb fill, Rgb border) {
        g.fillRect(r, rgb(border));
        g.fillRect(r.adjusted(1, 1, -1, -1), rgb(fill));
    }

    Board& board_;
};

int Kubrin::gameOverPauseMs = 1000;

Kubrin::Kubrin(ProgramBlock& p)
    : platform::Form(platform::Border::FixedSingle), p_(p), board_(p) {
    setWindowTitle(kCaption);
    setIcon(this);
    setBoundsTwips(690, 375, 7965, 6255);
    setBack(this, QColor(192, 255, 192));
    setFocusPolicy(Qt::StrongFocus);

    canvas_ = new PlayCanvas(board_, this);
    canvas_->setGeometry(0, 0, toPixels(7965), toPixels(6255));

    auto* label1 = label(this, kCaption, 4320, 720, 3495, 1455);
    label1->setFont(fitted(makeFont(QStringLiteral("Liberation Serif"), 96, true), 96, kCaption,
                           toPixels(3495) - 4));
    label1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
    label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* label2 = label(this, kCredit, 4320, 2160, 3615, 615);
    label2->setAlignment(Qt::AlignCenter);
    label2->setFont(makeFont(QStringLiteral("Liberation Serif"), 21));

    // The score lies inside its red frame (4680, 3120, 2895 by 735, lines 4
    // pixels wide), clear of the lines, on a ground of its own; its font
    // shrinks as a score grows, so every digit shows.
    Label3 = new QLabel(QStringLiteral("0"), this);
    Label3->setGeometry(QRect(toPixels(4800), toPixels(3120), toPixels(2655), toPixels(615))
                            .intersected(PlayCanvas::scoreFrame().adjusted(6, 6, -6, -6)));
    setBack(Label3, QColor(192, 255, 192), QColor(255, 0, 0));
    Label3->setFont(makeFont(QStringLiteral("DejaVu Sans Condensed"), kScorePixels, true));
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fitScore();

    Timer1 = new QTimer(this);
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    board_.onInterval = [this](int ms) { Timer1->setInterval(ms); };
    board_.onScore = [this] {
        Label3->setText(QString::number(p_.Points));
        fitScore();
    };
    board_.onRowRemoved = [this] {
        platform::sndPlaySound(QStringLiteral("row.wav"), platform::SND_ASYNC);
        setFocus();
    };
    board_.onCell = [this](int k) { canvas_->update(PlayCanvas::cellRect(k)); };
    board_.onPreview = [this] { canvas_->update(PlayCanvas::previewFrame()); };

    onKeyDown = [this](int& code, int) { Form_KeyDown(code); };
}

void Kubrin::fitScore() {
    // Fitted by the number of digits, each as wide as the widest: the size
    // then changes only when a digit is added, and is found once a run.
    const QString text = Label3->text();
    const QSize box = Label3->size();
    QFont f = Label3->font();
    f.setPixelSize(fittedSize(f, kScorePixels,
                              QStringLiteral("score|%1|%2x%3").arg(text.size()).arg(box.width()).arg(box.height()),
                              [&](const QFontMetrics& m) {
                                  int digit = 0;
                                  for (QChar c = u'0'; c <= u'9'; c = QChar(c.unicode() + 1))
                                      digit = std::max(digit, m.horizontalAdvance(c));
                                  return m.height() <= box.height() && digit * int(text.size()) < box.width();
                              }));
    Label3->setFont(f);
}

int fontSizesMeasured() { return sizesMeasured(); }

void Kubrin::Load() {
    board_.load();
    Timer1->start();
}

void Kubrin::Timer1_Timer() {
    if (!board_.step()) Gameover();
}

void Kubrin::Form_KeyDown(int keyCode) {
    // Keys pressed during the game-over pause arrive after it: they belong to
    // no game.
    if (playForm() != this || gameOver_) return;
    switch (keyCode) {
    case Qt::Key_P: {
        // Nothing moves while the box is open.
        const bool running = Timer1->isActive();
        Timer1->stop();
        platform::MsgBox(QStringLiteral("Pause."), platform::MB_OK, kCaption, this);
        if (running && playForm() == this) Timer1->start();
        break;
    }
    case Qt::Key_Up: board_.keyDown(Board::Key::Up); break;
    case Qt::Key_Left: board_.keyDown(Board::Key::Left); break;
    case Qt::Key_Right: board_.keyDown(Board::Key::Right); break;
    case Qt::Key_Down: board_.keyDown(Board::Key::Down); break;
    default: break;
    }
}

void Kubrin::Gameover() {
    Timer1->stop();
    gameOver_ = true;
    platform::sndPlaySound(QStringLiteral("gameover.wav"), platform::SND_ASYNC);
    platform::Beep();
    platform::Sleep(gameOverPauseMs);
    // The pause handed no event over. A close of the window sent during it
    // is handed over now, while this form is there to take it: unloaded, it
    // would never hear of it.
    platform::DoEvents();
    if (enterScore(p_) &&
        !writeHiTable(p_, platform::hostPath(QString::fromLatin1(kHiTableFile)))) {
        platform::MsgBox(QStringLiteral("The scores could not be saved."),
                         platform::MB_OK + platform::MB_ICONEXCLAMATION, kCaption, this);
    }
    if (closed_) return;  // the program ends
    showMenu();
}

void Kubrin::closeEvent(QCloseEvent* e) {
    Timer1->stop();
    closed_ = true;
    e->accept();
    QCoreApplication::quit();
}

}  // namespace kubrin

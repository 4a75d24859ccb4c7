#pragma once
// Forms: top-level windows measured in twips, with the life cycle the games
// expect (load, show, hide, enable, unload), window state with a resize
// callback, activation once per showing, and a key preview.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <vector>

class QEventLoop;
class QTimer;

namespace platform {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int toPixels(int twips) { return twips / kTwipsPerPixel; }
inline constexpr int toTwips(int pixels) { return pixels * kTwipsPerPixel; }

// Size of the primary screen in twips.
int screenWidthTwips();
int screenHeightTwips();
// Tests may fix the screen size (pixels); 0, 0 goes back to the real screen.
void setScreenSizeForTesting(int widthPx, int heightPx);
// Tests may also fix where the primary screen lies on the desktop (pixels).
void setScreenGeometryForTesting(const QRect& pixels);

// Places a child control in twips (left, top, width, height).
void placeTwips(QWidget* w, int left, int top, int width, int height);

enum class WindowState { Normal, Minimized };
enum class Border { None, FixedSingle };

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(Border border = Border::None, QWidget* parent = nullptr);
    ~Form() override;

    // Geometry in twips. Places count from the primary screen's top-left
    // corner and name the window's top-left corner; negative places are
    // allowed (screen smaller than form). The form keeps its place through
    // every change of size, also while a window manager frames it.
    void setBoundsTwips(int left, int top, int width, int height);
    void setHeightTwips(int height);
    int leftTwips() const;
    int topTwips() const;
    int widthTwips() const;
    int heightTwips() const;
    // Moves the form, keeping its size.
    void moveTwips(int left, int top);
    // Places the form at ((screen width - width) / 2, (screen height - height) / 2).
    void centre();

    // Puts the form on the screen as it stands now: waits for the window
    // system to carry out the last change of place or size (a window manager
    // does it in its own time; a few seconds at most), then draws the form.
    // No user input is handled meanwhile; timers and paints are, and none of
    // them may present the form again (see platform/events.h).
    void present();

    // The window system fills what the program has not drawn yet with this
    // picture (the strip that a growing form gains, before its paint), so no
    // bare ground shows meanwhile. Where the window system offers it (X).
    void setGroundPicture(const QImage& picture);

    // Off: the desktop's task bar lists no entry for the form.
    void setShownInTaskbar(bool on) { shownInTaskbar_ = on; }

    // Show and hide; every showing (hidden to visible, whether through
    // showForm or show) raises Resize at once and Activate once, queued.
    void showForm();
    void hideForm();
    void setEnabledForm(bool on) { setEnabled(on); }

    // Window state; every change raises onResize, also without a window
    // manager. While minimised without a window manager the window stays on
    // the screen, and a click or key on it restores it.
    void setWindowStateForm(WindowState s);
    WindowState windowStateForm() const { return state_; }

    // Keys reach the form before its controls; a handler that sets the key to 0
    // swallows it. Without key preview the form gets only the keys sent to
    // itself (no control of it has the focus): a key that a control leaves
    // unhandled does not climb on to the form, with or without preview.
    void setKeyPreview(bool on) { keyPreview_ = on; }

    // Events, set by the screen that owns the form.
    std::function<void()> onActivate;
    std::function<void()> onResize;
    std::function<void(int& keyAscii)> onKeyPress;            // characters (Enter 13, Esc 27)
    std::function<void(int& keyCode, int shift)> onKeyDown;   // Qt::Key values

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    class ControlInput;
    bool controlInput(QWidget* w, QEvent* e);
    bool handleKey(QKeyEvent* ke);
    void place(const QSize& size);
    bool placedAndExposed() const;
    void windowSystemAnswered(const QEvent* e);
    void enterState(WindowState s);
    void raiseResize();
    void showGround();
    void showGrowth();

    WindowState state_ = WindowState::Normal;
    bool keyPreview_ = false;
    const QEvent* forwardedKey_ = nullptr;  // a key being handed to a control
    bool swallowRelease_ = false;           // of the click that restored the window
    unsigned showing_ = 0;                  // counts the showings
    bool activated_ = false;                // Activate raised for this showing
    QSize reportedSize_;
    QPoint place_;                          // the window's top-left as the code set it (pixels)
    QRect requested_;                       // the last place and size asked of the window system
    QRect reported_;                        // the last one it reported
    QEventLoop* placing_ = nullptr;         // present() waits for the window system
    bool placedAsAsked_ = true;             // so far in this showing
    bool shownInTaskbar_ = true;
    QImage ground_;
    std::vector<unsigned long> groundOn_;   // the native windows that show ground_
    bool hidingGrowth_ = false;             // the window's shape keeps its old size
    QTimer* growthLimit_ = nullptr;         // until the window manager is given up on
};

// A picture file for a form. Unlike QPixmap's own file loading, it is not kept
// in the toolkit's picture cache, so it goes with the form that shows it.
QPixmap LoadPicture(const QString& path);

}  // namespace platform

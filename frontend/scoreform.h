#pragma once
// The form Score: the High Score screen with its seven lines and Exit.
#include "platform/clickarea.h"
#include "platform/form.h"

#include <QLabel>
#include <array>
#include <functional>

namespace talvo {

class ScoreForm : public platform::Form {
    Q_OBJECT
public:
    // The loaded Score form (G().Score), loading it when it is not.
    static ScoreForm* load();
    ~ScoreForm() override;

    // Fills and colours the seven lines; runs whenever the form gets the focus.
    void GotFocus();
    // Exit and Esc: back to Main, and the form unloads itself.
    void leave();
    // Unloads without touching Main.
    void unload();

    // Look: 9600 by 7200 twips, centred, shown, enabled.
    void showCentred();
    // After a new entry: drops in from above in steps of 300 twips.
    void slideIn();

    static void setMoveRecorder(std::function<void(int topTwips)> recorder);

    std::array<QLabel*, 7> Punkt{};
    platform::ClickArea* Image1 = nullptr;

protected:
    // Closed by the desktop's means: leave as Exit does, so Main comes back.
    void closeEvent(QCloseEvent* e) override;

private:
    ScoreForm();
    void moveTop(int left, int top);
};

}  // namespace talvo

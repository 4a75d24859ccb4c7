#pragma once
// The Options screen: switches with red lamps, the game song, the owner, and
// the high-score export and import.
#include "platform/clickarea.h"
#include "platform/form.h"

#include <QImage>
#include <QLabel>
#include <array>
#include <functional>

namespace talvo {

class OptionsForm : public platform::Form {
    Q_OBJECT
public:
    OptionsForm();
    ~OptionsForm() override;

    void Load();

    // The switches by name ("So_ON", "Mu_OFF", ...), as their clicks do.
    void switchClick(int index);
    void MTitelClick();
    void HiInClick();
    void HiOutClick();
    void ExitClick();

    bool lampLit(int i) const { return lit_[i]; }
    // The background picture with the lamps drawn into it.
    const QImage& picture() const { return picture_; }
    // Pixel rectangle of lamp i.
    static QRect lampRect(int i);

    platform::ClickArea* Hi_IN;
    platform::ClickArea* Hi_OUT;
    platform::ClickArea* Ex_it;
    std::array<platform::ClickArea*, 8> switches{};
    platform::ClickLabel* MTitel;
    QLabel* Zeig;

    QString ProgPath;

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void setLamp(int i, bool on);
    void showSong();

    QImage picture_;
    std::array<bool, 10> lit_{};
};

// The names of the eight switches in switchClick's order.
extern const char* const kSwitchNames[8];

// Opti on the menu: loads the Options screen and shows it centred.
void openOptions();

}  // namespace talvo

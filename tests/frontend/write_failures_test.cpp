// Each write of Talvo's files that a player relies on says so when it fails,
// and the program goes on.
#include "frontend_fixture.h"

#include "frontend/optionsform.h"
#include "frontend/settings.h"

#include "../read_only_folder.h"

#include <QTest>
#include <QTimer>
#include <functional>

using namespace talvo;
using fe_test::FrontEndTest;

namespace {
MainForm* mainForm() { return qobject_cast<MainForm*>(G().Main); }
}  // namespace

class WriteFailureTest : public FrontEndTest {
protected:
    // Runs act while folder refuses every new file.
    void withReadOnly(const QString& folder, const std::function<void()>& act) {
        ReadOnlyFolder readOnly(folder);
        ASSERT_TRUE(readOnly.refusesWrites());
        act();
    }

    // One box told that the file could not be written, in the export's form,
    // and the program did not end.
    void expectReported(const QString& file) {
        std::vector<platform::MessageBoxRequest> failures;
        for (const auto& b : boxes)
            if (b.title == "ScoreFile") failures.push_back(b);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].text, "File: " + file + "\rcould not be written!");
        EXPECT_EQ(failures[0].flags, platform::MB_OK + platform::MB_ICONSTOP);
        EXPECT_EQ(quits, 0);
        ASSERT_NE(mainForm(), nullptr);
    }

    // Types the owner's name once the prompt waits; should the prompt still
    // wait after that, the window is closed, so a fault fails rather than hangs.
    void typeNameWhenAsked(const QString& name) {
        hooks().trace = [this, name](const QString& s) {
            steps << s;
            if (s != "name prompt") return;
            QTimer::singleShot(0, [name] {
                if (MainForm* m = mainForm()) {
                    QTest::keyClicks(m->UserName, name);
                    QTest::keyClick(m->UserName, Qt::Key_Return);
                }
                QTimer::singleShot(0, [] {
                    if (MainForm* m = mainForm(); m && m->UserName->isVisible()) m->close();
                });
            });
        };
    }
};

TEST_F(WriteFailureTest, TheOwnersName) {
    writeIniWith({});
    typeNameWhenAsked("Ace");
    withReadOnly(prog, [] { loadMain(); });
    expectReported("Talvo.dat");
    EXPECT_EQ(G().HiScore[8][1], "Ace");
    EXPECT_FALSE(mainForm()->UserName->isVisible());
    EXPECT_TRUE(mainForm()->Start->isEnabled());
    EXPECT_FALSE(QFile::exists(prog + "/Talvo.dat"));
}

TEST_F(WriteFailureTest, ARankedScore) {
    writeIniWith({});
    G().GameScore = 4200;
    withReadOnly(prog, [this] { loadMainQuietly(); });
    expectReported("Talvo.dat");
    EXPECT_EQ(G().HiScore[1][2], " 4200");
    ASSERT_NE(G().Score, nullptr);
    EXPECT_TRUE(G().Score->isVisible());  // the High Score screen still slides in
    EXPECT_FALSE(QFile::exists(prog + "/Talvo.dat"));
}

TEST_F(WriteFailureTest, TheDisclaimersYes) {
    withReadOnly(soundFolder(), [this] { loadMainQuietly(); });
    expectReported("Talvo.ini");
    EXPECT_EQ(G().Setting[DisclaimerAccepted], 1);
    EXPECT_FALSE(iniLines().has_value());
}

TEST_F(WriteFailureTest, LeavingOptions) {
    writeIniWith({});
    loadMainQuietly();
    openOptions();
    qobject_cast<OptionsForm*>(G().Options)->switchClick(1);  // sound off
    withReadOnly(soundFolder(), [] { qobject_cast<OptionsForm*>(G().Options)->ExitClick(); });
    expectReported("Talvo.ini");
    EXPECT_EQ(G().Options, nullptr);
    EXPECT_TRUE(mainForm()->isEnabled());
    // The old file stays whole.
    EXPECT_EQ(iniLines(), (QStringList{"1", "1", "0", "0", "2", "111", "180", "167", "164", "185", "1"}));
}

/*
 * Tests music and sound playback on the front-end fixture. MusicTest points SoundPath at the
 * program's Sound folder and loads the default settings. It then drives MusikLoop tick by tick,
 * Midi and Sound. The media commands are read back from the recorded "mci " steps, the opened
 * files from SilentBackend, and the played effects from the sound hook. One plain fixture case
 * checks that a program folder with a backslash in its name keeps its Sound folder for settings,
 * songs and effects.
 */
#include "frontend_fixture.h"

#include "frontend/music.h"
#include "frontend/settings.h"

using namespace talvo;
using fe_test::FrontEndTest;

class MusicTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        G().SoundPath = soundFolderOf(prog);
        LoadIni();  // the defaults: music on, menu song 111 s
    }
    QString openM01() const {
        return "open " + prog + "/Sound/M01.mid type sequencer alias Musik";
    }
};

TEST_F(MusicTest, MusikLoopStartsTheSongOnTheFirstTickAndEverySongLengthLessTwo) {
    // The first call restarts the song: it resets TaktCount to 0 and sends a seek and a play.
    G().TaktCount = G().Song[1] - 1;  // as the start-up sequence leaves it
    EXPECT_TRUE(MusikLoop());
    EXPECT_EQ(G().TaktCount, 0);
    EXPECT_EQ(commands(), (QStringList{"seek Musik to 0 notify", "play Musik"}));

    int ticks = 0;
    do {
        ++ticks;
    } while (!MusikLoop());
    // With the default song length of 111, the next restart comes after 111 - 2 = 109 ticks. That
    // adds a second seek/play pair, so there are four commands in all.
    EXPECT_EQ(ticks, 109);
    EXPECT_EQ(commands().size(), 4);
}

TEST_F(MusicTest, MusikLoopDoesNothingWhileMusicIsOff) {
    G().Setting[MusicOn] = 0;
    G().TaktCount = 500;
    EXPECT_FALSE(MusikLoop());
    // While music is off, the counter is left as it was and no command is sent.
    EXPECT_EQ(G().TaktCount, 500);
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(MusicTest, AShortSongRestartsAtEveryTick) {
    // A length of 3 leaves 3 - 2 = 1 tick per song, so every call restarts it.
    G().Song[1] = 3;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(MusikLoop());
    EXPECT_EQ(commands().count("play Musik"), 3);
}

TEST_F(MusicTest, MidiOpensAndPlaysOnlyWithMusicOnButAlwaysCloses) {
    Midi("play", "M01");
    EXPECT_EQ(commands(), (QStringList{openM01(), "play Musik"}));
    EXPECT_EQ(G().CmdText, openM01());

    // Clears the steps so that only the commands that follow are compared. Stop closes the alias
    // even after music was switched off.
    steps.clear();
    Midi("stop", "");
    G().Setting[MusicOn] = 0;
    Midi("play", "M01");
    Midi("stop", "");
    EXPECT_EQ(commands(), (QStringList{"close Musik", "close Musik"}));
}

TEST_F(MusicTest, ASoundFolderWithBlanksStillOpens) {
    QDir(prog).mkpath("with blank/Sound");
    // Gives the open a real file at the path with a blank. The backend then records that path as
    // it was passed, unquoted.
    QFile::copy(":/talvo/Icon.png", prog + "/with blank/Sound/M01.mid");  // any file will do
    G().SoundPath = soundFolderOf(prog + "/with blank");
    Midi("play", "M01");
    EXPECT_EQ(commands().first(),
              "open " + prog + "/with blank/Sound/M01.mid type sequencer alias Musik");
    EXPECT_EQ(fe_test::SilentBackend::opened(), QStringList{prog + "/with blank/Sound/M01.mid"});
}

// A backslash is an ordinary character in a host folder's name: the program
// folder "a\b" keeps its settings, songs and sounds in "a\b/Sound".
TEST_F(FrontEndTest, AProgramFolderWithABackslashInItsNameKeepsItsSoundFolder) {
    const QString folder = prog + "/a\\b";
    ASSERT_TRUE(QDir().mkpath(folder + "/Sound"));
    ASSERT_TRUE(QDir::setCurrent(folder));
    ASSERT_TRUE(platform::writeTextLines(folder + "/Sound/Talvo.ini",
                                         {"1", "1", "1", "0", "3", "111", "180", "167", "164", "185", "1"}));
    ASSERT_TRUE(QFile::copy(":/talvo/Icon.png", folder + "/Sound/M01.mid"));  // any file will do

    QString progPath;
    LoadIniOptions(progPath);
    EXPECT_EQ(progPath, folder);
    EXPECT_EQ(G().SoundPath, folder + "/Sound/");
    EXPECT_EQ(G().Setting[MouseSet], 1);
    EXPECT_EQ(G().Song[0], 3);

    G().Setting[MouseSet] = 0;
    SaveIni(progPath);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(platform::readTextLines(folder + "/Sound/Talvo.ini").value_or(QStringList{}).value(2), "0");

    Midi("play", "M01");
    EXPECT_EQ(fe_test::SilentBackend::opened().join(", "), folder + "/Sound/M01.mid");
    Sound(1);
    // The effect path ends in "S01" under the backslash folder's Sound subfolder.
    EXPECT_EQ(played.join(", "), folder + "/Sound/S01");
}

TEST_F(MusicTest, SoundPlaysTheFrontEndEffectsWhateverTheSwitch) {
    // With SoundOn at 0, both effects are still played. Only the start of each path is compared.
    G().Setting[SoundOn] = 0;
    Sound(1);
    Sound(2);
    ASSERT_EQ(played.size(), 2);
    EXPECT_TRUE(played[0].startsWith(prog + "/Sound/S01")) << played[0].toStdString();
    EXPECT_TRUE(played[1].startsWith(prog + "/Sound/S02")) << played[1].toStdString();
}

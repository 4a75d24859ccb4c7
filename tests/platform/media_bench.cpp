// media_bench [SONG] [ROUNDS]: how long each media command holds the calling
// thread (the one that draws), with the real SDL_mixer back end. The commands
// come in the games' own order and at a player's pace. Run by hand, e.g.
//   SDL_AUDIODRIVER=dummy media_bench run/talvo/Sound/M02.mid
// SDL_SOUNDFONTS chooses the soundfont as it does for the games.
#include "platform/media.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace platform;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString song = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(TALVO_SOUND_DIR "/M02.mid");
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    if (!QFileInfo(song).isFile()) {
        std::fprintf(stderr, "no song %s\n", qPrintable(song));
        return 2;
    }
    if (!audioAvailable()) {
        std::fprintf(stderr, "no audio device\n");
        return 2;
    }
    std::printf("soundfont %s\n", qPrintable(midiSoundFonts().join(';')));
    std::map<QString, std::vector<double>> times;  // milliseconds by command
    const auto send = [&](const QString& label, const QString& command, int pauseMs) {
        QElapsedTimer t;
        t.start();
        mciSendString(command);
        times[label].push_back(double(t.nsecsElapsed()) / 1e6);
        // The games draw between commands; let the event loop run meanwhile.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < pauseMs) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
    };
    // An effect over the song, as the game plays them.
    const auto effect = [&](int pauseMs) {
        QElapsedTimer t;
        t.start();
        sndPlaySound(QString(TALVO_SOUND_DIR "/S05.wav"));
        times["effect"].push_back(double(t.nsecsElapsed()) / 1e6);
        QThread::msleep(pauseMs);
    };
    const QString open = "open " + song + " type sequencer alias Musik";
    for (int r = 0; r < rounds; ++r) {
        // The menu: open at the load, start a second later, loop, close at Start.
        send("open", open, 1000);
        send("play (first start)", "play Musik", 300);
        send("seek to 0 (loop)", "seek Musik to 0 notify", 0);
        send("play (loop restart)", "play Musik", 300);
        send("close", "close Musik", 50);
        // A game: open at the set-up, start at once, pause, resume, leave.
        send("open", open, 0);
        send("play from 0 (game start)", "play Musik from 0 notify", 300);
        for (int i = 0; i < 5; ++i) effect(40);
        send("stop (pause)", "stop Musik", 200);
        send("play from 0 (resume)", "play Musik from 0 notify", 300);
        send("stop (pause)", "stop Musik", 10);
        send("play from 0 (quick resume)", "play Musik from 0 notify", 10);
        send("stop (pause)", "stop Musik", 10);
        send("play from 0 (quick resume)", "play Musik from 0 notify", 300);
        send("close", "close Musik", 50);
    }
    std::printf("%-28s %8s %8s %8s\n", "command", "median", "p90", "max");
    for (auto& [label, v] : times) {
        std::sort(v.begin(), v.end());
        std::printf("%-28s %6.2f ms %6.2f ms %6.2f ms\n", qPrintable(label), v[v.size() / 2],
                    v[v.size() * 9 / 10], v.back());
    }

    // Idle: the device open, a wave played once, then nothing sounds for a
    // while. CPU time of the whole process and of SDL's mixing thread.
    sndPlaySound(QString(TALVO_SOUND_DIR "/S11.wav"));
    QThread::msleep(3000);
    const auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    const auto mixingThread = [] {  // seconds, from the thread's clock ticks
        for (const QFileInfo& t : QDir("/proc/self/task").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(t.filePath() + "/comm"), stat(t.filePath() + "/stat");
            if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("SDLAudio")) continue;
            if (!stat.open(QIODevice::ReadOnly)) continue;
            const QList<QByteArray> f = stat.readAll().split(')').last().split(' ');
            return (f.value(12).toDouble() + f.value(13).toDouble()) / double(sysconf(_SC_CLK_TCK));
        }
        return 0.0;
    };
    const double process = cpu(), mixing = mixingThread();
    constexpr int kIdleSeconds = 20;
    QThread::sleep(kIdleSeconds);
    std::printf("idle: process %.3f%% of a core, mixing thread %.3f%%\n",
                (cpu() - process) / kIdleSeconds * 100, (mixingThread() - mixing) / kIdleSeconds * 100);
    shutdownAudio();
    return 0;
}

// media_bench [SONG] [ROUNDS]: how long each media command holds the calling
// thread (the one that draws), with the real back end. The commands
// come in the games' own order and at a player's pace. Run by hand, e.g.
//   SDL_AUDIODRIVER=dummy media_bench run/talvo/Sound/M02.mid
// SDL_SOUNDFONTS chooses the soundfont as it does for the games.
//
// It ends with the delay of the first sound after a rest and the CPU time at
// rest.
//
// media_bench replay SCRIPT: plays a game's sounds and song commands at their
// frames (7 ms each), for a capture through SDL's disk driver. Each line of
// SCRIPT is "W frame path" (an effect) or "M frame command"; paths under
// "/soak/Sound/" are taken from the built program's sound folder. Prints the
// dump's size (SDL_DISKAUDIOFILE) when each command is sent.
#include "platform/media.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace platform;

namespace {

int replay(const QString& script) {
    QFile f(script);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "no script %s\n", qPrintable(script));
        return 2;
    }
    if (!audioAvailable()) {
        std::fprintf(stderr, "no audio device\n");
        return 2;
    }
    const QString dump = QString::fromLocal8Bit(qgetenv("SDL_DISKAUDIOFILE"));
    const auto where = [&] { return dump.isEmpty() ? qint64(-1) : QFileInfo(dump).size(); };
    QElapsedTimer clock;
    clock.start();
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const int a = line.indexOf(' '), b = line.indexOf(' ', a + 1);
        if (a < 0 || b < 0) continue;
        const qint64 frame = line.mid(a + 1, b - a - 1).toLongLong();
        QString rest = line.mid(b + 1);
        rest.replace("\\", "/");
        rest.replace("/soak/Sound/", TALVO_SOUND_DIR "/");
        while (clock.elapsed() < frame * 7) QThread::usleep(500);
        if (line.startsWith('W')) {
            sndPlaySound(rest);
        } else {
            std::printf("%lld %lld %s\n", static_cast<long long>(where()), static_cast<long long>(frame),
                        qPrintable(rest));
            mciSendString(rest);
        }
    }
    QThread::msleep(2000);
    std::printf("%lld end\n", static_cast<long long>(where()));
    shutdownAudio();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "replay") return replay(QString::fromLocal8Bit(argv[2]));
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

    // The first sound after a rest: from the call until the effect is on
    // the open device's stage (its callback renders it in its next buffer).
    std::vector<double> wakes;
    for (int i = 0; i < 5; ++i) {
        QThread::msleep(2500);  // silence: the device rests
        QElapsedTimer t;
        t.start();
        sndPlaySound(QString(TALVO_SOUND_DIR "/S11.wav"));
        settleMedia();
        wakes.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(wakes.begin(), wakes.end());
    std::printf("first sound after a rest: on the device after %.2f ms (median), %.2f ms (max)\n",
                wakes[wakes.size() / 2], wakes.back());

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

// The media layer's start when something it needs cannot be had. This
// program builds the media layer against a synthesizer library that does not
// exist, as on a system without it.
#include "platform/media.h"

#include "media_test_files.h"

#include <QTemporaryDir>
#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// A job left queued for a thread that never started would write into a call
// long returned: the sanitizer sees such writes only with this on.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=1"; }
#endif
#endif

using namespace platform;

namespace {

class MediaStart : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void SetUp() override { shutdownAudio(); }
    void TearDown() override { shutdownAudio(); }
};

}  // namespace

// Songs open and play as silence, no song is ever ready, and one line on
// stderr, once a run, names the library that is missing.
TEST_F(MediaStart, WithoutTheSynthesizersLibrarySongsAreSilentAndOneLineSaysWhy) {
    QTemporaryDir dir;
    const QString song = dir.path() + "/M01.mid";
    ASSERT_TRUE(media_test::writeFile(song, media_test::midiSong({{60}})));
    ::testing::internal::CaptureStderr();
    for (int start = 0; start < 2; ++start) {
        shutdownAudio();
        ASSERT_EQ(mciSendString("open " + song + " type sequencer alias Musik"), MediaOk);
        EXPECT_EQ(mciSendString("play Musik"), MediaOk);
        settleMedia();
        EXPECT_FALSE(mediaIsReady("Musik")) << "start " << start;
        EXPECT_EQ(mciSendString("close Musik"), MediaOk);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find(": songs are silent: "), said.rfind(": songs are silent: ")) << said;
    EXPECT_NE(said.find("libfluidsynth-absent.so.3"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A mixer thread that cannot start fails the audio start and leaves nothing
// queued behind; once threads can be had, audio starts as before.
TEST_F(MediaStart, AMixerThreadThatCannotStartFailsTheAudioStart) {
    SDL_SetHint(SDL_HINT_THREAD_STACK_SIZE, "1125899906842624");  // a petabyte: no thread starts
    EXPECT_FALSE(audioAvailable());
    SDL_SetHint(SDL_HINT_THREAD_STACK_SIZE, nullptr);
    shutdownAudio();
    EXPECT_TRUE(audioAvailable());
}

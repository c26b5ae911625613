// Sound out and sound in: one sound played at a time through SDL's audio
// output, and one take captured from SDL's audio capture. Samples are mono,
// signed 16-bit. Main thread only, unless a function says otherwise.
//
// A window plays and records always; a headless run only when the
// environment names an SDL audio driver (SDL_AUDIODRIVER, e.g. "disk" with
// SDL_DISKAUDIOFILE and SDL_DISKAUDIOFILEIN) other than "dummy", so tests
// and scripts stay silent unless they ask for sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

class AudioPlayer {
public:
    // Whether this run has sound at all (see above).
    static bool enabled();
    // Starts the samples, cutting short whatever plays. The output device is
    // opened for the sound and closed again once it has played out, so an
    // idle application streams nothing. False (and a log line "audio: cannot
    // open an audio device (...)") when no device opens; also false when
    // sound is not enabled or the samples are empty.
    static bool play(std::vector<int16_t> samples, int sampleRate);
    static void stop();
    static bool isPlaying();
    // Whether the output device is open right now (tests).
    static bool isDeviceOpen();
    // Seconds of the current sound handed to the device, 0 when none plays.
    static double position();
    // How often a device was opened, and how many sounds were started, in
    // this process (tests).
    static int openCount();
    static int playCount();
    // Closes both devices and SDL's audio, so that the next use reads the
    // environment's driver settings again (tests that change them).
    static void restartDriver();
};

class AudioCapture {
public:
    // Opens the default capture device at the rate (mono) and records into
    // memory reserved for at most maxSeconds, after which further samples
    // are counted as overflow and isFull() turns true. False, with the
    // reason in lastError(), when sound is not enabled or no capture device
    // opens.
    static bool start(int sampleRate, double maxSeconds);
    // Closes the device and hands over what was recorded.
    static std::vector<int16_t> stop();
    static bool isRecording();
    static bool isFull();
    static int sampleRate();
    // Samples recorded so far (any thread).
    static size_t recordedSamples();
    // Samples that arrived after the reserved memory was full.
    static size_t overflowSamples();
    // The loudness of the last 50 ms, 0 (-60 dBFS or quieter) to 1 (0 dBFS).
    static float level();
    static std::string lastError();
};

}  // namespace pf

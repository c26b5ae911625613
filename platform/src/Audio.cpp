// Audio output and capture over SDL's callback interface. Sections: shared,
// output, capture.
#include "platform/Audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "AudioDevices.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Scheduler.h"

namespace pf {

// --- Shared ------------------------------------------------------------------

namespace {

bool startAudioSubsystem(std::string& error) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    error = SDL_GetError();
    return false;
}

}  // namespace

bool AudioPlayer::enabled() {
    // NOTE: the test suites run with the dummy driver everywhere; it plays
    // into nothing in real time, so it does not count as asking for sound.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && *driver && std::strcmp(driver, "dummy") != 0) return true;
    View* view = Director::getInstance()->getOpenGLView();
    return view && !view->isHeadless();
}

// --- Output ------------------------------------------------------------------

namespace {

// The samples are written only while the device is closed or locked; the
// callback (SDL's audio thread) reads them and advances the position.
struct Output {
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    std::vector<int16_t> samples;
    std::atomic<size_t> position{0};
    std::atomic<bool> closeAsked{false};
    int opened = 0;
    int played = 0;
};

Output& output() {
    static Output* instance = new Output();  // never freed: SDL's thread may use it until exit
    return *instance;
}

void closeOutputIfPlayedOut() {
    Output& out = output();
    out.closeAsked.store(false);
    if (!out.device || out.position.load() < out.samples.size()) return;
    SDL_CloseAudioDevice(out.device);
    out.device = 0;
}

void outputCallback(void* /*user*/, Uint8* stream, int length) {
    Output& out = output();
    const size_t wanted = static_cast<size_t>(length) / sizeof(int16_t);
    const size_t at = out.position.load(std::memory_order_relaxed);
    const size_t available = at < out.samples.size() ? out.samples.size() - at : 0;
    const size_t copied = std::min(wanted, available);
    if (copied) std::memcpy(stream, out.samples.data() + at, copied * sizeof(int16_t));
    std::memset(stream + copied * sizeof(int16_t), 0, (wanted - copied) * sizeof(int16_t));
    out.position.store(at + copied);
    // NOTE: the device cannot be closed from its own thread; the main thread
    // closes it. A paused device would go on streaming silence.
    if (at + copied >= out.samples.size() && !out.closeAsked.exchange(true))
        Director::getInstance()->getScheduler()->performFunctionInMainThread(closeOutputIfPlayedOut);
}

}  // namespace

bool AudioPlayer::play(std::vector<int16_t> samples, int sampleRate) {
    assertMainThread("AudioPlayer::play");
    if (samples.empty() || sampleRate <= 0 || !enabled()) return false;
    Output& out = output();
    // A short tail of silence, so that closing the device after the last
    // buffer does not cut the sound's end off in the hardware.
    samples.resize(samples.size() + static_cast<size_t>(sampleRate / 10), 0);
    if (out.device && out.rate != sampleRate) {
        SDL_CloseAudioDevice(out.device);
        out.device = 0;
    }
    if (out.device) {
        SDL_LockAudioDevice(out.device);
        out.samples = std::move(samples);
        out.position.store(0);
        SDL_UnlockAudioDevice(out.device);
        ++out.played;
        return true;
    }
    std::string error;
    if (!startAudioSubsystem(error)) {
        log("audio: cannot open an audio device (%s)", error.c_str());
        return false;
    }
    out.samples = std::move(samples);
    out.position.store(0);
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = outputCallback;
    out.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!out.device) {
        log("audio: cannot open an audio device (%s)", SDL_GetError());
        out.samples.clear();
        return false;
    }
    out.rate = sampleRate;
    ++out.opened;
    ++out.played;
    SDL_PauseAudioDevice(out.device, 0);
    return true;
}

void AudioPlayer::stop() {
    Output& out = output();
    if (!out.device) return;
    SDL_CloseAudioDevice(out.device);
    out.device = 0;
    out.samples.clear();
    out.position.store(0);
}

bool AudioPlayer::isPlaying() {
    const Output& out = output();
    return out.device && out.position.load() < out.samples.size();
}

bool AudioPlayer::isDeviceOpen() { return output().device != 0; }

double AudioPlayer::position() {
    const Output& out = output();
    if (!out.device || out.rate <= 0) return 0;
    return static_cast<double>(out.position.load()) / out.rate;
}

int AudioPlayer::openCount() { return output().opened; }

int AudioPlayer::playCount() { return output().played; }

void AudioPlayer::restartDriver() {
    closeAudioDevices();
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- Capture -----------------------------------------------------------------

namespace {

// The buffer is sized once at start and never moved while the device is
// open: the callback writes past `recorded` and then publishes the new
// count, and readers look only below the count they read.
struct Capture {
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    std::vector<int16_t> buffer;
    std::atomic<size_t> recorded{0};
    std::atomic<size_t> overflow{0};
    std::string error;
};

Capture& capture() {
    static Capture* instance = new Capture();  // never freed, as the output
    return *instance;
}

void captureCallback(void* /*user*/, Uint8* stream, int length) {
    Capture& in = capture();
    const size_t count = static_cast<size_t>(length) / sizeof(int16_t);
    const size_t at = in.recorded.load(std::memory_order_relaxed);
    const size_t room = in.buffer.size() - at;
    const size_t kept = std::min(room, count);
    if (kept) std::memcpy(in.buffer.data() + at, stream, kept * sizeof(int16_t));
    if (kept < count) in.overflow.fetch_add(count - kept, std::memory_order_relaxed);
    in.recorded.store(at + kept, std::memory_order_release);
}

}  // namespace

bool AudioCapture::start(int sampleRate, double maxSeconds) {
    assertMainThread("AudioCapture::start");
    Capture& in = capture();
    if (in.device) stop();
    in.error.clear();
    if (!AudioPlayer::enabled()) {
        in.error = "sound is off in this run";
        return false;
    }
    if (!startAudioSubsystem(in.error)) return false;
    in.buffer.assign(static_cast<size_t>(std::max(1.0, maxSeconds * sampleRate)), 0);
    in.recorded.store(0);
    in.overflow.store(0);
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = captureCallback;
    in.device = SDL_OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
    if (!in.device) {
        in.error = SDL_GetError();
        log("audio: cannot open a capture device (%s)", in.error.c_str());
        in.buffer = {};
        return false;
    }
    in.rate = sampleRate;
    SDL_PauseAudioDevice(in.device, 0);
    return true;
}

std::vector<int16_t> AudioCapture::stop() {
    Capture& in = capture();
    if (!in.device) return {};
    SDL_CloseAudioDevice(in.device);  // joins SDL's thread: nothing writes from here on
    in.device = 0;
    std::vector<int16_t> taken = std::move(in.buffer);
    taken.resize(in.recorded.load());
    in.buffer = {};
    return taken;
}

bool AudioCapture::isRecording() { return capture().device != 0; }

bool AudioCapture::isFull() {
    const Capture& in = capture();
    return in.device && in.recorded.load() >= in.buffer.size();
}

int AudioCapture::sampleRate() { return capture().rate; }

size_t AudioCapture::recordedSamples() { return capture().recorded.load(std::memory_order_acquire); }

size_t AudioCapture::overflowSamples() { return capture().overflow.load(); }

float AudioCapture::level() {
    const Capture& in = capture();
    if (!in.device || in.rate <= 0) return 0;
    const size_t end = in.recorded.load(std::memory_order_acquire);
    const size_t window = static_cast<size_t>(in.rate / 20);
    const size_t begin = end > window ? end - window : 0;
    if (end == begin) return 0;
    double sum = 0;
    for (size_t i = begin; i < end; ++i) sum += static_cast<double>(in.buffer[i]) * in.buffer[i];
    const double rms = std::sqrt(sum / static_cast<double>(end - begin)) / 32768.0;
    const double decibels = rms > 0 ? 20 * std::log10(rms) : -120;
    return static_cast<float>(std::clamp((decibels + 60) / 60, 0.0, 1.0));
}

std::string AudioCapture::lastError() { return capture().error; }

// --- Closing at tear-down ------------------------------------------------------

void closeAudioDevices() {
    AudioPlayer::stop();
    AudioCapture::stop();
}

}  // namespace pf

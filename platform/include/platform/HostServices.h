// Stand-ins for the three services a host application offers the native
// part: analytics, speech and utilities. Everything stays on this machine.
// All texts are UTF-8. The application calls them on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

// Appends one JSON line per event to "analytics.jsonl" in the state
// directory: {"time": ..., "name": ...} plus "param" and "value" when the
// event carries a parameter. A file that cannot be written is logged and the
// event dropped; the caller never notices.
class Analytics {
public:
    static void logEvent(const std::string& name);
    static void logEvent(const std::string& name, const std::string& param, const std::string& value);
    // Where the lines go (empty until the state directory is set up).
    static std::string filePath();
    // The events logged in this process, "name" or "name param=value", oldest
    // first (the harness checks them; main thread only).
    static const std::vector<std::string>& loggedEvents();
    static void clearLoggedEvents();
};

// Speech through espeak-ng's Russian voice. init() starts the engine on a
// background thread; getState() turns true once it is ready and stays false
// when espeak-ng or its Russian voice is missing. speak() synthesises the
// text at the speech rate and plays it through AudioPlayer where sound is
// enabled (a window; headless only with SDL_AUDIODRIVER set); otherwise the
// samples stay in memory only.
class SpeachWords {
public:
    static void init();
    static bool getState();
    // A word with a stress mark (U+0301 after its stressed vowel) is spoken
    // with that stress, whatever espeak-ng would stress.
    static void speak(const std::string& word);
    // What espeak-ng is given for a text: words with a stress mark as
    // "[[phonemes]]" (tests; the text itself when speech is not ready).
    static std::string speechInput(const std::string& text);
    // True when the last speak() had sound enabled but no device opened: the
    // caller tells the user that there is no sound.
    static bool soundUnavailable();
    // Seconds of sound the last speak() produced.
    static double lastDuration();
    // Words per minute for speak(), clamped to 80..450 (espeak-ng's range).
    static void setRate(int wordsPerMinute);
    static int rate();
    static constexpr int kMinimumRate = 80;
    static constexpr int kMaximumRate = 450;
    // The text spoken at the rate into samples, nothing played; the sample
    // rate, or 0 when speech is not ready or the synthesis failed.
    static int synthesize(const std::string& text, int wordsPerMinute, std::vector<int16_t>& samples);
    // Where a spoken word's sound starts: the word's place among the text's
    // parts between spaces (from 0) and its first sample.
    struct WordOnset {
        size_t part = 0;
        size_t sample = 0;
    };
    // As above, also telling where each word starts (espeak-ng's word
    // events, in order); a part it does not speak as a word (a lone dash)
    // has none.
    static int synthesize(const std::string& text, int wordsPerMinute, std::vector<int16_t>& samples,
                          std::vector<WordOnset>& onsets);
    // Makes getState() false for the rest of the run, whatever the engine
    // does (--speech-not-ready, scripts and tests of what depends on speech).
    static void setForcedNotReady(bool notReady);

    // What the last speak() produced (tests).
    static std::string lastSpokenWord();
    static size_t lastSampleCount();
    // Blocks until init()'s background start has finished either way, up to
    // the given real seconds; true when it finished (tests).
    static bool waitUntilStarted(double timeoutSeconds);
};

class Utility {
public:
    // The project's version from the build, e.g. "0.1.0".
    static std::string getVersion();
    // The phone's "leave the screen". A desktop application has no such
    // state of its own, so it quits (logged as this call), headless as well.
    static void minimizeApp();
    // How often getVersion() was asked (tests check that callers cache it).
    static int getVersionCallCount();
};

}  // namespace pf

// The tempo of a tongue twister ("Темп"): its words light one by one at a
// pace in words per minute. The schedule follows the clock it is given, not
// frames: the word lit at a moment is the one whose time has come, so at any
// frame rate each word lights in the first frame at or after its time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace audio {

class Tempo {
public:
    static constexpr int kMinPace = 40;
    static constexpr int kMaxPace = 300;
    static constexpr int kStartPace = 60;
    static constexpr int kStep = 10;

    explicit Tempo(int pace = kStartPace) { setPace(pace); }

    int pace() const { return m_pace; }
    void setPace(int pace);
    // "Быстрее" and "Медленнее": one step, within the bounds.
    void faster() { setPace(m_pace + kStep); }
    void slower() { setPace(m_pace - kStep); }
    double secondsPerWord() const { return 60.0 / m_pace; }

    // Every `rounds` finished rounds the pace rises by one step by itself;
    // 0 turns that off.
    void setAutoRise(int rounds) { m_autoRise = rounds < 0 ? 0 : rounds; }
    int autoRise() const { return m_autoRise; }

    // A round of `words` words starting at `now` (seconds of any clock).
    void start(int words, double now);
    bool running() const { return m_running; }
    // The word lit at `now`: 0..words-1, or -1 before the start and once the
    // round is over (the last word stays lit for one word's time). A round
    // that reaches its end finishes, counts and may raise the pace.
    int wordAt(double now);
    // When word i lights (seconds of the round's clock).
    double timeOfWord(int i) const { return m_start + i * secondsPerWord(); }
    int roundsDone() const { return m_rounds; }
    void stop() { m_running = false; }

    // The best pace per twister: the pace of every finished round counts.
    int best(const std::string& twister) const;
    const std::map<std::string, int>& bests() const { return m_best; }
    void setBests(std::map<std::string, int> bests) { m_best = std::move(bests); }
    void setTwister(std::string twister) { m_twister = std::move(twister); }
    const std::string& twister() const { return m_twister; }

    // The bests as one settings text, "pace<TAB>twister" lines, and back; a
    // damaged line is skipped.
    static std::string bestsText(const std::map<std::string, int>& bests);
    static std::map<std::string, int> parseBests(const std::string& text);

private:
    void finishRound();
    int m_pace = kStartPace;
    int m_autoRise = 0;
    int m_words = 0;
    double m_start = 0;
    bool m_running = false;
    int m_rounds = 0;
    std::string m_twister;
    std::map<std::string, int> m_best;
};

// The words of a twister as the tempo lights them: split at spaces, a dash
// standing alone is no word.
std::vector<std::string> tempoWords(const std::string& twister);

// Where each tempo word's sound starts in the twister's speech, given where
// its parts between spaces start (part, sample; ascending) and how long the
// speech is. A word the speech gives no start (none should) starts halfway
// between its neighbours' starts.
std::vector<size_t> tempoWordOnsets(const std::string& twister,
                                    const std::vector<std::pair<size_t, size_t>>& partOnsets, size_t speechSamples);

// A metronome's tick: 25 ms of a 1.6 kHz tone that dies away.
std::vector<int16_t> tempoClick(int sampleRate);

// The sound of a round spoken by the model: word i's sound (from its onset
// to the next one's, its trailing quiet left out) starts at i times the
// word's time, sped up with the pitch kept when it is longer than that
// time; with `clicks`, a tick at each word's time as well. The sound lasts
// the whole round, so it ends as the light does.
std::vector<int16_t> tempoRoundSound(const std::vector<int16_t>& speech, int sampleRate,
                                     const std::vector<size_t>& onsets, double secondsPerWord, bool clicks);

}  // namespace audio

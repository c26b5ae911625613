// The tempo of a tongue twister ("Темп"): its words light one by one at a
// pace in words per minute. The schedule follows the clock it is given, not
// frames: the word lit at a moment is the one whose time has come, so at any
// frame rate each word lights in the first frame at or after its time.
#pragma once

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

}  // namespace audio

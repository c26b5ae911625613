/*
 * Leads a reader through a text one word per beat, and builds the sound that goes with a round. A
 * round begins with start(); after that the caller passes its clock to wordAt(), which both
 * reports the current word and closes the round when time runs out. Closing updates the best pace
 * and may raise the pace. For the sound, tempoWordOnsets() finds where each word begins in the
 * speech, and tempoRoundSound() moves those pieces onto an even beat.
 */
#include "audio/Tempo.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "audio/Slow.h"

namespace audio {

void Tempo::setPace(int pace) { m_pace = std::clamp(pace, kMinPace, kMaxPace); }

void Tempo::start(int words, double now) {
    m_words = std::max(0, words);
    m_start = now;
    // With no words the round never runs, so wordAt() gives -1 and no round is counted.
    m_running = m_words > 0;
}

// More than a query: the first call after the last word ends the round, and later calls return
// early, so it counts once. With 4 words of 0.5 s started at 10.0, time 11.2 gives word 2, and
// 12.0 finishes.
int Tempo::wordAt(double now) {
    if (!m_running || now < m_start) return -1;
    // NOTE: a hair of tolerance, so that a frame landing exactly on a word's
    // time (in floating point, from the other side) shows that word.
    const double elapsed = (now - m_start) / secondsPerWord() + 1e-9;
    const auto word = static_cast<long>(std::floor(elapsed));
    if (word < m_words) return static_cast<int>(word);
    finishRound();
    return -1;
}

void Tempo::finishRound() {
    m_running = false;
    ++m_rounds;
    // The best is taken before faster() below, so it records the pace this round was read at.
    if (!m_twister.empty()) {
        int& best = m_best[m_twister];
        best = std::max(best, m_pace);
    }
    // With m_autoRise at 3 the pace rises after rounds 3, 6, 9; the test for zero also guards the
    // remainder.
    if (m_autoRise > 0 && m_rounds % m_autoRise == 0) faster();
}

int Tempo::best(const std::string& twister) const {
    const auto found = m_best.find(twister);
    return found == m_best.end() ? 0 : found->second;
}

std::string Tempo::bestsText(const std::map<std::string, int>& bests) {
    std::string text;
    for (const auto& [twister, pace] : bests) {
        // A tab or newline in the text would break the one-line format that parseBests() reads.
        if (twister.find_first_of("\t\n") != std::string::npos) continue;
        text += std::to_string(pace) + "\t" + twister + "\n";
    }
    return text;
}

std::map<std::string, int> Tempo::parseBests(const std::string& text) {
    std::map<std::string, int> bests;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        // The tab must follow one to three characters, which also keeps `pace` from overflowing,
        // and some text must come after it. When a text appears twice, the later line wins.
        if (tab == 0 || tab == std::string::npos || tab > 3 || tab + 1 >= line.size()) continue;
        int pace = 0;
        bool digits = true;
        for (size_t i = 0; i < tab; ++i) {
            if (line[i] < '0' || line[i] > '9') digits = false;
            else pace = pace * 10 + (line[i] - '0');
        }
        if (!digits || pace < kMinPace || pace > kMaxPace) continue;
        bests[line.substr(tab + 1)] = pace;
    }
    return bests;
}

std::vector<std::string> tempoWords(const std::string& twister) {
    std::vector<std::string> words;
    std::istringstream in(twister);
    std::string word;
    while (in >> word)
        if (word != "-" && word != "—" && word != "–") words.push_back(word);
    return words;
}

// Gives one onset for each word of tempoWords(). The first number of a pair counts every part,
// lone dashes included, and the pairs must be sorted by it, because `next` only moves forward.
std::vector<size_t> tempoWordOnsets(const std::string& twister,
                                    const std::vector<std::pair<size_t, size_t>>& partOnsets, size_t speechSamples) {
    constexpr size_t kNone = SIZE_MAX;
    std::vector<size_t> onsets;
    std::istringstream in(twister);
    std::string part;
    size_t next = 0;
    for (size_t index = 0; in >> part; ++index) {
        while (next < partOnsets.size() && partOnsets[next].first < index) ++next;
        const bool spoken = next < partOnsets.size() && partOnsets[next].first == index;
        if (part == "-" || part == "—" || part == "–") continue;
        onsets.push_back(spoken ? std::min(partOnsets[next].second, speechSamples) : kNone);
    }
    for (size_t i = 0; i < onsets.size(); ++i) {
        if (onsets[i] != kNone) continue;
        const size_t before = i > 0 ? onsets[i - 1] : 0;
        size_t after = i + 1;
        while (after < onsets.size() && onsets[after] == kNone) ++after;
        const size_t until = after < onsets.size() ? onsets[after] : speechSamples;
        // Spreads unknown words evenly between known neighbours: 1000, none, none, 4000 becomes
        // 1000, 2000, 3000, 4000. The max keeps the unsigned subtraction from wrapping when a
        // later onset lies earlier.
        onsets[i] = before + (std::max(until, before) - before) / (after - i + 1);
    }
    return onsets;
}

std::vector<int16_t> tempoClick(int sampleRate) {
    // A fortieth of a second, 400 samples at 16 kHz; by then the decay has brought the tone to
    // about 1%.
    std::vector<int16_t> samples(static_cast<size_t>(std::max(0, sampleRate / 40)));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        samples[i] = static_cast<int16_t>(12000 * std::exp(-t * 180) * std::sin(2 * 3.14159265 * 1600 * t));
    }
    return samples;
}

std::vector<int16_t> tempoRoundSound(const std::vector<int16_t>& speech, int sampleRate,
                                     const std::vector<size_t>& onsets, double secondsPerWord, bool clicks) {
    if (sampleRate <= 0 || onsets.empty() || secondsPerWord <= 0) return {};
    // At 16 kHz and 0.5 s a word gets 8000 samples, of which 7200 may be filled; a word of 9000 is
    // sped up by 1.25.
    const auto slot = static_cast<size_t>(secondsPerWord * sampleRate);
    // Wider than the samples, so that speech and click can be added freely; the sum is clamped
    // once at the end.
    std::vector<int32_t> mixed(slot * onsets.size(), 0);
    // A word may fill most of its time; the rest is the breath before the next.
    const auto room = static_cast<size_t>(0.9 * static_cast<double>(slot));
    constexpr int kQuiet = 300;  // about -40 dBFS
    for (size_t i = 0; i < onsets.size(); ++i) {
        const size_t begin = std::min(onsets[i], speech.size());
        size_t end = i + 1 < onsets.size() ? std::min(onsets[i + 1], speech.size()) : speech.size();
        while (end > begin && std::abs(speech[end - 1]) < kQuiet) --end;
        // A silent or empty piece leaves its beat in place, so later words keep their time.
        if (end <= begin) continue;
        std::vector<int16_t> word(speech.begin() + static_cast<std::ptrdiff_t>(begin),
                                  speech.begin() + static_cast<std::ptrdiff_t>(end));
        if (word.size() > room && room > 0)
            word = changeSpeed(word, sampleRate, static_cast<float>(word.size()) / static_cast<float>(room));
        const size_t at = i * slot;
        for (size_t k = 0; k < word.size() && at + k < mixed.size(); ++k) mixed[at + k] += word[k];
    }
    if (clicks) {
        const std::vector<int16_t> tick = tempoClick(sampleRate);
        for (size_t i = 0; i < onsets.size(); ++i)
            for (size_t k = 0; k < tick.size() && i * slot + k < mixed.size(); ++k) mixed[i * slot + k] += tick[k];
    }
    std::vector<int16_t> sound(mixed.size());
    for (size_t i = 0; i < mixed.size(); ++i) sound[i] = static_cast<int16_t>(std::clamp(mixed[i], -32768, 32767));
    return sound;
}

}  // namespace audio

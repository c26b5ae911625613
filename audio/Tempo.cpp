#include "audio/Tempo.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace audio {

void Tempo::setPace(int pace) { m_pace = std::clamp(pace, kMinPace, kMaxPace); }

void Tempo::start(int words, double now) {
    m_words = std::max(0, words);
    m_start = now;
    m_running = m_words > 0;
}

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
    if (!m_twister.empty()) {
        int& best = m_best[m_twister];
        best = std::max(best, m_pace);
    }
    if (m_autoRise > 0 && m_rounds % m_autoRise == 0) faster();
}

int Tempo::best(const std::string& twister) const {
    const auto found = m_best.find(twister);
    return found == m_best.end() ? 0 : found->second;
}

std::string Tempo::bestsText(const std::map<std::string, int>& bests) {
    std::string text;
    for (const auto& [twister, pace] : bests) {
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

}  // namespace audio

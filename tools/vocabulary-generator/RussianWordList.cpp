#include "tools/vocabulary-generator/RussianWordList.h"

#include <algorithm>

// UTF-8 of the lower-case letters: а..п are D0 B0..D0 BF, р..я D1 80..D1 8F,
// ё D1 91. NOTE: byte order puts ё after я, which is why sorting cannot be
// a plain byte comparison.
int RussianWordList::letterRank(unsigned char lead, unsigned char trail) {
    constexpr int yoRank = 6;  // а б в г д е ё
    if (lead == 0xD0 && trail >= 0xB0 && trail <= 0xBF) {
        int index = trail - 0xB0;  // а = 0 .. п = 15
        return index < yoRank ? index : index + 1;
    }
    if (lead == 0xD1 && trail >= 0x80 && trail <= 0x8F)
        return 16 + (trail - 0x80) + 1;  // р follows п and the inserted ё
    if (lead == 0xD1 && trail == 0x91) return yoRank;
    return -1;
}

bool RussianWordList::isRussianWord(const std::string& text) {
    if (text.empty() || text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        if (letterRank(text[i], text[i + 1]) < 0) return false;
    }
    return true;
}

bool RussianWordList::lessRussian(const std::string& a, const std::string& b) {
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i + 1 < common; i += 2) {
        int ra = letterRank(a[i], a[i + 1]);
        int rb = letterRank(b[i], b[i + 1]);
        if (ra != rb) return ra < rb;
    }
    return a.size() < b.size();
}

void RussianWordList::readDictionary(std::istream& in) {
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first) {  // the entry count
            first = false;
            continue;
        }
        std::string stem = line.substr(0, line.find('/'));
        if (!stem.empty() && stem.back() == '\r') stem.pop_back();
        if (isRussianWord(stem)) m_words.push_back(std::move(stem));
    }
}

void RussianWordList::finish() {
    std::sort(m_words.begin(), m_words.end(), lessRussian);
    m_words.erase(std::unique(m_words.begin(), m_words.end()), m_words.end());
}

std::string RussianWordList::assetText(const std::string& date) const {
    std::string text = date + "\n" + std::to_string(m_words.size()) + "\n";
    for (const std::string& word : m_words) {
        text += word;
        text += '\n';
    }
    return text;
}

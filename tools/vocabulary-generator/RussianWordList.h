// The word list behind the vocabulary asset: stems of a hunspell dictionary
// that are made only of the 33 lower-case Russian letters, without repeats,
// in Russian alphabetical order (ё right after е).
#pragma once

#include <istream>
#include <string>
#include <vector>

class RussianWordList {
public:
    // Reads a .dic file: the first line (the entry count) and every entry
    // whose stem (the text before "/") has a letter outside а..я and ё are
    // ignored.
    void readDictionary(std::istream& in);
    // Sorts and removes repeats. Call once, after reading.
    void finish();
    const std::vector<std::string>& words() const { return m_words; }
    // The asset text: the date line (YYYYMMDD), the count line, the words.
    std::string assetText(const std::string& date) const;

    // Rank of a two-byte letter in the alphabet а б в г д е ё ж ... я (0..32),
    // -1 for anything else.
    static int letterRank(unsigned char lead, unsigned char trail);
    static bool isRussianWord(const std::string& text);
    // Letter by letter in alphabet order; a prefix sorts first.
    static bool lessRussian(const std::string& a, const std::string& b);

private:
    std::vector<std::string> m_words;
};

#include "StressedSpeech.h"

#include <array>
#include <string_view>
#include <vector>

namespace pf {

namespace {

constexpr std::string_view kAcute = "\xCC\x81";
constexpr std::string_view kDiaeresis = "\xCC\x88";  // е with it is ё

// espeak-ng's Russian vowel phonemes, longest first. "@-" is the short vowel
// it puts inside a cluster of consonants, which no letter writes.
constexpr std::array<std::string_view, 17> kVowelPhonemes = {"u\"", "u#", "E#", "a#", "@-", "A", "a", "o", "u",
                                                             "i",   "I",  "y",  "e",  "E",  "8", "V", "@"};

struct Token {
    std::string text;
    bool vowel = false;
};

std::vector<Token> tokenize(const std::string& phonemes) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < phonemes.size();) {
        bool matched = false;
        for (std::string_view v : kVowelPhonemes) {
            if (phonemes.compare(i, v.size(), v) == 0) {
                tokens.push_back({std::string(v), v != "@-"});
                i += v.size();
                matched = true;
                break;
            }
        }
        if (!matched) tokens.push_back({std::string(1, phonemes[i++]), false});
    }
    return tokens;
}

// The Russian vowel letters, lower and upper case, as UTF-8.
bool isVowelLetter(std::string_view ch) {
    static constexpr std::array<std::string_view, 20> kVowels = {"а", "е", "ё", "и", "о", "у", "ы", "э", "ю", "я",
                                                                 "А", "Е", "Ё", "И", "О", "У", "Ы", "Э", "Ю", "Я"};
    for (std::string_view v : kVowels)
        if (ch == v) return true;
    return false;
}

size_t charLength(const std::string& text, size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(length, text.size() - i);
}

std::vector<std::string> vowelLetters(const std::string& word) {
    std::vector<std::string> out;
    for (size_t i = 0; i < word.size(); i += charLength(word, i)) {
        std::string ch = word.substr(i, charLength(word, i));
        if (isVowelLetter(ch)) out.push_back(ch);
    }
    return out;
}

std::string lower(const std::string& letter) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kCase = {{{"А", "а"},
                                                                                             {"Е", "е"},
                                                                                             {"Ё", "ё"},
                                                                                             {"И", "и"},
                                                                                             {"О", "о"},
                                                                                             {"У", "у"},
                                                                                             {"Ы", "ы"},
                                                                                             {"Э", "э"},
                                                                                             {"Ю", "ю"},
                                                                                             {"Я", "я"}}};
    for (const auto& [upper, small] : kCase)
        if (letter == upper) return std::string(small);
    return letter;
}

// The vowel a letter has under stress.
std::string stressedQuality(const std::string& letter) {
    const std::string l = lower(letter);
    if (l == "а" || l == "я") return "A";
    if (l == "о") return "o";
    if (l == "ё") return "8";
    if (l == "у" || l == "ю") return "u";
    if (l == "ы") return "y";
    if (l == "и") return "i";
    if (l == "э") return "E";
    return "e";
}

// The vowel a letter has without stress; `beforeStress` for the syllable
// right before the stressed one, where а and о are reduced the least.
std::string unstressedQuality(const std::string& letter, bool beforeStress) {
    const std::string l = lower(letter);
    if (l == "а" || l == "о") return beforeStress ? "V" : "@";
    if (l == "у" || l == "ю") return "u";
    if (l == "ы") return "y";
    return "I";
}

}  // namespace

std::string restressPhonemes(const std::string& phonemes, const std::string& word, int vowel) {
    std::vector<Token> tokens = tokenize(phonemes);
    const std::vector<std::string> letters = vowelLetters(word);
    std::vector<size_t> vowels;
    int oldStress = -1;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].text == "'") oldStress = int(vowels.size());
        if (tokens[i].vowel) vowels.push_back(i);
    }
    if (vowels.size() != letters.size() || vowel < 0 || vowel >= int(vowels.size())) return {};
    if (oldStress >= int(vowels.size())) oldStress = -1;
    if (oldStress != vowel) {
        if (oldStress >= 0)
            tokens[vowels[oldStress]].text = unstressedQuality(letters[oldStress], oldStress + 1 == vowel);
        tokens[vowels[vowel]].text = stressedQuality(letters[vowel]);
    }
    std::string out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].text == "'" || tokens[i].text == ",") continue;  // every stress mark is set anew
        if (i == vowels[vowel]) out += '\'';
        out += tokens[i].text;
    }
    return out;
}

std::string speechInputFor(const std::string& text, const PhonemesOf& phonemesOf) {
    std::string out;
    std::string word;   // the current word without its marks
    int stressed = -1;  // its first marked vowel, counted from 0
    int vowelsSoFar = 0;
    auto flush = [&] {
        if (word.empty()) return;
        std::string phonemes = stressed >= 0 ? restressPhonemes(phonemesOf(word), word, stressed) : std::string();
        out += phonemes.empty() ? word : "[[" + phonemes + "]]";
        word.clear();
        stressed = -1;
        vowelsSoFar = 0;
    };
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, kDiaeresis.size(), kDiaeresis) == 0) {
            // ё, which espeak-ng stresses by itself.
            if (word.size() >= 2 && word.compare(word.size() - 2, 2, "е") == 0) word.replace(word.size() - 2, 2, "ё");
            if (word.size() >= 2 && word.compare(word.size() - 2, 2, "Е") == 0) word.replace(word.size() - 2, 2, "Ё");
            i += kDiaeresis.size();
            continue;
        }
        if (text.compare(i, kAcute.size(), kAcute) == 0) {
            if (stressed < 0 && vowelsSoFar > 0) stressed = vowelsSoFar - 1;
            i += kAcute.size();
            continue;
        }
        const size_t length = charLength(text, i);
        const std::string ch = text.substr(i, length);
        const bool letter =
            length == 2 && (static_cast<unsigned char>(ch[0]) == 0xD0 || static_cast<unsigned char>(ch[0]) == 0xD1);
        if (letter) {
            word += ch;
            if (isVowelLetter(ch)) ++vowelsSoFar;
        } else {
            flush();
            out += ch;
        }
        i += length;
    }
    flush();
    return out;
}

}  // namespace pf

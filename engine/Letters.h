// Letter classes, pattern elements and pattern names. The constant lists are
// initialised before any code of a translation unit that includes this header
// runs, and never change, so any thread may read them.
#pragma once

#include <string>
#include <vector>

struct WordsData;

enum e_syllable_element_type {
    SYLLABLE_ELEMENT_LETTER = 0,
    SYLLABLE_ELEMENT_RESERVED = 1,  // no tile produces it
    SYLLABLE_ELEMENT_VOWEL = 2,
    SYLLABLE_ELEMENT_CONSONANT = 3,
};

inline const std::vector<std::string> VOWELS = {"а", "е", "ё", "и", "о", "у", "ы", "э", "ю", "я"};

inline const std::vector<std::string> CONSONANTS = {"б", "в", "г", "д", "ж", "з", "й", "к", "л", "м", "н", "п",
                                                    "р", "с", "т", "ф", "х", "ц", "ч", "ш", "щ", "ь", "ъ"};

// 210 entries; цй occurs twice.
extern const std::vector<std::string> FORBIDDEN_PAIRS;

// The letters an element stands for: kind 3 CONSONANTS, kind 2 VOWELS, kind 1
// nothing (logs "not realized yet"), any other kind just `text`.
std::vector<std::string> getPatternsForType(int kind, const std::string& text);

// False when some entry of FORBIDDEN_PAIRS occurs in s (byte substring).
bool validateSyllable(const std::string& s);

// A name this program could have made: it starts with "result" and holds no
// "/", "\\", "..", white space or control character, so as a file name it
// stays inside the patterns folder. Names read from files and settings are
// checked with it before they are used.
bool isPatternName(const std::string& name);

// Sets request.nextName to request.name + "_" + the element's code ("3", "2"
// or the text itself); an empty name becomes "result" first.
void makePatternName(WordsData& request, int kind, const std::string& text);

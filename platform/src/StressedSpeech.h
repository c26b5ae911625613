// Speaking a word with the stress a text marks (U+0301 after the stressed
// vowel, as the trainer shows it). espeak-ng has no stress mark in its text
// input, so a marked word goes to it as phonemes ("[[...]]"): its own
// phonemes for the word, with the stress moved to the marked vowel and the
// two vowels that change their stress given the quality that goes with it.
#pragma once

#include <functional>
#include <string>

namespace pf {

// espeak-ng's ASCII phonemes of one plain word.
using PhonemesOf = std::function<std::string(const std::string& word)>;

// The text as espeak-ng should read it: every word that carries a mark
// becomes "[[phonemes]]" with the stress on the marked vowel (the first mark,
// where a word has two); the rest stays text, without marks, and е with a
// diaeresis (U+0308) as ё. A word whose
// phonemes cannot be matched to its vowels is left to espeak-ng unmarked.
std::string speechInputFor(const std::string& text, const PhonemesOf& phonemesOf);

// The phonemes of `word` (plain, lower or upper case) with the stress on its
// vowel letter number `vowel` (from 0); empty when espeak-ng's phonemes do not
// have one vowel per vowel letter.
std::string restressPhonemes(const std::string& phonemes, const std::string& word, int vowel);

}  // namespace pf

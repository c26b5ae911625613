// Typing without a Russian keyboard layout: a Latin key types the Russian
// letter on the same key of the standard ЙЦУКЕН layout (h -> р, f -> а),
// as a user who reads the letters printed on the keys expects.
#pragma once

#include <string>

// The lower-case Russian letter (UTF-8) on the key that types `character`
// (one UTF-8 character) on a Latin layout, shifted or not; `character`
// unchanged when it is no such key (a Russian letter, a digit, a space).
std::string russianLetterOnLatinKey(const std::string& character);

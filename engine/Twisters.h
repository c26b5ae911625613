// The tongue-twister source: a working copy of "res/all_twisters" and the
// selection of twisters for a sound. Main thread only.
#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

extern std::string c_all_twistes_path;  // full path of the working twister file

// Replaces `result` by the twister texts, all of them when `letters` is empty,
// else those whose "letters" hold letters[0] (an upper-case consonant).
// `withStress`: each text as its "stressed" member has it (U+0301 after every
// stressed vowel), where that member marks exactly the text.
void GetTwisters(std::vector<std::string>& result, const std::vector<std::string>& letters, bool withStress = false);

// The number stored in "twisters_type" for a sound choice: "Все звуки" 1,
// Б 3 ... Щ 22 (upper-case letters), anything else 0.
int getTwisterTypeForLetter(const std::string& choice);

// The string elements of a JSON array, in order (other elements are skipped;
// a value that is not an array gives an empty list).
std::vector<std::string> getVecdtorFromJson(const rapidjson::Value& array);

// Text utilities: UTF-8 <-> wide strings, Cyrillic-aware case changes, the
// minutes-and-seconds formatter, the swipe classifier and the point logger.
//
// A wide string here is std::u32string: one element per Unicode code point,
// 32 bits on every platform (wchar_t is 16 bits on some), and the same type
// the engine's letter work uses. The conversions and the case changes are
// base/Utf8.h's, under the names the screens have always used for them, so
// the filters and the screens agree letter for letter.
#pragma once

#include <string>
#include <vector>

#include "base/Utf8.h"
#include "platform/Types.h"

using WString = std::u32string;

// The 33 Russian letters in the order of their frequency in Russian text.
// Entry i of the upper-case table is the capital of entry i of the lower-case
// table. Built at program start, never changed; safe to read from any thread.
// NOTE: not for use from another file's static initialiser (the order of
// initialisation between files is unspecified).
extern const std::vector<WString> LOWER_CASE_LETTERS;
extern const std::vector<WString> UPPER_CASE_LETTERS;

// NOTE: malformed UTF-8 never fails: every byte that does not start a valid
// sequence (stray continuation bytes, truncated or overlong sequences,
// surrogates, values above U+10FFFF) becomes U+FFFD, and ws2s writes U+FFFD
// for any element that is not a valid code point.
inline WString s2ws(const std::string& text) { return utf8ToU32(text); }
inline std::string ws2s(const WString& text) { return u32ToUtf8(text); }

// Only the 33 Russian lower-case letters change (ё to Ё included); everything
// else is copied. With firstLetterOnly only the first character is looked at.
inline WString ws2uppercase(const WString& text, bool firstLetterOnly) { return u32ToUpper(text, firstLetterOnly); }
inline std::string s2uppercase(const std::string& text, bool firstLetterOnly) {
    return utf8ToUpper(text, firstLetterOnly);
}

// Only A-Z change; Cyrillic capitals stay as they are.
inline WString ws2lowercase(const WString& text) { return u32ToLowerAscii(text); }
inline std::string s2lowercase(const std::string& text) { return utf8ToLowerAscii(text); }

// "MM:SS" for secs below 3600; from an hour on the minutes keep counting and
// the seconds read 00 (3725 gives "62:00"). Negative input counts as 0.
std::string toTime(int secs);

// 0: no swipe (travel of 50 or less, or a mostly vertical one), 1: towards
// the left, 2: towards the right.
int swipeDistance(const pf::Vec2& start, const pf::Vec2& end);

// Logs "<label>: <x>, <y>" with three decimals each.
void printVec2(const pf::Vec2& v, const std::string& label);

// The text helpers of the whole program, below the engine and the shell:
// UTF-8 <-> UTF-32 (one element per code point), the UTF-8 check, and the
// case changes: the 33 Russian lower-case letters to capitals, A-Z to
// lower case. The shell's inherited names for them are in app/TextUtils.h.
#pragma once

#include <string>
#include <string_view>

// The 33 Russian letters in the order of letter frequency; entry i of the
// upper-case table is the capital of entry i of the lower-case table.
extern const std::u32string LOWER_LETTERS;
extern const std::u32string UPPER_LETTERS;

// Standard UTF-8 decoding, one element per code point. NOTE: a malformed byte
// becomes U+FFFD, so the result is never empty for a non-empty input.
std::u32string utf8ToU32(const std::string& text);
// Well-formed UTF-8: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);
std::string u32ToUtf8(const std::u32string& text);

// Replaces each of the 33 lower-case letters (all characters, or only the
// first) by its capital; every other character is kept.
std::u32string u32ToUpper(const std::u32string& text, bool firstLetterOnly = false);
// The same for UTF-8 text; a malformed byte becomes U+FFFD, as in utf8ToU32.
std::string utf8ToUpper(const std::string& text, bool firstLetterOnly = false);
// Only A-Z change; every other character (Cyrillic capitals too) is kept.
std::u32string u32ToLowerAscii(const std::u32string& text);
std::string utf8ToLowerAscii(const std::string& text);
// utf8ToU32, u32ToUpper (whole text), then nothing else: the form the
// filters compare.
std::u32string utf8ToUpperU32(const std::string& text);
// The same into `out` (replacing its contents), so a caller converting many
// texts can reuse one buffer.
void utf8ToUpperU32(std::string_view text, std::u32string& out);

// How a stored pattern name is shown to the user: the letters in vowel or
// consonant colour, "[•]" for the two wildcards, "Ш••", "•Ш•", "••Ш", "2Ш" and
// a struck-through "2Ш" for the filters, the excluded sound after a space.
// The favorites rows and the delete question show names the same way.
#pragma once

#include <string>
#include <vector>

#include "platform/RichText.h"
#include "platform/Types.h"

struct NameRun {
    std::string text;
    pf::Color3B color;
    bool struck = false;
};

// The runs of a name such as "result_2_р_ы_11_21_-л": "_" separates tokens,
// "result" and numbers without a meaning add nothing.
std::vector<NameRun> patternNameRuns(const std::string& name);

// Appends the runs to the rich text as elements of one font and size.
void appendNameRuns(pf::RichText& text, const std::vector<NameRun>& runs, const std::string& font, float size);

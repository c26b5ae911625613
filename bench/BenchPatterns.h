// The patterns the key-press benchmarks press, element by element: "V" is
// the any-vowel tile, "C" the any-consonant tile, anything else a letter.
// The label is what the benchmark names print.
#pragma once

#include <string>
#include <vector>

struct Pattern {
    std::string label;
    std::vector<std::string> elements;
};

inline const std::vector<Pattern>& benchmarkPatterns() {
    static const std::vector<Pattern> patterns = {
        {"р", {"р"}},
        {"[V]", {"V"}},
        {"[C]", {"C"}},
        {"р[V]", {"р", "V"}},
        {"[V]р[V]", {"V", "р", "V"}},
        {"ж[C]", {"ж", "C"}},
        {"шк[V]", {"ш", "к", "V"}},
        {"[C][V][C]", {"C", "V", "C"}},
        {"[V][C][V][C]", {"V", "C", "V", "C"}},
        {"[C][V][C][V][C]", {"C", "V", "C", "V", "C"}},
    };
    return patterns;
}

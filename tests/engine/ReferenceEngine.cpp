#include "ReferenceEngine.h"

#include <set>
#include <stdexcept>

#include "engine/Letters.h"
#include "engine/WordStress.h"

namespace reference {

namespace {

using Text = std::u32string;

// Standard UTF-8 decoding: a byte that does not begin a well-formed sequence
// (truncated, overlong, surrogate, beyond U+10FFFF) becomes U+FFFD and
// decoding goes on at the next byte.
Text decode(const std::string& s) {
    static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    Text out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        bool ok = n > 0 && i + n <= s.size();
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; ok && k < n; ++k) {
            unsigned char t = s[i + k];
            ok = (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3F);
        }
        ok = ok && cp >= minimum[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(ok ? cp : char32_t(0xFFFD));
        i += ok ? size_t(n) : 1;
    }
    return out;
}

Text upper(const std::string& s) {
    static const Text lower = U"оеаинтсрвлкмдпуяыьгзбчйхжшюцщэфъё";
    static const Text capital = U"ОЕАИНТСРВЛКМДПУЯЫЬГЗБЧЙХЖШЮЦЩЭФЪЁ";
    Text out;
    for (char32_t c : decode(s)) {
        size_t at = lower.find(c);
        out.push_back(at == Text::npos ? c : capital[at]);
    }
    return out;
}

constexpr size_t none = Text::npos;

size_t findFrom(const Text& w, const Text& x, size_t k) {
    if (k > w.size()) return none;
    return w.find(x, k);
}

bool excluded(const WordPair& pair, const std::string& sound) {
    Text W = upper(pair.first), X = upper(sound), P = upper(pair.second);
    size_t x = findFrom(W, X, 0);
    if (x == none) return false;
    size_t p = findFrom(W, P, 0);
    while (x != none) {
        if (p == none || x < p || x > p + P.size()) return true;
        size_t e = p + (P.empty() ? 1 : P.size());
        x = findFrom(W, X, e);
        p = findFrom(W, P, e);
    }
    return false;
}

bool positionTest(const Text& W, const Text& P, int filter) {
    long long end = (long long)W.size() - (long long)P.size();
    if (filter == 1) return P.empty() || findFrom(W, P, 0) == 0;
    if (filter == 3) {
        size_t last = W.rfind(P);
        return last != none && (long long)last == end;
    }
    if (filter == 2) {
        size_t p1 = P.empty() ? 0 : findFrom(W, P, 0);
        if (p1 == none) return false;
        size_t p2 = findFrom(W, P, p1 + 1);
        if (p2 == none) return p1 != 0 && (long long)p1 != end;
        return !(p1 == 0 && (long long)p2 == end);
    }
    return false;
}

bool repeatsIn(const Text& W, const Text& P) {
    size_t p1 = P.empty() ? 0 : findFrom(W, P, 0);
    return p1 != none && findFrom(W, P, p1 + 1) != none;
}

std::vector<WordPair> positionStage(const std::vector<WordPair>& in, const WordsData& r) {
    std::vector<WordPair> out;
    for (const WordPair& pair : in)
        for (const std::string& a : r.activePatterns)
            if (positionTest(upper(pair.first), upper(a), r.positionFilter)) {
                out.emplace_back(pair.first, a);
                break;
            }
    return out;
}

std::vector<WordPair> repetitionStage(const std::vector<WordPair>& in, const WordsData& r) {
    std::vector<WordPair> out;
    for (const WordPair& pair : in) {
        const std::string* first = nullptr;
        for (const std::string& a : r.activePatterns)
            if (!first && repeatsIn(upper(pair.first), upper(a))) first = &a;
        if (r.repetitionFilter == 1 && !first) out.push_back(pair);
        if (r.repetitionFilter == 2 && first) out.emplace_back(pair.first, *first);
    }
    return out;
}

// Words ranked 1 to 10,000 by the shared stress table.
std::vector<WordPair> frequencyStage(const std::vector<WordPair>& in, const WordsData& r) {
    std::vector<WordPair> out;
    if (r.frequencyFilter != 1) return out;
    for (const WordPair& pair : in) {
        const uint32_t rank = WordStress::shared().rank(pair.first);
        if (rank >= 1 && rank <= 10000) out.push_back(pair);
    }
    return out;
}

std::vector<WordPair> exclusionStage(const std::vector<WordPair>& in, const WordsData& r) {
    std::vector<WordPair> out;
    for (const WordPair& pair : in)
        if (!excluded(pair, r.excludedSound)) out.push_back(pair);
    return out;
}

const std::string* firstMatch(const std::string& word, const std::vector<std::string>& A) {
    for (const std::string& s : A)
        if (s.empty() || word.find(s) != std::string::npos) return &s;
    return nullptr;
}

}  // namespace

bool validateSyllable(const std::string& s) {
    for (const std::string& f : FORBIDDEN_PAIRS)
        if (f.empty() || s.find(f) != std::string::npos) return false;
    return true;
}

int preparePatterns(std::vector<std::string>& L, const std::vector<std::string>& X) {
    if (X.size() == 1) {
        if (L.empty()) L = {X[0]};
        else
            for (std::string& s : L) s += X[0];
        return -1;
    }
    if (L.empty()) {
        L = X;
        return -1;
    }
    std::vector<std::string> R;
    int skipped = 0;
    for (const std::string& x : X)
        for (const std::string& s : L) {
            if (validateSyllable(s + x)) R.push_back(s + x);
            else ++skipped;
        }
    L = R;
    return skipped;
}

SearchResult search(const WordsData& request, const std::vector<std::string>& vocabulary) {
    SearchResult out;
    out.fullPatterns = request.fullPatterns.strings();
    std::vector<std::string> A = request.activePatterns;
    preparePatterns(out.fullPatterns, request.elementAlternatives);
    preparePatterns(A, request.elementAlternatives);
    std::set<std::string> found;
    auto test = [&](const std::string& word) {
        if (const std::string* s = firstMatch(word, A)) {
            out.words.emplace_back(word, *s);
            found.insert(*s);
        }
    };
    if (request.words.empty()) {
        for (const std::string& line : vocabulary) test(line);
    } else {
        for (const WordView pair : request.words)
            if (!pair.word.empty()) test(std::string(pair.word));
    }
    out.activePatterns.assign(found.begin(), found.end());
    return out;
}

std::vector<WordPair> applyFilters(const WordsData& r) {
    if (r.words.empty()) return {};
    // The stages in the order they run, by the group that switches each on.
    using Stage = std::vector<WordPair> (*)(const std::vector<WordPair>&, const WordsData&);
    const std::pair<FilterGroup, Stage> stages[] = {
        {FilterGroup::SOUND, exclusionStage},
        {FilterGroup::POSITION, positionStage},
        {FilterGroup::REPETITION, repetitionStage},
        {FilterGroup::FREQUENCY, frequencyStage},
    };
    for (const FilterGroupEntry& group : FILTER_GROUPS) {
        bool staged = false;
        for (const auto& stage : stages) staged = staged || stage.first == group.group;
        if (!staged)
            throw std::logic_error(std::string("the reference has no stage for the filter group \"") + group.jsonKey +
                                   "\": add one");
    }
    std::vector<WordPair> current = r.words.pairs();
    bool ran = false;
    for (const auto& [group, stage] : stages) {
        if (!isGroupOn(r, group)) continue;
        current = stage(current, r);
        ran = true;
    }
    return ran ? current : std::vector<WordPair>{};
}

}  // namespace reference

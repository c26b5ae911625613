#include "tools/diction-search/SearchOutput.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/CacheText.h"
#include "engine/WordStress.h"

namespace {

bool written(std::FILE* out, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

// With a filter asked for, the filtered list is the answer, as in the
// builder, which trains filteredWords whenever a filter is on.
const WordList& shownWords(const WordsData& request, const SearchOptions& options) {
    return options.anyFilter() ? request.filteredWords : request.words;
}

// The filters in the options' own words: per group, the option that is on
// without its dashes, or the excluded letter; null when the group is off.
void writeFilters(CacheText& json, const FilterSettings& filters) {
    json.raw("{");
    bool first = true;
    for (const FilterGroupEntry& group : FILTER_GROUPS) {
        if (!first) json.raw(',');
        first = false;
        json.raw('"');
        json.raw(group.jsonKey);
        json.raw("\":");
        const FilterKind* on = kindOn(filters, group.group);
        if (!on) json.raw("null");
        else if (group.group == FilterGroup::SOUND) json.string(filters.excludedSound);
        else json.string(std::string_view(on->flag).substr(2));
    }
    json.raw('}');
}

// The pattern as the user typed it and the filters in the options' own words
// come first, so a reader needs no knowledge of the internal name beside them.
bool writeJson(std::FILE* out, const WordsData& request, const SearchOptions& options, WordsData& named) {
    CacheText json;
    json.raw("{\"pattern\":");
    json.string(options.typedPattern);
    json.raw(",\"name\":");
    json.string(named.generatePath());
    json.raw(",\"filters\":");
    writeFilters(json, options.filters);
    json.raw(",\"counts\":{\"syllables\":");
    json.number(int64_t(request.fullPatterns.size()));
    json.raw(",\"words\":");
    json.number(int64_t(request.words.size()));
    json.raw(",\"filtered\":");
    if (options.anyFilter()) json.number(int64_t(request.filteredWords.size()));
    else json.raw("null");
    json.raw('}');
    const WordList& words = shownWords(request, options);
    if (options.count) {
        json.raw(",\"count\":");
        json.number(int64_t(options.syllables ? request.fullPatterns.size() : words.size()));
    } else if (options.syllables) {
        json.raw(",\"syllables\":[");
        for (size_t i = 0; i < request.fullPatterns.size(); ++i) {
            if (i > 0) json.raw(',');
            json.string(request.fullPatterns[i]);
        }
        json.raw(']');
    } else {
        json.raw(",\"words\":");
        appendWordPairs(json, words);
    }
    json.raw("}\n");
    return written(out, json.view());
}

// Copies n bytes as 16-byte blocks; `from` must have readable bytes up to
// the next multiple of 16 past n, and `to` room for them.
inline void copyBlocks(char* to, const char* from, size_t n) {
    for (size_t k = 0; k < n; k += 16) std::memcpy(to + k, from + k, 16);
}

// NOTE: the lines go out through one buffer of a quarter megabyte, filled
// and written in turn: the whole text of 140,000 pairs (3.4 MB) made first
// was fresh memory, faulted in page by page, and took as long as the search.
class LineWriter {
public:
    explicit LineWriter(std::FILE* out) : m_out(out), m_buffer(new char[kBuffer]), m_at(m_buffer.get()) {}
    // Room for `bytes` (and the blocks' overrun), made by writing what is
    // held: false when there is none (a line longer than the buffer) or a
    // write failed (`failed`).
    bool reserve(size_t bytes, bool& failed) {
        if (bytes + kOverrun <= left()) return true;
        failed = !flush();
        return !failed && bytes + kOverrun <= left();
    }
    char* at() { return m_at; }
    void advance(size_t bytes) { m_at += bytes; }
    // A line too long for the buffer, in pieces (the buffer is empty).
    bool writeLong(std::string_view a, char between, std::string_view b) {
        return written(m_out, a) && (between == 0 || written(m_out, std::string_view(&between, 1))) &&
               written(m_out, b) && written(m_out, "\n");
    }
    bool flush() {
        const std::string_view text(m_buffer.get(), size_t(m_at - m_buffer.get()));
        m_at = m_buffer.get();
        return written(m_out, text);
    }

private:
    static constexpr size_t kBuffer = size_t(1) << 18;
    static constexpr size_t kOverrun = 32;
    size_t left() const { return kBuffer - size_t(m_at - m_buffer.get()); }

    std::FILE* m_out;
    std::unique_ptr<char[]> m_buffer;
    char* m_at;
};

// word<TAB>syllable<TAB>stressed form: the stress table's form, or the word
// itself where the table has none.
bool writeStressedLines(LineWriter& lines, const WordList& words) {
    const WordStress& table = WordStress::shared();
    for (const WordView pair : words) {
        const std::string stressed = table.stressedForm(pair.word);
        const size_t bytes = pair.word.size() + pair.syllable.size() + stressed.size() + 3;
        bool failed = false;
        if (!lines.reserve(bytes, failed)) {
            if (failed || !lines.writeLong(std::string(pair.word) + "\t" + std::string(pair.syllable), '\t', stressed))
                return false;
            continue;
        }
        char* p = lines.at();
        std::memcpy(p, pair.word.data(), pair.word.size());
        p += pair.word.size();
        *p++ = '\t';
        std::memcpy(p, pair.syllable.data(), pair.syllable.size());
        p += pair.syllable.size();
        *p++ = '\t';
        std::memcpy(p, stressed.data(), stressed.size());
        p[stressed.size()] = '\n';
        lines.advance(bytes);
    }
    return lines.flush();
}

bool writeLines(std::FILE* out, const WordsData& request, const SearchOptions& options) {
    const WordList& words = shownWords(request, options);
    if (options.count)
        return written(out, std::to_string(options.syllables ? request.fullPatterns.size() : words.size()) + "\n");
    LineWriter lines(out);
    if (options.syllables) {
        for (std::string_view syllable : request.fullPatterns) {
            bool failed = false;
            if (!lines.reserve(syllable.size() + 1, failed)) {
                if (failed || !lines.writeLong(syllable, 0, {})) return false;
                continue;
            }
            std::memcpy(lines.at(), syllable.data(), syllable.size());
            lines.at()[syllable.size()] = '\n';
            lines.advance(syllable.size() + 1);
        }
        return lines.flush();
    }
    if (options.stress) return writeStressedLines(lines, words);
    // A word is copied in blocks where its list's text goes on far enough
    // after it (all but the last few words); a syllable of up to 16 bytes as
    // one block (a SyllableList keeps 16 bytes free after its last text).
    const std::string_view text = words.text();
    const char* const textEnd = text.data() + text.size();
    for (const WordView pair : words) {
        const size_t n = pair.word.size(), m = pair.syllable.size();
        bool failed = false;
        if (!lines.reserve(n + m + 2, failed)) {
            if (failed || !lines.writeLong(pair.word, '\t', pair.syllable)) return false;
            continue;
        }
        char* p = lines.at();
        if (pair.word.data() + ((n + 15) & ~size_t(15)) <= textEnd) copyBlocks(p, pair.word.data(), n);
        else std::memcpy(p, pair.word.data(), n);
        p[n] = '\t';
        if (m <= 16) std::memcpy(p + n + 1, pair.syllable.data(), 16);
        else std::memcpy(p + n + 1, pair.syllable.data(), m);
        p[n + 1 + m] = '\n';
        lines.advance(n + m + 2);
    }
    return lines.flush();
}

}  // namespace

bool writeDescriptions(std::FILE* out, const std::vector<std::string>& words, std::vector<std::string>& unknown,
                       std::string& error) {
    const WordStress& table = WordStress::shared();
    std::string text;
    for (const std::string& word : words) {
        const std::optional<WordFacts> facts = table.find(word);
        if (!facts) {
            unknown.push_back(word);
            continue;
        }
        text += word + "\t" + applyStress(word, facts->stressed, facts->yo) + "\t" +
                (facts->rank ? std::to_string(facts->rank) : std::string("-")) + "\n";
    }
    if (written(out, text) && std::fflush(out) == 0) return true;
    error = std::string("cannot write the output: ") + std::strerror(errno);
    return false;
}

bool writeSearchResult(std::FILE* out, const WordsData& request, const SearchOptions& options, std::string& error) {
    bool ok;
    if (options.json) {
        // generatePath writes displayName, so it runs on a copy of the names.
        WordsData named;
        named.name = request.name;
        static_cast<FilterSettings&>(named) = options.filters;
        ok = writeJson(out, request, options, named);
    } else {
        ok = writeLines(out, request, options);
    }
    if (ok && std::fflush(out) == 0) return true;
    error = std::string("cannot write the output: ") + std::strerror(errno);
    return false;
}

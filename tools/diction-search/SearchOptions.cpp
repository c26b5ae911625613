#include "tools/diction-search/SearchOptions.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/Utf8.h"
#include "engine/Letters.h"

namespace {

const std::u32string kLowerAlphabet = U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";

bool isLowerRussianLetter(const std::string& text) {
    std::u32string code = utf8ToU32(text);
    return code.size() == 1 && kLowerAlphabet.find(code[0]) != std::u32string::npos;
}

bool isUpperRussianLetter(const std::string& text) {
    std::u32string code = utf8ToU32(text);
    return code.size() == 1 && (code[0] == U'Ё' || (code[0] >= U'А' && code[0] <= U'Я'));
}

// A letter typed as a base letter and a combining mark (е + U+0308, и +
// U+0306, as some keyboards and copied texts give them) is the letter itself.
std::string composed(const std::string& text) {
    static const std::pair<const char*, const char*> pairs[] = {
        {"е\u0308", "ё"}, {"Е\u0308", "Ё"}, {"и\u0306", "й"}, {"И\u0306", "Й"}};
    std::string out = text;
    for (const auto& [decomposed, letter] : pairs) {
        for (size_t at = out.find(decomposed); at != std::string::npos; at = out.find(decomposed, at))
            out.replace(at, std::string(decomposed).size(), letter);
    }
    return out;
}

std::string toLower(const std::string& letter) {
    char32_t code = utf8ToU32(letter)[0];
    return u32ToUtf8(std::u32string(1, code == U'Ё' ? U'ё' : char32_t(code + 0x20)));
}

// NOTE: the Cyrillic capital С looks exactly like the Latin C of the
// any-consonant wildcard, so capitals are refused rather than guessed.
bool parseElement(const std::string& typed, PatternElement& element, std::string& error) {
    const std::string arg = composed(typed);
    if (arg == "V" || arg == "C") {
        element = {arg == "V" ? SYLLABLE_ELEMENT_VOWEL : SYLLABLE_ELEMENT_CONSONANT, arg};
        return true;
    }
    if (isLowerRussianLetter(arg)) {
        element = {SYLLABLE_ELEMENT_LETTER, arg};
        return true;
    }
    if (isUpperRussianLetter(arg))
        error = "'" + arg + "' is a capital letter: write pattern letters in lower case ('" + toLower(arg) +
                "'), and the wildcards as the Latin V and C";
    else if (utf8ToU32(arg).size() > 1 && !arg.empty() && arg[0] != '-')
        error = "'" + arg + "' is not one element: give one letter, V or C per argument";
    else
        error = "'" + arg +
                "' is not a pattern element: use a lower-case Russian letter, V (any vowel) or C (any consonant)";
    return false;
}

// "--start, --middle, --end": the options of one group.
std::string flagsOf(FilterGroup group, const char* separator) {
    std::string flags;
    for (const FilterKind* kind : kindsOf(group)) flags += (flags.empty() ? "" : separator) + std::string(kind->flag);
    return flags;
}

// One kind of a group: a second, other one contradicts it.
bool setOnce(FilterSettings& filters, const FilterKind& kind, std::string& error) {
    const FilterKind* on = kindOn(filters, kind.group);
    if (on && on != &kind) {
        error = std::string(kind.flag) + " contradicts an earlier option of the same kind: give only one of " +
                flagsOf(kind.group, ", ");
        return false;
    }
    setKind(filters, kind, true);
    return true;
}

bool parseExclude(const std::string& value, SearchOptions& options, std::string& error) {
    const std::string letter = composed(value);
    if (isUpperRussianLetter(letter)) {
        error =
            "'" + value + "' is a capital letter: write the --exclude letter in lower case ('" + toLower(letter) + "')";
        return false;
    }
    if (!isLowerRussianLetter(letter)) {
        error = "--exclude wants one Russian letter, got '" + value + "'";
        return false;
    }
    options.filters.excludedSound = letter;
    return true;
}

bool parseSwitch(const std::string& arg, SearchOptions& options, std::string& error) {
    static const std::map<std::string, bool SearchOptions::*> flags = {
        {"--syllables", &SearchOptions::syllables}, {"--count", &SearchOptions::count},
        {"--json", &SearchOptions::json},           {"--verbose", &SearchOptions::verbose},
        {"--help", &SearchOptions::help},           {"-h", &SearchOptions::help},
        {"--version", &SearchOptions::version},     {"-V", &SearchOptions::version},
        {"--stress", &SearchOptions::stress}};
    if (auto flag = flags.find(arg); flag != flags.end()) {
        options.*(flag->second) = true;
        return true;
    }
    if (const FilterKind* kind = filterKindByFlag(arg); kind && kind->group != FilterGroup::SOUND)
        return setOnce(options.filters, *kind, error);
    error = "unknown option '" + arg + "' (see --help)";
    return false;
}

// An option's value is the next argument unless that is an option itself
// ("--exclude --start р" forgot the letter); a value starting with "-" can
// still be given as --option=value.
bool takeValue(int argc, const char* const* argv, int& i, const std::string& option, std::string& value,
               std::string& error) {
    if (i + 1 >= argc || (argv[i + 1][0] == '-' && argv[i + 1][1] != '\0')) {
        error = option == soundFilterKind().flag ? option + " needs a letter (for example " + option + " л)"
                                                 : option + " needs a file name";
        return false;
    }
    value = argv[++i];
    return true;
}

}  // namespace

bool parseSearchOptions(int argc, const char* const* argv, SearchOptions& options, std::string& error) {
    bool optionsEnded = false;
    bool describing = false;  // after --describe the arguments are words
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg == "--describe") {
            describing = true;
            continue;
        }
        if (describing && (optionsEnded || arg.size() < 2 || arg[0] != '-')) {
            options.describe.push_back(composed(arg));
            continue;
        }
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!parseElement(arg, options.elements.emplace_back(), error)) return false;
            options.typedPattern += (options.typedPattern.empty() ? "" : " ") + arg;
            continue;
        }
        std::string value;
        bool hasValue = false;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        bool ok = true;
        const bool exclude = arg == soundFilterKind().flag;
        if (exclude || arg == "--vocabulary" || arg == "--pdf") {
            if (!hasValue && !takeValue(argc, argv, i, arg, value, error)) return false;
            if (exclude) {
                ok = parseExclude(value, options, error);
            } else if (value.empty()) {
                error = arg + " needs a file name";
                ok = false;
            } else {
                (arg == "--pdf" ? options.pdf : options.vocabulary) = value;
            }
        } else if (hasValue) {
            error = "option " + arg + " takes no value";
            ok = false;
        } else {
            ok = parseSwitch(arg, options, error);
        }
        if (!ok) return false;
    }
    if (options.help || options.version) return true;
    if (describing) {
        if (options.describe.empty()) {
            error = "--describe needs words, for example 'diction-search --describe замок щавель'";
            return false;
        }
        if (!options.elements.empty() || options.anyFilter() || options.syllables || options.count || options.json ||
            options.stress || !options.pdf.empty() || !options.vocabulary.empty()) {
            error = "--describe prints the words given after it: give no pattern, filters or other output options";
            return false;
        }
        return true;
    }
    if (options.elements.empty()) {
        error = "no pattern given: name its elements, for example 'diction-search р V' (see --help)";
        return false;
    }
    if (!options.pdf.empty() && (options.syllables || options.count || options.json)) {
        error = "--pdf writes the words as a worksheet: drop --syllables, --count and --json";
        return false;
    }
    if (options.stress && (options.syllables || options.count || options.json || !options.pdf.empty())) {
        error = "--stress adds a column to the word lines: drop --syllables, --count, --json and --pdf";
        return false;
    }
    if (options.syllables && options.anyFilter()) {
        error =
            "--syllables prints the pattern's syllables, which the word filters do not change: "
            "drop the filters or --syllables";
        return false;
    }
    return true;
}

namespace {

// One line per filter group: its options, then from column 31 what they do.
std::string filterUsage() {
    std::string text = "Filters (as on the filter page of the application):\n";
    for (const FilterGroupEntry& group : FILTER_GROUPS) {
        std::string line = "  " + flagsOf(group.group, " | ");
        if (group.group == FilterGroup::SOUND) line += " LETTER";
        line.resize(std::max<size_t>(line.size() + 2, 31), ' ');
        text += line + group.usage + "\n";
    }
    return text;
}

}  // namespace

std::string searchUsage() {
    return "usage: diction-search [options] [--] ELEMENT...\n"
           "       diction-search --describe WORD...\n"
           "Finds the vocabulary words that contain the pattern made of the ELEMENTs, in\n"
           "vocabulary order, and prints each word, a tab and the syllable it contains.\n"
           "\n"
           "An ELEMENT is a lower-case Russian letter, V (any vowel) or C (any consonant).\n"
           "Options may come anywhere; \"--\" ends them. A value may follow as --option=VALUE.\n"
           "\n" +
           filterUsage() +
           "Output:\n"
           "  --syllables                  print every syllable of the pattern instead\n"
           "  --count                      print only the number of words (or syllables)\n"
           "  --json                       print a JSON object instead of lines: the pattern as\n"
           "                               typed, its internal name, the filters and the counts\n"
           "  --stress                     add the word's stressed form as a third column\n"
           "                               (U+0301 after the stressed vowel, ё where it is one)\n"
           "  --describe WORD...           print word, stressed form and frequency rank (or -)\n"
           "                               per WORD; a word not in the vocabulary is an error\n"
           "Other:\n"
           "  --pdf FILE                   write the words as an A4 worksheet to print (PDF):\n"
           "                               columns with check boxes, the syllable marked, accents\n"
           "  --vocabulary FILE            search FILE (line 1 a date, line 2 the word count,\n"
           "                               then one word per line) instead of res/all_words.txt\n"
           "  --verbose                    show the engine's log on standard error\n"
           "  -h, --help                   this text\n"
           "  -V, --version                the version\n"
           "\n"
           "Every run searches afresh in memory: no result of an earlier run is used and\n"
           "nothing is written to disk.\n"
           "Exit codes: 0 done, 1 the search failed or the output could not be written,\n"
           "2 bad arguments. A reader that stops early (| head) ends the program quietly.\n";
}

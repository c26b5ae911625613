/*
 * Turns a finished search into a printable worksheet by loading a separate shared library at run
 * time and calling its one entry function. Title, subtitle and font paths are prepared first, then
 * handed over in a job together with a callback. The module pulls the rows through that callback
 * by index, so the word list is not converted beforehand. Everything the job points to lives in
 * the calling function's locals and must last until the entry function returns.
 */
#include "tools/diction-search/SearchPdf.h"

#include <climits>
#include <ctime>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

#include "engine/FilterTable.h"
#include "engine/WordStress.h"
#include "platform/Files.h"
#include "worksheet/WorksheetModule.h"

namespace {

// readlink adds no terminating zero, so the string is built from the returned length. The result
// keeps its trailing slash, because callers append file names directly.
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "./";
    std::string text(path, static_cast<size_t>(length));
    return text.substr(0, text.rfind('/') + 1);
}

// Beside the program (the build tree), else in lib/diction/ of its prefix.
void* openModule(std::string& error) {
    const std::string folder = programFolder();
    std::string tried;
    for (const std::string& path : {folder + kWorksheetModuleFile, folder + "../lib/diction/" + kWorksheetModuleFile}) {
        // RTLD_NOW makes an unresolved symbol fail here, where the next path can still be tried,
        // and not in the middle of writing.
        if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
        tried += (tried.empty() ? "" : ", ") + path;
    }
    error = "the worksheet module is missing (looked for " + tried + ")";
    return nullptr;
}

// "р V C" as a reader says it: Р гл. согл.
std::string titleOf(const SearchOptions& options) {
    std::string title;
    for (const PatternElement& element : options.elements) {
        if (!title.empty()) title += ' ';
        if (element.text == "V") title += "гл.";
        else if (element.text == "C") title += "согл.";
        else {
            std::string letter = element.text;
            // The two-byte lower-case Russian letters and ё to upper case.
            if (letter.size() == 2 && static_cast<unsigned char>(letter[0]) == 0xD0) {
                letter[1] = static_cast<char>(static_cast<unsigned char>(letter[1]) - 0x20);
            } else if (letter == "ё") {
                // Must come before the 0xD1 branch: ё is D1 91, which that branch would turn into
                // D0 B1, the letter б.
                letter = "Ё";
            } else if (letter.size() == 2 && static_cast<unsigned char>(letter[0]) == 0xD1) {
                // The letters р to я change lead byte as well: р is D1 80 and becomes D0 A0, Р.
                letter[0] = static_cast<char>(0xD0);
                letter[1] = static_cast<char>(static_cast<unsigned char>(letter[1]) + 0x20);
            }
            title += letter;
        }
    }
    return title;
}

struct Source {
    const WordList* words;
    WordFacts facts;
    std::string word, syllable;
};

void itemOf(void* context, size_t index, const char** text, size_t* textLength, const char** mark, size_t* markLength,
            const int** stressed, size_t* stressedCount, int* yo) {
    auto& source = *static_cast<Source*>(context);
    const WordView view = (*source.words)[index];
    *text = view.word.data();
    *textLength = view.word.size();
    *mark = view.syllable.data();
    *markLength = view.syllable.size();
    // The facts are kept in the context because the caller receives pointers into them; the next
    // call overwrites them, so stress data is valid for one item at a time.
    source.facts = WordStress::shared().find(view.word).value_or(WordFacts{});
    *stressed = source.facts.stressed.data();
    *stressedCount = source.facts.stressed.size();
    *yo = source.facts.yo;
}

}  // namespace

bool writeSearchPdf(const WordsData& request, const SearchOptions& options, int& pages, std::string& error) {
    void* module = openModule(error);
    if (!module) return false;
    auto write = reinterpret_cast<DictionWriteWorksheet>(::dlsym(module, kWorksheetModuleEntry));
    if (!write) {
        error = "the worksheet module has no entry point";
        return false;
    }
    // needsStressTable() does not count --pdf, so the table is requested here, before itemOf looks
    // words up.
    WordStress::LoadShared();
    const WordList& words = options.anyFilter() ? request.filteredWords : request.words;
    std::string subtitle;
    const time_t now = std::time(nullptr);
    {
        static const char* const kMonths[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                              "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
        std::tm local{};
        localtime_r(&now, &local);
        subtitle =
            std::to_string(local.tm_mday) + " " + kMonths[local.tm_mon] + " " + std::to_string(local.tm_year + 1900);
    }
    const size_t n = words.size();
    // The last two digits are tested first, since 11 to 14 override the last digit: 21 gives
    // "слово", 22 "слова", but 111 and 12 "слов".
    const size_t tens = n % 100, units = n % 10;
    subtitle += " · " + std::to_string(n) +
                (tens >= 11 && tens <= 14   ? " слов"
                 : units == 1               ? " слово"
                 : units >= 2 && units <= 4 ? " слова"
                                            : " слов");
    for (const FilterGroupEntry& group : FILTER_GROUPS) {
        const FilterKind* kind = kindOn(options.filters, group.group);
        if (!kind) continue;
        subtitle += " · ";
        subtitle += group.group == FilterGroup::SOUND ? "без звука " + options.filters.excludedSound : kind->caption;
    }
    const std::string title = "Шаблон: " + titleOf(options);
    pf::FileUtils& files = pf::FileUtils::getInstance();
    const std::string regular = files.fullPathForFilename("fonts/Ubuntu-Regular.ttf");
    const std::string bold = files.fullPathForFilename("fonts/Ubuntu-Bold.ttf");
    Source source{&words, {}, {}, {}};
    DictionWorksheetJob job{options.pdf.c_str(), title.c_str(), subtitle.c_str(), regular.c_str(), bold.c_str(), 0,
                            words.size(),        &itemOf,       &source};
    // Zeroed, so `error` gets a valid empty string even if the module fails without writing a
    // reason.
    char reason[512] = {0};
    const bool ok = write(&job, &pages, reason, sizeof reason) == 0;
    if (!ok) error = reason;
    return ok;
}

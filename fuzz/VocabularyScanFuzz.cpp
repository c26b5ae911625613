// The vocabulary scan and the filters on an arbitrary vocabulary asset: the
// first byte chooses the first pattern element and the filters, the rest is
// the asset. Two further elements (the other wildcard, then the first element
// again) search the found words, as the letter windows of two and three
// letters read them. No crash; after every element each found word is valid
// UTF-8 not ending in "\r" and contains its syllable, and the filtered words
// are found words with their syllable.
#include <algorithm>
#include <cstdint>

#include "FuzzSupport.h"
#include "base/Utf8.h"
#include "engine/Letters.h"
#include "engine/PatternSearch.h"
#include "engine/Vocabulary.h"
#include "engine/WordFilters.h"
#include "engine/WorkerState.h"
#include "platform/Director.h"
#include "platform/Scheduler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string& dir = fuzz::dataFolder();
    const uint8_t choice = data[0];
    fuzz::writeFile(dir + "assets/res/all_words.txt", data + 1, size - 1);
    c_work_vocabulary_path.clear();
    PrepareVocabulary(false);

    static const char* const kLetters[] = {"р", "а", "л", "ы"};
    auto request = std::make_shared<WordsData>();
    const int kind = choice % 4 == 0   ? SYLLABLE_ELEMENT_VOWEL
                     : choice % 4 == 1 ? SYLLABLE_ELEMENT_CONSONANT
                                       : SYLLABLE_ELEMENT_LETTER;
    const std::string letter = kLetters[(choice >> 2) % 4];
    makePatternName(*request, kind, letter);
    request->elementAlternatives = getPatternsForType(kind, letter);
    m_abortParseAsync.store(false);
    auto foundWordsAreClean = [&request] {
        for (const WordView pair : request->words) {
            if (!isValidUtf8(pair.word) || (!pair.word.empty() && pair.word.back() == '\r'))
                fuzz::fail("a found word is not clean UTF-8");
            if (pair.word.find(pair.syllable) == std::string::npos) fuzz::fail("a word without its syllable");
        }
    };
    bool searched = runSearch(*request);
    if (searched) foundWordsAreClean();
    const int other = kind == SYLLABLE_ELEMENT_VOWEL ? SYLLABLE_ELEMENT_CONSONANT : SYLLABLE_ELEMENT_VOWEL;
    for (const int further : {other, kind}) {
        if (!searched || request->words.empty()) break;
        makePatternName(*request, further, letter);
        request->elementAlternatives = getPatternsForType(further, letter);
        searched = runSearch(*request);
        if (searched) foundWordsAreClean();
    }
    if (searched) {
        request->positionFilter = (choice >> 4) % 4;
        request->repetitionFilter = (choice >> 6) % 3;
        request->excludedSound = choice & 1 ? "л" : "";
        m_parseInProcess.store(true);
        applyFilters(request);
        // The position filter may give a word another of the found
        // syllables, so only the word must be a found one.
        for (const WordView pair : request->filteredWords) {
            auto found = std::find_if(request->words.begin(), request->words.end(),
                                      [&](const WordView w) { return w.word == pair.word; });
            if (found == request->words.end()) fuzz::fail("a filtered word that was not found");
            // The filters compare in capitals (a word's Ж holds the syllable ж).
            if (utf8ToUpperU32(std::string(pair.word)).find(utf8ToUpperU32(std::string(pair.syllable))) ==
                std::u32string::npos)
                fuzz::fail("a filtered word without its syllable");
        }
    }
    m_abortParseAsync.store(false);
    pf::Director::getInstance()->getScheduler()->runFunctionsToPerform();
    return 0;
}

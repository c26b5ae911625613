#include "engine/Letters.h"

#include "engine/ForbiddenPairIndex.h"
#include "engine/WordsData.h"
#include "platform/Log.h"

const std::vector<std::string> FORBIDDEN_PAIRS = {
    "аъ", "аы", "аь", "бй", "вй", "вэ", "гй", "гф", "гх", "гъ", "гь", "гэ", "дй", "еъ", "еы", "еь", "ёа", "ёе",
    "ёё", "ёи", "ёо", "ёу", "ёф", "ёъ", "ёы", "ёь", "ёэ", "ёя", "жй", "жф", "жх", "жш", "жщ", "жы", "жэ", "зй",
    "зп", "зщ", "иъ", "иы", "иь", "йа", "йё", "йж", "йй", "йъ", "йы", "йь", "йэ", "кй", "кщ", "къ", "кь", "лй",
    "лъ", "лэ", "мй", "мъ", "нй", "оъ", "оы", "оь", "пв", "пг", "пж", "пз", "пй", "пъ", "ръ", "сй", "тй", "уъ",
    "уы", "уь", "фб", "фж", "фз", "фй", "фп", "фх", "фц", "фъ", "фэ", "хё", "хж", "хй", "хщ", "хы", "хь", "хю",
    "хя", "цб", "цё", "цж", "цй", "цй", "цх", "цч", "цщ", "цъ", "ць", "цэ", "цю", "ця", "чб", "чг", "чз", "чй",
    "чп", "чф", "чщ", "чъ", "чы", "чэ", "чю", "чя", "шд", "шж", "шз", "шй", "шш", "шщ", "шъ", "шы", "шэ", "щб",
    "щг", "щд", "щж", "щз", "щй", "щл", "щп", "щт", "щф", "щх", "щц", "щч", "щш", "щщ", "щъ", "щы", "щэ", "щю",
    "щя", "ъа", "ъб", "ъв", "ъг", "ъд", "ъж", "ъз", "ъи", "ъй", "ък", "ъл", "ъм", "ън", "ъо", "ъп", "ър", "ъс",
    "ът", "ъу", "ъф", "ъх", "ъц", "ъч", "ъш", "ъщ", "ъъ", "ъы", "ъь", "ъэ", "ыа", "ыё", "ыо", "ыф", "ыъ", "ыы",
    "ыь", "ыэ", "ьэ", "ьй", "ьл", "ьу", "ьъ", "ьы", "ьь", "эа", "эе", "эё", "эц", "эч", "эъ", "эы", "эь", "ээ",
    "эю", "юу", "юъ", "юы", "юь", "яа", "яё", "яо", "яъ", "яы", "яь", "яэ",
};

std::vector<std::string> getPatternsForType(int kind, const std::string& text) {
    switch (kind) {
    case SYLLABLE_ELEMENT_CONSONANT: return CONSONANTS;
    case SYLLABLE_ELEMENT_VOWEL: return VOWELS;
    case SYLLABLE_ELEMENT_RESERVED: pf::log("not realized yet"); return {};
    default: return {text};
    }
}

bool validateSyllable(const std::string& s) { return !ForbiddenPairIndex::instance().occursIn(s); }

bool isPatternName(const std::string& name) {
    if (name.rfind("result", 0) != 0 || name.find("..") != std::string::npos) return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c <= 0x20 || c == 0x7f) return false;
    return true;
}

void makePatternName(WordsData& request, int kind, const std::string& text) {
    if (request.name.empty()) request.name = "result";
    std::string code = text;
    if (kind == SYLLABLE_ELEMENT_CONSONANT) code = "3";
    else if (kind == SYLLABLE_ELEMENT_VOWEL) code = "2";
    request.nextName = request.name + "_" + code;
}

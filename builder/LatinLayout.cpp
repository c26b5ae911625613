#include "builder/LatinLayout.h"

#include <string_view>
#include <utility>

namespace {

// The keys of the US layout with their Russian letters; both cases of a
// letter key and the shifted punctuation ({ : " < > ~) are listed, since a
// Caps Lock or a held Shift must type the same letter.
constexpr std::pair<char, std::string_view> kKeys[] = {
    {'q', "й"}, {'w', "ц"},  {'e', "у"}, {'r', "к"}, {'t', "е"}, {'y', "н"}, {'u', "г"}, {'i', "ш"},
    {'o', "щ"}, {'p', "з"},  {'[', "х"}, {'{', "х"}, {']', "ъ"}, {'}', "ъ"}, {'a', "ф"}, {'s', "ы"},
    {'d', "в"}, {'f', "а"},  {'g', "п"}, {'h', "р"}, {'j', "о"}, {'k', "л"}, {'l', "д"}, {';', "ж"},
    {':', "ж"}, {'\'', "э"}, {'"', "э"}, {'z', "я"}, {'x', "ч"}, {'c', "с"}, {'v', "м"}, {'b', "и"},
    {'n', "т"}, {'m', "ь"},  {',', "б"}, {'<', "б"}, {'.', "ю"}, {'>', "ю"}, {'`', "ё"}, {'~', "ё"},
};

}  // namespace

std::string russianLetterOnLatinKey(const std::string& character) {
    if (character.size() != 1) return character;
    char key = character[0];
    if (key >= 'A' && key <= 'Z') key = static_cast<char>(key - 'A' + 'a');
    for (const auto& [latin, russian] : kKeys)
        if (latin == key) return std::string(russian);
    return character;
}

// vocabulary-generator [--dic FILE] [--out FILE] [--date YYYYMMDD]
// Writes the vocabulary asset from a hunspell dictionary. The date defaults to
// today (local time); pass --date to reproduce a committed file byte for byte.
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/Files.h"
#include "tools/vocabulary-generator/RussianWordList.h"

namespace {

struct Options {
    std::string dic = "/usr/share/hunspell/ru_RU.dic";
    std::string out = DICTION_SOURCE_DIR "/res/all_words.txt";
    std::string date;
};

std::string today() {
    std::time_t now = std::time(nullptr);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y%m%d", std::localtime(&now));
    return buffer;
}

bool isDate(const std::string& text) {
    return text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc || (arg != "--dic" && arg != "--out" && arg != "--date")) {
            std::cerr << "vocabulary-generator: unexpected argument '" << arg << "'\n"
                      << "usage: vocabulary-generator [--dic FILE] [--out FILE] [--date YYYYMMDD]\n";
            return false;
        }
        std::string value = argv[++i];
        (arg == "--dic" ? options.dic : arg == "--out" ? options.out : options.date) = value;
    }
    if (options.date.empty()) options.date = today();
    if (!isDate(options.date)) {
        std::cerr << "vocabulary-generator: --date wants eight digits (YYYYMMDD), got '" << options.date << "'\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    std::ifstream in(options.dic, std::ios::binary);
    if (!in) {
        std::cerr << "vocabulary-generator: cannot read " << options.dic << "\n";
        return 1;
    }
    RussianWordList list;
    list.readDictionary(in);
    list.finish();
    // The write is atomic: a failed run leaves the old asset in place.
    if (!pf::FileUtils::getInstance().writeStringToFile(list.assetText(options.date), options.out)) {
        std::cerr << "vocabulary-generator: cannot write " << options.out << "\n";
        return 1;
    }
    std::cout << "wrote " << list.words().size() << " words to " << options.out << "\n";
    return 0;
}

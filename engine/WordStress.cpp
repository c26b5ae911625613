/*
 * Looks up where a word is stressed, where its "е" is to be written "ё", and its rank, in a table
 * read from a binary file. parse() checks the bytes and splits them into three parallel arrays,
 * where one index stands for one word. find() hashes the word, searches the sorted hashes and
 * unpacks the facts; stressedForm() passes them to applyStress(), which writes the marks into the
 * UTF-8 text. One shared table serves the program: loading replaces its contents without a lock,
 * so it has to happen before others read it. With an empty table, words come back unmarked and
 * ranks are 0.
 */
#include "engine/WordStress.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/Files.h"
#include "platform/Log.h"

namespace {

constexpr char kMagic[8] = {'D', 'S', 'T', 'R', 'E', 'S', 'S', '1'};
constexpr uint32_t kNoPosition = 63;  // six bits of an info word
constexpr size_t kHeaderBytes = sizeof(kMagic) + 8;
constexpr size_t kEntryBytes = 16;  // hash, info, rank
constexpr size_t kChecksumBytes = 8;

template <typename T>
T readLittle(const char* p) {
    T value = 0;
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // higher bits.
    for (size_t i = 0; i < sizeof(T); ++i) value |= T(static_cast<unsigned char>(p[i])) << (8 * i);
    return value;
}

// FNV-1a over 64-bit little-endian words (the body is a whole number of
// them): eight times fewer steps than over bytes, which cost the load most
// of its time.
uint64_t checksum(std::string_view body) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i + 8 <= body.size(); i += 8) {
        h ^= readLittle<uint64_t>(body.data() + i);
        h *= 0x100000001B3ull;
    }
    return h;
}

WordStress& sharedTable() {
    // Never deleted, so no destructor takes the table away from code that still runs at exit.
    static WordStress* table = new WordStress();  // read at launch, used until exit
    return *table;
}

bool g_loaded = false;

}  // namespace

// Works byte by byte, unlike checksum(), so the two give different results for the same text. It
// has to agree with the hashes stored in the file, or find() misses the words.
uint64_t WordStress::hash(std::string_view word) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : word) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

WordStress WordStress::parse(std::string_view bytes, std::string& error) {
    WordStress table;
    // The size test comes first, so that the header and checksum reads below stay within the
    // bytes.
    if (bytes.size() < kHeaderBytes + kChecksumBytes || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
        error = "not a stress table";
        return table;
    }
    const uint32_t count = readLittle<uint32_t>(bytes.data() + 8);
    const uint32_t counted = readLittle<uint32_t>(bytes.data() + 12);
    // With a count of 2 the file must have 16 + 2 * 16 + 8 = 56 bytes. The size_t cast keeps the
    // product from wrapping at 32 bits where size_t is wider.
    if (bytes.size() != kHeaderBytes + size_t(count) * kEntryBytes + kChecksumBytes) {
        error = "its size does not match its word count " + std::to_string(count);
        return table;
    }
    const size_t bodyBytes = bytes.size() - kChecksumBytes;
    if (checksum(bytes.substr(0, bodyBytes)) != readLittle<uint64_t>(bytes.data() + bodyBytes)) {
        error = "its checksum does not match (the file is damaged)";
        return table;
    }
    // The arrays follow one another whole, not entry by entry: for 2 words the hashes start at
    // byte 16, the infos at 32, the ranks at 40 and the checksum at 48.
    const char* hashes = bytes.data() + kHeaderBytes;
    const char* infos = hashes + size_t(count) * 8;
    const char* ranks = infos + size_t(count) * 4;
    table.m_hashes.resize(count);
    table.m_info.resize(count);
    table.m_ranks.resize(count);
    std::memcpy(table.m_hashes.data(), hashes, size_t(count) * 8);
    std::memcpy(table.m_info.data(), infos, size_t(count) * 4);
    std::memcpy(table.m_ranks.data(), ranks, size_t(count) * 4);
    // The copies above are right only where the native byte order is that of the file; elsewhere
    // each value is decoded again.
    if constexpr (std::endian::native != std::endian::little) {
        for (uint32_t i = 0; i < count; ++i) {
            table.m_hashes[i] = readLittle<uint64_t>(hashes + 8 * i);
            table.m_info[i] = readLittle<uint32_t>(infos + 4 * i);
            table.m_ranks[i] = readLittle<uint32_t>(ranks + 4 * i);
        }
    }
    // find() relies on this order for its binary search.
    if (!std::is_sorted(table.m_hashes.begin(), table.m_hashes.end())) {
        error = "its words are not in order";
        return WordStress();
    }
    table.m_counted = counted;
    return table;
}

const WordStress& WordStress::shared() { return sharedTable(); }

bool WordStress::loadSharedFrom(const std::string& path) {
    pf::FileUtils::ReadResult read = pf::FileUtils::getInstance().readFile(path);
    std::string error;
    if (!read.ok()) {
        error = read.status == pf::FileUtils::ReadResult::Status::MISSING ? "no such file" : read.error;
    } else {
        sharedTable() = parse(read.text, error);
        // parse() leaves `error` untouched on success, so an empty string means the table was
        // accepted.
        if (error.empty()) return true;
    }
    // After a failure the shared table is empty, even if an earlier load had filled it.
    sharedTable() = WordStress();
    pf::log("stress table \"%s\" not used: %s; words show no stress", path.c_str(), error.c_str());
    return false;
}

void WordStress::LoadShared() {
    if (g_loaded) return;
    // Set before the load, so a missing or damaged file is tried and logged once, not at each
    // call.
    g_loaded = true;
    loadSharedFrom(pf::FileUtils::getInstance().fullPathForFilename("res/word_stress.bin"));
}

std::optional<WordFacts> WordStress::find(std::string_view word) const {
    const uint64_t h = hash(word);
    auto it = std::lower_bound(m_hashes.begin(), m_hashes.end(), h);
    // lower_bound gives the first hash not below h, which may belong to another word, hence the
    // comparison.
    if (it == m_hashes.end() || *it != h) return std::nullopt;
    const size_t i = size_t(it - m_hashes.begin());
    const uint32_t info = m_info[i];
    WordFacts facts;
    // Bits 0-5 and 6-11 each hold a stressed letter's position, counted from 0, or 63 for none.
    // With 2 in the first field and 63 in the second, `stressed` becomes {2}.
    for (uint32_t shift : {0u, 6u}) {
        const uint32_t at = (info >> shift) & 63u;
        if (at != kNoPosition) facts.stressed.push_back(int(at));
    }
    const uint32_t yo = (info >> 12) & 63u;
    facts.yo = yo == kNoPosition ? -1 : int(yo);
    facts.rank = m_ranks[i];
    return facts;
}

std::string WordStress::stressedForm(std::string_view word) const {
    std::optional<WordFacts> facts = find(word);
    if (!facts) return std::string(word);
    return applyStress(word, facts->stressed, facts->yo);
}

uint32_t WordStress::rank(std::string_view word) const {
    std::optional<WordFacts> facts = find(word);
    // 0 stands for a word not in the table.
    return facts ? facts->rank : 0;
}

// Positions count characters, not bytes. In "мама" with `stressed` {1}, the accent follows the
// first "а", which starts at byte 2.
std::string applyStress(std::string_view word, const std::vector<int>& stressed, int yo) {
    static constexpr char kAcute[] = "\xCC\x81";
    std::string out;
    out.reserve(word.size() + 2 * stressed.size());
    int letter = 0;
    for (size_t i = 0; i < word.size(); ++letter) {
        const unsigned char lead = static_cast<unsigned char>(word[i]);
        // The lead byte tells the length of the UTF-8 character. A stray continuation byte counts
        // as one character, so the loop still moves on.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        std::string_view ch = word.substr(i, length);
        const bool yoHere = letter == yo && (ch == "е" || ch == "Е");
        if (yoHere) out += ch == "е" ? "ё" : "Ё";
        else out += ch;
        const bool isYo = yoHere || ch == "ё" || ch == "Ё";
        // The combining accent goes after its letter. A "ё" gets none, even when its position is
        // listed as stressed.
        if (!isYo && std::find(stressed.begin(), stressed.end(), letter) != stressed.end()) out += kAcute;
        i += length;
    }
    return out;
}

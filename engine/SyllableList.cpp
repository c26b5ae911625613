#include "engine/SyllableList.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

SyllableList::SyllableList(std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) push_back(text);
}

SyllableList::SyllableList(const std::vector<std::string>& texts) {
    size_t total = 0;
    for (const std::string& text : texts) total += text.size();
    reserve(texts.size(), total);
    for (const std::string& text : texts) push_back(text);
}

SyllableList::SyllableList(const SyllableList& other)
    : m_count(other.m_count), m_uniform(other.m_uniform), m_width(other.m_width), m_ends(other.m_ends) {
    if (other.m_size == 0 && other.m_count == 0) return;
    reallocate(other.m_size);
    if (other.m_size > 0) std::memcpy(m_bytes, other.m_bytes, other.m_size);
    m_size = other.m_size;
}

SyllableList& SyllableList::operator=(const SyllableList& other) {
    if (this != &other) {
        SyllableList copy(other);
        swap(copy);
    }
    return *this;
}

void SyllableList::reserve(size_t entries, size_t textBytes) {
    if (!m_uniform) m_ends.reserve(m_ends.size() + entries);
    if (m_size + textBytes + kSlack > m_capacity) reallocate(m_size + textBytes);
}

void SyllableList::clear() {
    m_ends.clear();
    m_size = 0;
    m_count = 0;
    m_uniform = true;
    m_width = 0;
}

void SyllableList::becomeMixed() {
    m_ends.resize(m_count);
    for (size_t i = 0; i < m_count; ++i) m_ends[i] = uint32_t((i + 1) * m_width);
    m_uniform = false;
}

void SyllableList::shrink_to_fit() {
    m_ends.shrink_to_fit();
    if (m_capacity > m_size + kSlack) {
        char* bytes = static_cast<char*>(allocateLarge(m_size + kSlack));
        if (m_size > 0) std::memcpy(bytes, m_bytes, m_size);
        freeLarge(m_bytes, m_capacity);
        m_bytes = bytes;
        m_capacity = m_size + kSlack;
    }
}

void SyllableList::swap(SyllableList& other) noexcept {
    std::swap(m_bytes, other.m_bytes);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_count, other.m_count);
    std::swap(m_uniform, other.m_uniform);
    std::swap(m_width, other.m_width);
    m_ends.swap(other.m_ends);
}

void SyllableList::reallocate(size_t needed) {
    // The end offsets are 32-bit; a list of 4 GB of syllables is far beyond
    // the longest pattern a search builds.
    if (needed > UINT32_MAX) throw std::length_error("SyllableList: more than 4 GB of text");
    const size_t capacity = std::max(needed + kSlack, m_capacity * 2);
    char* bytes = static_cast<char*>(allocateLarge(capacity));
    if (m_size > 0) std::memcpy(bytes, m_bytes, m_size);
    freeLarge(m_bytes, m_capacity);
    m_bytes = bytes;
    m_capacity = capacity;
}

void SyllableList::pushGrowing(const std::string& text) {
    reallocate(m_size + text.size());
    push_back(text);
}

void SyllableList::append(const SyllableList& other) {
    if (&other == this) {
        const SyllableList copy(other);
        append(copy);
        return;
    }
    reserve(other.size(), other.bytes());
    for (std::string_view text : other) push_back(text);
}

size_t SyllableList::appendExtensions(const SyllableList& source, const uint8_t* keep, std::string_view tail,
                                      size_t room) {
    const size_t n = source.size();
    if (n == 0 || room == 0) return 0;
    const size_t width = source.m_width + tail.size();
    if (!source.m_uniform || (m_count > 0 && !(m_uniform && m_width == width)))
        return appendExtensionsOneByOne(source, keep, tail, room);
    // Texts of one length into a list of that length: bytes only. Room for
    // all of them first, so that nothing moves inside the loop.
    reserve(n, n * width);
    char* const bytes = m_bytes;
    const char* const from = source.m_bytes;
    const size_t length = source.m_width;
    const size_t tailSize = tail.size();
    const char* const tailData = tail.data();
    size_t size = m_size;
    size_t added = 0;
    for (size_t j = 0; j < n && added < room; ++j) {
        if (!keep[j]) continue;
        // The source keeps kSlack bytes after its last text, so a short text
        // is read as a fixed-size block.
        if (length <= kSlack) std::memcpy(bytes + size, from + j * length, kSlack);
        else std::memcpy(bytes + size, from + j * length, length);
        if (tailSize == 2) std::memcpy(bytes + size + length, tailData, 2);
        else std::memcpy(bytes + size + length, tailData, tailSize);
        size += width;
        ++added;
    }
    if (m_count == 0 && added > 0) m_width = width;
    m_size = size;
    m_count += added;
    return added;
}

size_t SyllableList::appendExtensionsOneByOne(const SyllableList& source, const uint8_t* keep, std::string_view tail,
                                              size_t room) {
    size_t added = 0;
    for (size_t j = 0; j < source.size() && added < room; ++j)
        if (keep[j]) {
            appendJoined(source[j], tail);
            ++added;
        }
    return added;
}

void SyllableList::sortUnique() {
    std::vector<uint32_t> order(size());
    std::iota(order.begin(), order.end(), 0u);
    // std::string_view compares as unsigned bytes, as std::string does.
    std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) { return (*this)[a] < (*this)[b]; });
    SyllableList sorted;
    sorted.reserve(size(), bytes());
    for (size_t k = 0; k < order.size(); ++k)
        if (k == 0 || (*this)[order[k]] != (*this)[order[k - 1]]) sorted.push_back((*this)[order[k]]);
    sorted.shrink_to_fit();
    swap(sorted);
}

std::vector<std::string> SyllableList::strings() const { return std::vector<std::string>(begin(), end()); }

bool operator==(const SyllableList& a, const SyllableList& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const SyllableList& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

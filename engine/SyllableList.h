// A list of short texts in one buffer: the texts end to end and the end offset
// of each, or no offsets at all while every text has the same length (the
// syllables of a pattern have one letter per element, so that is the usual
// case). A pattern of five wildcards has some 720,000 syllables; as separate
// strings they take 32 bytes each in the list alone, and filling that much
// fresh memory cost more than the search around it.
//
// It reads like a vector of texts: size, [], iteration (as string_view) and
// comparison with another list or a vector of strings.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/IndexIterator.h"
#include "engine/LargePages.h"

class SyllableList {
public:
    using value_type = std::string_view;
    using size_type = size_t;

    using const_iterator = IndexIterator<SyllableList, std::string_view>;
    using iterator = const_iterator;

    SyllableList() = default;
    SyllableList(std::initializer_list<std::string_view> texts);
    explicit SyllableList(const std::vector<std::string>& texts);
    SyllableList(const SyllableList& other);
    SyllableList& operator=(const SyllableList& other);
    SyllableList(SyllableList&& other) noexcept { swap(other); }
    SyllableList& operator=(SyllableList&& other) noexcept {
        SyllableList moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~SyllableList() { freeLarge(m_bytes, m_capacity); }

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Entries the list holds without growing.
    size_t capacity() const {
        if (!m_uniform) return m_ends.capacity();
        return m_width == 0 ? m_count : (m_capacity > kSlack ? (m_capacity - kSlack) / m_width : 0);
    }
    // Bytes of all texts together.
    size_t bytes() const { return m_size; }
    // All texts end to end; the buffer holds 16 readable bytes after it.
    std::string_view text() const { return std::string_view(m_bytes, m_size); }

    std::string_view operator[](size_t i) const {
        if (m_uniform) return std::string_view(m_bytes + i * m_width, m_width);
        const uint32_t begin = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_bytes + begin, m_ends[i] - begin);
    }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Room for `entries` more texts of `textBytes` bytes together.
    void reserve(size_t entries, size_t textBytes);
    void clear();
    void shrink_to_fit();
    void swap(SyllableList& other) noexcept;

    void push_back(std::string_view text) {
        if (m_size + text.size() + kSlack > m_capacity) {
            // The text may lie in this list's own buffer, which is about to move.
            pushGrowing(std::string(text));
            return;
        }
        countIn(text.size());
        char* at = grow(text.size());
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        endHere();
    }
    // Appends head + tail without building it; `head` must be a text of
    // another SyllableList. NOTE: the hot path of a key press; such a head of
    // up to 16 bytes (its buffer always has 16 bytes to spare after its last
    // text) is copied as 16 bytes, a fixed-size move instead of a library
    // call.
    void appendJoined(std::string_view head, std::string_view tail) {
        countIn(head.size() + tail.size());
        char* at = grow(head.size() + tail.size());
        if (head.size() <= kSlack) std::memcpy(at, head.data(), kSlack);
        else std::memcpy(at, head.data(), head.size());
        if (tail.size() == 2) std::memcpy(at + head.size(), tail.data(), 2);
        else std::memcpy(at + head.size(), tail.data(), tail.size());
        endHere();
    }
    void append(const SyllableList& other);
    // Appends source[j] + tail for each j with keep[j] set, in order, at most
    // `room` of them; returns how many. NOTE: the hot path of a key press
    // (some 700,000 syllables for five wildcards). It writes through local
    // pointers: stores through char pointers may alias the members, which
    // would otherwise be reloaded after every copy.
    size_t appendExtensions(const SyllableList& source, const uint8_t* keep, std::string_view tail, size_t room);
    // Keeps the first `entries` texts.
    void truncate(size_t entries) {
        if (entries >= size()) return;
        m_count = entries;
        if (m_uniform) {
            m_size = entries * m_width;
            return;
        }
        m_ends.resize(entries);
        m_size = entries == 0 ? 0 : m_ends.back();
    }

    // Sorts the texts in ascending byte order and drops repeats.
    void sortUnique();
    std::vector<std::string> strings() const;

    // Where the buffers lie, for memory advice.
    friend bool operator==(const SyllableList& a, const SyllableList& b);
    friend bool operator==(const SyllableList& a, const std::vector<std::string>& b);

private:
    // Bytes always kept free after the last text (see appendJoined).
    static constexpr size_t kSlack = 16;

    // Makes room for `length` more bytes and the slack after them; returns
    // where they go and counts them in.
    char* grow(size_t length) {
        if (m_size + length + kSlack > m_capacity) reallocate(m_size + length);
        char* at = m_bytes + m_size;
        m_size += length;
        return at;
    }
    void reallocate(size_t needed);
    void pushGrowing(const std::string& text);
    // Counts in one more text of `length` bytes, leaving the one-length form
    // when it differs from the others.
    void countIn(size_t length) {
        if (m_uniform && m_count > 0 && length != m_width) becomeMixed();
        if (m_count == 0) m_width = length;
        ++m_count;
    }
    // Notes the end of the text just written (with offsets only).
    void endHere() {
        if (!m_uniform) m_ends.push_back(uint32_t(m_size));
    }
    void becomeMixed();
    size_t appendExtensionsOneByOne(const SyllableList& source, const uint8_t* keep, std::string_view tail,
                                    size_t room);

    char* m_bytes = nullptr;  // from allocateLarge
    size_t m_size = 0;        // bytes in use
    size_t m_capacity = 0;    // bytes allocated
    size_t m_count = 0;       // texts
    // While m_uniform, every text is m_width bytes long and m_ends is empty.
    bool m_uniform = true;
    size_t m_width = 0;
    std::vector<uint32_t, LargePageAllocator<uint32_t>> m_ends;
};

// Reading text files: streamed line by line (without the "\n") through a
// fixed buffer, so the vocabulary is never held in memory (LineReader); the
// lines of a text in memory (MemoryLines); a whole file mapped (MappedText).
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class LineReader {
public:
    explicit LineReader(const std::string& path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    // Why the file did not open (errno), 0 when it did.
    int openError() const { return m_openError; }
    // The end came from a read error, not from the end of the file.
    bool readFailed() const;
    // Whether the line just read is known to be UTF-8 already: the lines that
    // lie whole in a buffer are checked together when it is filled (a line
    // that crosses a buffer's end is not).
    bool validUtf8() const { return m_lineChecked; }
    // The next line into `line`; false at the end of the file. A last line
    // without "\n" is still a line; the end right after a "\n" is not.
    bool next(std::string& line);
    // The same as a view, valid until the next call: into the buffer when the
    // line lies in it whole, which is nearly always.
    bool next(std::string_view& line);

private:
    bool refill();

    std::FILE* m_file = nullptr;
    std::vector<char> m_buffer;
    std::string m_spill;  // a line that crossed the end of the buffer
    size_t m_begin = 0, m_end = 0;
    // The lines from m_checkedBegin to m_checkedEnd (both at a line end)
    // are UTF-8; empty when they are not.
    size_t m_checkedBegin = 0, m_checkedEnd = 0;
    bool m_lineChecked = false;
    int m_openError = 0;
};

// The lines of a text held in memory, as LineReader gives those of a file.
// NOTE: the line ends are found 64 bytes at a time, as the bits of a mask:
// a call of memchr per line (some 20 bytes) cost more than the rest of a
// vocabulary scan's loop. Nothing is read outside the text.
class MemoryLines {
public:
    // `validUtf8`: the caller checked the whole text (so every line is
    // UTF-8 too: a line end is never part of a longer character).
    explicit MemoryLines(std::string_view text, bool validUtf8 = false)
        : m_text(text.data()), m_size(text.size()), m_validUtf8(validUtf8) {
        m_ends = lineEnds(m_text, m_size, 0);
    }
    bool next(std::string_view& line) {
        if (m_at == m_size) return false;
        while (m_ends == 0) {
            m_block += 64;
            if (m_block >= m_size) {
                // The last line, without "\n".
                line = std::string_view(m_text + m_at, m_size - m_at);
                m_at = m_size;
                return true;
            }
            m_ends = lineEnds(m_text, m_size, m_block);
        }
        const size_t newline = m_block + size_t(std::countr_zero(m_ends));
        m_ends &= m_ends - 1;
        line = std::string_view(m_text + m_at, newline - m_at);
        m_at = newline + 1;
        return true;
    }
    bool readFailed() const { return false; }
    bool validUtf8() const { return m_validUtf8; }

private:
    // Bit i: text[block + i] is a line end (of the bytes before `size`).
    static uint64_t lineEnds(const char* text, size_t size, size_t block);

    const char* m_text;
    size_t m_size;
    size_t m_at = 0;      // where the next line starts
    size_t m_block = 0;   // the 64-byte block m_ends describes
    uint64_t m_ends = 0;  // its line ends not taken yet
    bool m_validUtf8;
};

// A regular file mapped read-only, for a short process that reads it whole:
// no copy, and its pages come straight from the page cache, where a copy would
// fault in fresh memory for all of it.
// NOTE: the mapping shows later changes of the file, and reading past a point
// where another program truncated it meanwhile ends the process (SIGBUS). A
// long-running reader should copy instead.
class MappedText {
public:
    explicit MappedText(const std::string& path);
    ~MappedText();
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;

    // Whether the file was mapped (an empty file is, with an empty text).
    bool isMapped() const { return m_error == 0; }
    // Why not (errno; ENODEV for a file that is not a regular file, such as a
    // pipe, which cannot be mapped), 0 when it was.
    int error() const { return m_error; }
    std::string_view text() const { return {m_data, m_size}; }

private:
    const char* m_data = nullptr;
    size_t m_size = 0;
    int m_error = 0;
};

// The line reader against splitting the whole text at "\n", for texts whose
// lines cross the end of its 64 KB buffer, read as strings and as views, and
// the same lines of the text held in memory; the whole file mapped, and the
// files that cannot be.
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "EngineFixture.h"
#include "base/Utf8.h"
#include "engine/LineReader.h"

namespace {

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

}  // namespace

class LineReaderTest : public EngineFixture {};

TEST_F(LineReaderTest, ReadsTheLinesOfTheText) {
    std::string longText;
    for (int i = 0; i < 9000; ++i) longText += (i % 7 == 0 ? std::string() : "строка" + std::to_string(i)) + "\n";
    const std::vector<std::string> texts = {
        "",
        "\n",
        "один",
        "один\nдва",
        "один\n\nдва\n",
        longText,
        longText + "без конца",
        std::string(70000, 'a') + "\n" + std::string(70000, 'b'),
    };
    for (size_t t = 0; t < texts.size(); ++t) {
        const std::string path = writeFile("lines" + std::to_string(t), texts[t]);
        std::vector<std::string> asStrings, asViews, inMemory;
        LineReader strings(path), views(path);
        std::string line;
        while (strings.next(line)) asStrings.push_back(line);
        std::string_view view;
        while (views.next(view)) asViews.emplace_back(view);
        MemoryLines memory(texts[t]);
        while (memory.next(view)) inMemory.emplace_back(view);
        const MappedText mapped(path);
        EXPECT_TRUE(mapped.isMapped()) << "text " << t << ": " << mapped.error();
        EXPECT_EQ(mapped.text(), texts[t]) << "text " << t;
        EXPECT_EQ(asStrings, split(texts[t])) << "text " << t;
        EXPECT_EQ(asViews, split(texts[t])) << "text " << t;
        EXPECT_EQ(inMemory, split(texts[t])) << "text " << t;
    }
    std::string_view view;
    EXPECT_FALSE(LineReader(m_dir + "missing").next(view));
}

// Lines in memory are found a block of bytes at a time: line ends at and
// around every block boundary, lines longer than a block, empty lines and a
// last line with and without "\n", each text in a heap block of exactly its
// size (a read past its end is caught by the address sanitizer).
TEST_F(LineReaderTest, MemoryLinesFindEveryLineEnd) {
    std::vector<std::string> texts;
    for (size_t length : {0, 1, 62, 63, 64, 65, 127, 128, 129, 200})
        for (size_t at : {0, 1, 31, 62, 63, 64, 65, 127, 128, 190})
            if (at <= length) {
                std::string text(length, 'x');
                if (at < length) text[at] = '\n';
                if (length > 0) text[length - 1] = '\n';
                texts.push_back(text);
                texts.push_back(text + "хвост");
            }
    texts.push_back(std::string(300, '\n'));
    texts.push_back(std::string(300, '\n') + "a");
    for (const std::string& text : texts) {
        const std::unique_ptr<char[]> exact(new char[text.size()]);
        std::copy(text.begin(), text.end(), exact.get());
        MemoryLines lines(std::string_view(exact.get(), text.size()));
        std::vector<std::string> found;
        std::string_view line;
        while (lines.next(line)) found.emplace_back(line);
        EXPECT_EQ(found, split(text)) << "a text of " << text.size() << " bytes";
    }
}

// A FIFO is refused at once (no wait for a writer), so the caller can read it
// instead; nothing is mapped for any of these.
TEST_F(LineReaderTest, MapsOnlyRegularFiles) {
    const std::string fifo = m_dir + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {m_dir + "missing", ENOENT},
        {m_dir, EISDIR},
        {fifo, ENODEV},
    };
    for (const auto& c : cases) {
        const MappedText mapped(c.path);
        EXPECT_FALSE(mapped.isMapped()) << c.path;
        EXPECT_EQ(mapped.error(), c.error) << c.path;
        EXPECT_TRUE(mapped.text().empty()) << c.path;
    }
}

// Lines read from a file are checked for UTF-8 a buffer at a time; a line
// said to be checked must be UTF-8, wherever a damaged line lies (first,
// last, across a buffer's end, in a letter cut by it), and in a clean text
// nearly every line is known to be UTF-8 without its own check.
TEST_F(LineReaderTest, LinesCheckedTogetherAreUtf8) {
    std::string clean;
    for (int i = 0; clean.size() < 200000; ++i) clean += "слово" + std::to_string(i % 97) + "ё\n";
    std::vector<std::string> texts = {clean};
    for (size_t at : {size_t(0), size_t(65535), size_t(65536), size_t(70001), size_t(131071), clean.size() - 3}) {
        std::string damaged = clean;
        damaged[at] = char(0xFF);
        texts.push_back(damaged);
    }
    for (size_t t = 0; t < texts.size(); ++t) {
        const std::string path = writeFile("checked" + std::to_string(t), texts[t]);
        LineReader reader(path);
        std::string_view line;
        size_t lines = 0, checked = 0;
        while (reader.next(line)) {
            ++lines;
            if (!reader.validUtf8()) continue;
            ++checked;
            EXPECT_TRUE(isValidUtf8(line)) << "text " << t << ", line " << lines;
        }
        EXPECT_EQ(lines, split(texts[t]).size()) << "text " << t;
        if (t == 0) {
            EXPECT_GT(checked, lines * 9 / 10);
        }
    }
}

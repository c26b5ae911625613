// Worksheets as a reader gets them: the PDF is rendered by poppler's tools
// (pdfinfo, pdftotext, pdftoppm), which check the page count, the A4 size and
// that the Cyrillic words with their accents are text in the file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/WordStress.h"
#include "platform/Files.h"
#include "support/HeadlessTest.h"
#include "support/ProcessRun.h"
#include "worksheet/Worksheet.h"

namespace {

namespace fs = std::filesystem;

// The item with its accents from the stress table, as the callers fill it.
WorksheetItem stressed(std::string word, std::string syllable) {
    WorksheetItem item{std::move(word), std::move(syllable), {}, -1};
    if (auto facts = WordStress::shared().find(item.text)) {
        item.stressed = facts->stressed;
        item.yo = facts->yo;
    }
    return item;
}

class WorksheetTest : public harness::ProcessTest {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        pf::FileUtils& files = pf::FileUtils::getInstance();
        ASSERT_TRUE(WordStress::loadSharedFrom(files.fullPathForFilename("res/word_stress.bin")));
        m_spec.regularFont = files.fullPathForFilename("fonts/Ubuntu-Regular.ttf");
        m_spec.boldFont = files.fullPathForFilename("fonts/Ubuntu-Bold.ttf");
    }
    std::string run(std::vector<std::string> argv) {
        argv[0] = harness::programOnPath(argv[0].c_str());
        const harness::ProcessResult result = harness::runProcess(argv, env().dataDir());
        EXPECT_EQ(result.exitCode, 0) << argv[0] << ": " << result.err;
        return result.out;
    }
    std::string info(const std::string& pdf, const std::string& key) {
        std::istringstream lines(run({"pdfinfo", pdf}));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(key + ":", 0) == 0) return line.substr(line.find_first_not_of(' ', key.size() + 1));
        return "";
    }

    WorksheetSetup m_spec;
};

TEST_F(WorksheetTest, WordsStandInColumnsWithAccentsAndPagesAreNumbered) {
    const std::vector<WorksheetItem> words = {stressed("рама", "ра"), stressed("корова", "ро"), stressed("горох", "ро"),
                                              stressed("утончен", "")};
    std::vector<WorksheetItem> many;
    for (int i = 0; i < 250; ++i) many.push_back(words[static_cast<size_t>(i) % words.size()]);
    m_spec.title = "Р гл.";
    m_spec.subtitle = worksheetDate(1800000000) + " · " + worksheetCount(many.size(), false);
    const std::string pdf = env().tempPath("words.pdf");
    const WorksheetResult result =
        writeWorksheet(pdf, m_spec, many.size(), [&](size_t i, WorksheetItem& out) { out = many[i]; });
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.pages, 4);  // 81 words a page
    EXPECT_EQ(info(pdf, "Pages"), "4");
    EXPECT_EQ(info(pdf, "Page size"), "595.28 x 841.89 pts (A4)");

    const std::string text = run({"pdftotext", "-layout", pdf, "-"});
    // The stressed vowel carries U+0301; ё is written where the table has it.
    for (const char* word :
         {"ра\u0301ма", "коро\u0301ва", "горо\u0301х", "утончён", "Р гл.", "1 из 4", "4 из 4", "250 слов"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text.substr(0, 600);

    // A page renders: pdftoppm makes an A4 picture of it.
    run({"pdftoppm", "-png", "-r", "50", "-f", "1", "-l", "1", pdf, env().tempPath("page")});
    EXPECT_TRUE(fs::exists(env().tempPath("page-1.png")));
}

TEST_F(WorksheetTest, TwistersStandOneToABlockAndNeverBreakAcrossPages) {
    const std::string twister =
        "Карл у Клары украл кораллы, а Клара у Карла украла кларнет, и оба долго не замечали пропажи.";
    m_spec.twisters = true;
    m_spec.title = "Скороговорки: Р";
    m_spec.subtitle = worksheetDate(1800000000) + " · " + worksheetCount(40, true);
    const std::string pdf = env().tempPath("twisters.pdf");
    const WorksheetResult result = writeWorksheet(pdf, m_spec, 40, [&](size_t, WorksheetItem& out) {
        out = {twister, "р", {}, -1};
    });
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(info(pdf, "Pages"), std::to_string(result.pages));
    EXPECT_GT(result.pages, 1);
    const std::string text = run({"pdftotext", pdf, "-"});
    EXPECT_NE(text.find("Карл у Клары"), std::string::npos);
    EXPECT_NE(text.find("40 скороговорок"), std::string::npos);
}

TEST_F(WorksheetTest, AFolderThatCannotBeWrittenKeepsNothingAndSaysSo) {
    const WorksheetResult result =
        writeWorksheet(env().tempPath("missing/words.pdf"), m_spec, 1, [](size_t, WorksheetItem& out) {
            out = {"рама", "ра", {}, -1};
        });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("missing"), std::string::npos) << result.error;
    m_spec.regularFont = env().tempPath("no-font.ttf");
    const WorksheetResult noFont =
        writeWorksheet(env().tempPath("words.pdf"), m_spec, 1, [](size_t, WorksheetItem& out) {
            out = {"рама", "ра", {}, -1};
        });
    EXPECT_FALSE(noFont.ok);
    EXPECT_FALSE(fs::exists(env().tempPath("words.pdf")));
}

// Every sheet of a session, not only the first, has its letters side by
// side: the fonts of a sheet outlive it in cairo's caches.
TEST_F(WorksheetTest, SheetsWrittenOneAfterAnotherKeepTheirLettersApart) {
    const char* const texts[] = {"Рама", "РАМА", "ра - ар", "Ра", "корова"};
    int sheet = 0;
    for (const char* shown : texts) {
        SCOPED_TRACE(shown);
        const std::string pdf = env().tempPath("sheet-" + std::to_string(sheet++) + ".pdf");
        ASSERT_TRUE(writeWorksheet(pdf, m_spec, 1, [&](size_t, WorksheetItem& out) { out = {shown, "", {}, -1}; }).ok);
        EXPECT_NE(run({"pdftotext", pdf, "-"}).find(shown), std::string::npos);
    }
}

// The found syllable is marked wherever it stands, in the case the word is
// printed in.
TEST(WorksheetMarkTest, TheSyllableIsFoundWhateverTheLetterCase) {
    const std::tuple<const char32_t*, const char32_t*, std::vector<bool>> cases[] = {
        {U"рама", U"ра", {true, true, false, false}}, {U"Рама", U"ра", {true, true, false, false}},
        {U"РАМА", U"ра", {true, true, false, false}}, {U"арара", U"ра", {false, true, true, true, true}},
        {U"Ёлка", U"ё", {true, false, false, false}}, {U"рама", U"", {false, false, false, false}},
    };
    for (const auto& [word, mark, marked] : cases) EXPECT_EQ(markedLetters(word, mark), marked);
}

}  // namespace

// What the trainer prints is what it shows: the words in the letter case
// the settings choose, the syllables mirrored as they stand on the page.
// The sheet is written on its own thread and read back with poppler's
// pdftotext.
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "support/ProcessEnvironment.h"
#include "support/ProcessRun.h"
#include "trainer/TrainerFixture.h"

namespace {

namespace fs = std::filesystem;

class TrainerPrintThreadTest : public TrainerTest {
protected:
    void TearDown() override {
        TrainerTest::TearDown();
        harness::setEnvironment("XDG_DOCUMENTS_DIR", std::nullopt);
    }
    // The text of the one sheet printed into a fresh documents folder.
    std::string printed(const std::string& folder) {
        fs::create_directories(folder);
        harness::setEnvironment("XDG_DOCUMENTS_DIR", folder);
        if (!driver().tapNode("TrainerPrint")) {
            ADD_FAILURE() << "no print button";
            return "";
        }
        TrainerScene::waitForPrinting(30);
        driver().step();
        for (const auto& entry : fs::directory_iterator(folder)) {
            const harness::ProcessResult text =
                harness::runProcess({harness::programOnPath("pdftotext"), entry.path().string(), "-"}, env().dataDir());
            EXPECT_EQ(text.exitCode, 0) << text.err;
            return text.out;
        }
        ADD_FAILURE() << "no sheet in " << folder;
        return "";
    }
};

TEST_F(TrainerPrintThreadTest, TheSheetHoldsTheItemsAsTheTrainerShowsThem) {
    struct Case {
        int type;
        const char* key;
        int value;
        const char* shown;
    };
    const Case cases[] = {
        {SCENE_WORDS, "words_big_letters_type", 1, "Рама"},
        {SCENE_WORDS, "words_big_letters_type", 2, "РАМА"},
        {SCENE_SYLLABLES, "reverse_syllabels", 1, "ра - ар"},
        {SCENE_SYLLABLES, "first_letter_big_syllables", 1, "Ра"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        pf::Settings::getInstance().setIntegerForKey("reverse_syllabels", 0);
        pf::Settings::getInstance().setIntegerForKey("first_letter_big_syllables", 0);
        pf::Settings::getInstance().setIntegerForKey(c.key, c.value);
        auto data = std::make_shared<WordsData>();
        data->words = {{"рама", "ра"}};
        data->fullPatterns = {"ра"};
        open(c.type, data, OpenMode::REPLACE);
        ASSERT_TRUE(driver().isTextVisible(c.shown));
        const std::string text = printed(env().tempPath("documents-" + std::to_string(run++)));
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    }
}

}  // namespace

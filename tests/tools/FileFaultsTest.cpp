// The application's files against an unlucky or a hostile user, with the
// real program: a damaged settings file, a save that cannot reach the disk,
// a cache file the user cannot read. Each run is a headless script; the
// checks a script cannot make are made on the files afterwards.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Files.h"
#include "support/HeadlessTest.h"
#include "support/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

class FileFaultsTest : public harness::ProcessTest {
protected:
    // One empty run uses up the first launch (which opens the builder), so
    // the scripts start on the main menu with every setting written.
    void SetUp() override {
        HeadlessTest::SetUp();
        m_data = env().tempPath("app-data/");
        ASSERT_EQ(runScript("wait-idle\n").exitCode, 0);
    }
    harness::ProcessResult runScript(const std::string& text, const harness::ChildLimits& limits = {}) {
        const std::string path = env().tempPath("run.script");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        chmod(path.c_str(), 0644);
        return harness::runProcessLimited({harness::builtProgram("launch/diction"), "--headless", "--data-dir", m_data,
                                           "--frame", "540x960", "--script", path},
                                          env().dataDir(), limits);
    }
    std::string fileText(const std::string& relative) const {
        std::ifstream in(m_data + relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void writeText(const std::string& relative, const std::string& text) const {
        std::ofstream(m_data + relative, std::ios::binary | std::ios::trunc) << text;
    }
    size_t damagedCopies() const {
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(m_data + "config"))
            n += entry.path().filename().string().rfind("settings.json.damaged-", 0) == 0;
        return n;
    }
    std::string m_data;
};

// The settings file as the store wrote it, with one value changed.
std::string withValue(std::string text, const std::string& key, const std::string& value) {
    const size_t at = text.find("\"" + key + "\": ");
    EXPECT_NE(at, std::string::npos) << key;
    const size_t start = at + key.size() + 4, end = text.find_first_of(",\n", start);
    return text.replace(start, end - start, value);
}

// One bad byte or a cut costs only what it touches: the favorites whose
// names are whole come back, an option the user chose stays, and the user
// is told once which settings took their defaults.
TEST_F(FileFaultsTest, ADamagedSettingsFileKeepsWhatIsWholeAndSaysOnceWhatWasReset) {
    struct Case {
        const char* what;
        std::string (*damage)(const std::string& text);
        const char* notice;
    };
    const Case cases[] = {
        {"one byte that is not UTF-8 in the version",
         [](const std::string& text) {
             const size_t at = text.find("\"v", text.find("\"app_version\""));
             return text.substr(0, at + 2) + "\xff" + text.substr(at + 2);
         },
         "Файл настроек был повреждён. Сброшены: записанная версия приложения. Остальные настройки сохранены."},
        {"cut inside the name of a later setting",
         [](const std::string& text) { return text.substr(0, text.find("\"reverse_syl") + 8); },
         "Файл настроек был повреждён. Сброшены: заглавные буквы в словах, озвучивание слов, скорость речи, "
         "обратный слог, звук скороговорок, выделение звука в скороговорках, выравнивание скороговорок, вид "
         "клавиатуры, служебные настройки. Остальные настройки сохранены."},
    };
    const std::string first = fileText("config/settings.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText("data/patterns_h3B/result_р_2", "{}");
        std::string text = withValue(first, "patterns_saved_data", "\"result_2_р_ы result_р_2\"");
        text = withValue(text, "mark_pattern_with_color", "0");
        const std::string damaged = c.damage(text);
        writeText("config/settings.json", damaged);

        // The notice shows over the first screen until a tap or 10 s.
        const harness::ProcessResult run = runScript(std::string("expect \"") + c.notice +
                                                     "\"\n"
                                                     "expect-setting mark_pattern_with_color 0\n"
                                                     "wait-idle\n"
                                                     "tap-node MainMenuFavorites\n"
                                                     "wait-idle\n"
                                                     "expect \"[•]РЫ\"\n"
                                                     "expect \"Р[•]\"\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(damagedCopies(), 1u);
        for (const auto& entry : fs::directory_iterator(m_data + "config"))
            if (entry.path().filename().string().rfind("settings.json.damaged-", 0) == 0) {
                EXPECT_EQ(fileText("config/" + entry.path().filename().string()), damaged);
                fs::remove(entry.path());
            }
        // Told once: the next launch finds a whole file and says nothing.
        const std::string quiet = "expect-count \"" + std::string(c.notice) +
                                  "\" 0\n"
                                  "wait-idle\n"
                                  "expect-setting patterns_saved_data \"result_2_р_ы result_р_2\"\n";
        const harness::ProcessResult again = runScript(quiet);
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(damagedCopies(), 0u);
    }
}

}  // namespace

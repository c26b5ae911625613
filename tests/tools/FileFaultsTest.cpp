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
         "обратный слог, звук скороговорок, выделение звука в скороговорках, выравнивание скороговорок, показ "
         "ударений, вид клавиатуры, служебные настройки. Остальные настройки сохранены."},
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

// Every folder and file of the data folder open to the user nobody (for a
// root test, whose children drop to that user), and the folders above it
// passable; the config folder then read-only when asked.
void openToEveryone(const std::string& dir) {
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0666));
    fs::permissions(dir, fs::perms::all);
    const fs::path root = fs::temp_directory_path();
    for (fs::path up = fs::path(dir).parent_path(); up.string().size() > root.string().size(); up = up.parent_path())
        fs::permissions(up, fs::perms(0755));
}

const char* const kSaveScript =
    "tap-node MainMenuNewPattern\n"
    "wait-idle\n"
    "tap-text \"Р\"\n"
    "wait-idle\n"
    "tap-node ToTrainings\n"
    "wait-idle\n"
    "tap-node SavePattern\n";

// A save that cannot reach the disk is not confirmed: the user reads why,
// the favorites stay as they were (in the store and on disk), the pattern
// stays on screen to be saved again, and once the cause is gone it saves.
TEST_F(FileFaultsTest, ASaveThatCannotReachTheDiskSaysWhyAndChangesNoFavorite) {
    struct Case {
        const char* what;
        harness::ChildLimits limits;
        bool readOnlyConfig;
        const char* message;
    };
    const Case cases[] = {
        // The search's cache file (over a megabyte) cannot be written.
        {"a nearly full disk", {64 * 1024, false}, false, "Не удалось сохранить шаблон: нет места на диске"},
        {"a read-only config folder", {-1, true}, true, "Не удалось сохранить шаблон: нет прав на запись"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(m_data + "data/patterns_h3B/result_р");
        openToEveryone(m_data);
        if (c.readOnlyConfig) fs::permissions(m_data + "config", fs::perms(0555));
        const std::string failing = std::string(kSaveScript) + "expect \"" + c.message +
                                    "\"\n"
                                    "expect-setting patterns_saved_data result_2_р_ы\n"
                                    "wait-idle\n"
                                    "expect \"Найдено всего слогов: 1\"\n"
                                    "tap-node SavePattern\n"
                                    "expect \"" +
                                    c.message +
                                    "\"\n"
                                    "expect-count \"Шаблон добавлен в избранное\" 0\n";
        const harness::ProcessResult refused = runScript(failing, c.limits);
        EXPECT_EQ(refused.exitCode, 0) << refused.err;
        fs::permissions(m_data + "config", fs::perms::all);
        EXPECT_NE(fileText("config/settings.json").find("\"patterns_saved_data\": \"result_2_р_ы\""),
                  std::string::npos);

        const harness::ProcessResult saved =
            runScript(std::string(kSaveScript) +
                      "expect \"Шаблон добавлен в избранное\"\n"
                      "expect-setting patterns_saved_data \"result_2_р_ы result_р\"\n");
        EXPECT_EQ(saved.exitCode, 0) << saved.err;
        EXPECT_TRUE(fs::exists(m_data + "data/patterns_h3B/result_р"));
        // Back to the one prepared favorite for the next case.
        const std::string text = fileText("config/settings.json");
        writeText("config/settings.json", withValue(text, "patterns_saved_data", "\"result_2_р_ы\""));
    }
}

// A deletion that cannot reach the disk is not shown as done: the row and the
// stored list stay, the user reads why, and once the cause is gone the same
// deletion goes through.
TEST_F(FileFaultsTest, ADeletionThatCannotReachTheDiskKeepsTheFavoriteAndSaysWhy) {
    const std::string deletion =
        "tap-node MainMenuFavorites\n"
        "wait-idle\n"
        "tap-node SavedPattern-result_2_р_ы\n"
        "tap-node SavedPattern-result_2_р_ы\n"
        "expect \"Удалить шаблон [•]РЫ?\"\n"
        "tap-node PopUpYes\n";
    openToEveryone(m_data);
    fs::permissions(m_data + "config", fs::perms(0555));
    const harness::ProcessResult refused = runScript(deletion +
                                                         "expect \"Не удалось удалить шаблон: нет прав на запись\"\n"
                                                         "expect \"[•]РЫ\"\n"
                                                         "expect-setting patterns_saved_data result_2_р_ы\n"
                                                         "wait-idle\n"
                                                         "expect-count \"[•]РЫ\" 2\n",
                                                     {-1, true});
    fs::permissions(m_data + "config", fs::perms::all);
    EXPECT_EQ(refused.exitCode, 0) << refused.err;
    EXPECT_NE(fileText("config/settings.json").find("\"patterns_saved_data\": \"result_2_р_ы\""), std::string::npos);

    const harness::ProcessResult removed =
        runScript(deletion +
                  "expect-count \"Не удалось удалить шаблон: нет прав на запись\" 0\n"
                  "expect-not \"[•]РЫ\"\n"
                  "expect-setting patterns_saved_data \"\"\n");
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_NE(fileText("config/settings.json").find("\"patterns_saved_data\": \"\""), std::string::npos);
}

}  // namespace

#include "engine/FavoritesStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "engine/ResultCache.h"
#include "engine/Vocabulary.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace {

const char* const kSettingsKey = "patterns_saved_data";
const char* const kPreparedFavorite = "result_2_р_ы";

// The stored list as it was before a change, put back when the change could
// not be written, so that nothing of it reaches a later flush.
struct StoredText {
    pf::Settings::Kind kind;
    std::string text;

    static StoredText now() {
        pf::Settings& settings = pf::Settings::getInstance();
        return {settings.kindOf(kSettingsKey), settings.getStringForKey(kSettingsKey)};
    }
    void restore() const {
        pf::Settings& settings = pf::Settings::getInstance();
        if (kind == pf::Settings::Kind::TEXT) settings.setStringForKey(kSettingsKey, text);
        else if (kind == pf::Settings::Kind::NONE) settings.deleteValueForKey(kSettingsKey);
    }
};

}  // namespace

void FavoritesStore::initPatternsPathes(bool isFirstLaunch) {
    PrepareVocabulary(isFirstLaunch);
    if (isFirstLaunch) {
        updatePatternsPathes(kPreparedFavorite);
    } else {
        std::istringstream stored(pf::Settings::getInstance().getStringForKey(kSettingsKey));
        std::string token;
        // A token that is not a pattern name has no file path (it could leave
        // the folder) and is skipped like a name whose file is gone.
        while (stored >> token)
            if (const std::string path = PatternFilePath(token);
                !path.empty() && pf::FileUtils::getInstance().isFileExist(path))
                m_list.push_back(token);
    }
    pf::log("load saved patterns complete. Found %lu patterns", static_cast<unsigned long>(m_list.size()));
}

void FavoritesStore::updatePatternsPathes(const std::string& name) {
    if (name.empty() || std::find(m_list.begin(), m_list.end(), name) != m_list.end()) {
        pf::log("pattern %s is saved already", name.c_str());
        return;
    }
    m_list.push_back(name);
    writeParseData();
}

bool FavoritesStore::removePatternFromPathes(const std::string& name, int* error) {
    if (error) *error = 0;
    if (name.empty()) {
        writeParseData();
        return false;
    }
    pf::log("try to remove saved pattern %s", name.c_str());
    auto found = std::find(m_list.begin(), m_list.end(), name);
    if (found == m_list.end()) {
        writeParseData();
        return false;
    }
    const StoredText before = StoredText::now();
    const std::vector<std::string> list = m_list;
    m_list.erase(found);
    int failed = 0;
    if (writeParseData(&failed)) return true;
    // A favorite the user was told is gone would come back at the next
    // launch; it stays until the list can be written.
    m_list = list;
    before.restore();
    pf::log("favorite %s not removed: the settings could not be written (%s)", name.c_str(), std::strerror(failed));
    if (error) *error = failed;
    return false;
}

FavoritesStore::Saved FavoritesStore::saveFavorite(const WordsData& result, bool writeResult) {
    Saved saved;
    const std::string path = PatternFilePath(result.name);
    if (path.empty()) {
        saved.error = EINVAL;
        return saved;
    }
    // The search's own write of this file may still be under way.
    waitForCacheWrite();
    int readable = cacheFileReadError(path);
    if (readable == ENOENT || (writeResult && readable == 0)) {
        // NOTE: written from the result in memory: the search's write may
        // have failed (a full disk) and left no file.
        if (!saveWordsData(result, &saved.error)) return saved;
        readable = 0;
    }
    if (readable != 0) {
        // Not written over: it is the user's file, whatever its mode.
        pf::log("favorite %s not saved: its result file %s cannot be read (%s)", result.name.c_str(), path.c_str(),
                std::strerror(readable));
        saved.error = readable;
        saved.resultUnreadable = true;
        return saved;
    }
    if (std::find(m_list.begin(), m_list.end(), result.name) != m_list.end()) {
        pf::log("pattern %s is saved already", result.name.c_str());
        saved.ok = true;
        return saved;
    }
    const StoredText before = StoredText::now();
    m_list.push_back(result.name);
    if (writeParseData(&saved.error)) {
        saved.ok = true;
        return saved;
    }
    // Nothing of the failed save may reach a later flush.
    m_list.pop_back();
    before.restore();
    pf::log("favorite %s not saved: the settings could not be written (%s)", result.name.c_str(),
            std::strerror(saved.error));
    return saved;
}

bool FavoritesStore::writeParseData(int* error) {
    std::string joined;
    for (size_t i = 0; i < m_list.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += m_list[i];
    }
    pf::log("Data for save Favorites Patterns %s", joined.c_str());
    pf::Settings& settings = pf::Settings::getInstance();
    settings.setStringForKey(kSettingsKey, joined);
    if (settings.flush()) return true;
    if (error) *error = settings.flushError();
    return false;
}

const char* favoriteFailureReason(const FavoritesStore::Saved& failure) {
    switch (failure.error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "нет места на диске";
    case EACCES:
    case EPERM:
    case EROFS: return failure.resultUnreadable ? "нет прав на чтение его файла" : "нет прав на запись";
    default: return "ошибка записи на диск";
    }
}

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

bool FavoritesStore::removePatternFromPathes(const std::string& name) {
    bool removed = false;
    if (!name.empty()) {
        pf::log("try to remove saved pattern %s", name.c_str());
        auto found = std::find(m_list.begin(), m_list.end(), name);
        removed = found != m_list.end();
        if (removed) m_list.erase(found);
    }
    writeParseData();
    return removed;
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
    pf::Settings& settings = pf::Settings::getInstance();
    const pf::Settings::Kind kind = settings.kindOf(kSettingsKey);
    const std::string before = settings.getStringForKey(kSettingsKey);
    m_list.push_back(result.name);
    if (writeParseData(&saved.error)) {
        saved.ok = true;
        return saved;
    }
    // Nothing of the failed save may reach a later flush.
    m_list.pop_back();
    if (kind == pf::Settings::Kind::TEXT) settings.setStringForKey(kSettingsKey, before);
    else if (kind == pf::Settings::Kind::NONE) settings.deleteValueForKey(kSettingsKey);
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

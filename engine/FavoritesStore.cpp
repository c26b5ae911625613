#include "engine/FavoritesStore.h"

#include <algorithm>
#include <sstream>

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

void FavoritesStore::writeParseData() {
    std::string joined;
    for (size_t i = 0; i < m_list.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += m_list[i];
    }
    pf::log("Data for save Favorites Patterns %s", joined.c_str());
    pf::Settings& settings = pf::Settings::getInstance();
    settings.setStringForKey(kSettingsKey, joined);
    settings.flush();
}

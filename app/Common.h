// Common: the application-wide singleton every scene reaches for shared
// state and services: the screen metrics filled at launch, the current and
// previous scene ids, the layout positions, the tiled background, the version
// text, JSON helpers, the named timers, and the bridges to the engine's
// favorites store and letter lookups.
//
// Created on first use and never freed (it outlives every scene and the
// worker threads that read its timers). Main thread only, except the timer
// methods, which any thread may call.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "app/LayoutFile.h"
#include "app/NamedTimers.h"
#include "engine/FavoritesStore.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

class Common {
public:
    static Common* getInstance();
    // Whether getInstance() has created it yet.
    static bool isCreated();

    // --- Screen metrics (zero until the launch fills them) -----------------
    int elementSize = 0;
    int keyboardFontSize = 0;
    float keyboardRowRatio = 0.f;
    int wordFontSize = 0;
    float lineGap = 0.f;
    float textWidth = 0.f;
    int labelFontSize = 0;
    // The smallest font size (design points) whose capitals a user reads in
    // this window (raiseSmallTextToReadable); 0 until the launch sets it.
    float readableFontSize = 0.f;
    float popupFontSize = 0.f;
    int spinnerTitleFontSize = 0;
    int spinnerInfoFontSize = 0;
    int popupMessageFontSize = 0;
    float popupVerticalRatio = 0.f;
    float listItemHeight = 0.f;
    float listLabelFontSize = 0.f;
    float optionFontSize = 0.f;

    // The favorites: pattern names in the order they were added.
    std::vector<std::string> patternsPathes;

    // e_scene_type values; a scene that opens another sets both.
    int previousScene = 0;
    int currentScene = 0;

    // --- Launch ------------------------------------------------------------
    // Reads "app_launches_counter", writes it back plus one, and tells
    // whether it was 0 (the first launch). Construction calls it, and so
    // does a launch in another data directory (startLaunch).
    static bool countLaunch();
    bool isFirstLaunch() const { return m_isFirstLaunch; }
    // Each launch calls it once Common exists. Common outlives a launch (it
    // lives until the process ends), and its launch state (the launch count,
    // the favorites, the working vocabulary, the patterns folder and the
    // twisters' working copy) belongs to the data directory it was made in.
    // A later launch in the same process with another data directory (a test
    // program running several applications) makes that state again there;
    // otherwise it would search a vocabulary that was removed with the old
    // directory. In the same directory it does nothing.
    void startLaunch();

    // --- Launch notices ------------------------------------------------------
    // Messages for the user found while launching (a damaged settings file):
    // the first screen shown takes them, so each is shown once.
    void addLaunchNotice(const std::string& text) { m_launchNotices.push_back(text); }
    std::vector<std::string> takeLaunchNotices() { return std::exchange(m_launchNotices, {}); }

    // --- Layout and screen -------------------------------------------------
    // Reads the layout file (an asset name or a full path) and logs
    // "path to layout: %s". A missing or malformed file leaves every position
    // at the visible origin.
    void loadLayout(const std::string& file = "res/layout");
    // (ox + W * x, oy + H * y) of the named entry.
    pf::Vec2 getLayoutPosition(const std::string& name) const;
    // The tiled background over the visible area; the caller adds it.
    pf::Ptr<pf::Sprite> addBackground() const;
    // The same pattern over any area (the letterbox beside the visible
    // area), its tiles lined up with the visible area's.
    pf::Ptr<pf::Sprite> makeBackground(const pf::Rect& area) const;
    // Scales the sprite so that it covers the visible area.
    void scaleToScreen(const pf::Ptr<pf::Sprite>& sprite) const;
    // Pauses or resumes the node and every descendant.
    void pauseRecursive(pf::Node* node, bool pause) const;
    void quitApplication() const;

    // --- Version -----------------------------------------------------------
    // "v" and the host's version; the host is asked only the first time.
    std::string getVersion();
    void setVersion(const std::string& version);

    // --- JSON --------------------------------------------------------------
    std::string getStringFromJson(const rapidjson::Value& value) const;
    void printJson(const rapidjson::Value& value, const std::string& prefix) const;

    // --- Named timers (any thread) -----------------------------------------
    void initTimerInstance(const std::string& name, bool log, const std::string& label = "");
    float tickTimerInstance(const std::string& name, bool log, const std::string& label = "");
    void resetTimerInstance(const std::string& name, bool log);
    void eraseTimerInstance(const std::string& name, bool log);
    // Pauses nest: every pause needs its own resume (see NamedTimers).
    void pauseTimersInstances(bool pause);
    std::string getTimeString(const std::string& format) const;

    // --- Favorites store and letters (the engine does the work) ------------
    void initPatternsPathes();
    void updatePatternsPathes(const std::string& name);
    // Adds the result's pattern once its cache file and the list are on disk
    // (FavoritesStore::saveFavorite).
    FavoritesStore::Saved saveFavorite(const WordsData& result, bool writeResult);
    bool removePatternFromPathes(const std::string& name, int* error = nullptr);
    void writeParseData();
    int getTwisterTypeForLetter(const std::string& choice) const;
    std::vector<std::string> getPatternsForType(int kind, const std::string& text) const;

    Common(const Common&) = delete;
    Common& operator=(const Common&) = delete;

private:
    Common();
    ~Common() = default;

    // What construction and a launch in another data directory do.
    void setUpLaunch();

    LayoutFile m_layout;
    std::string m_version;
    std::string m_launchDirectory;  // the writable directory of the launch state
    bool m_isFirstLaunch = false;
    NamedTimers m_timers;
    std::vector<std::string> m_launchNotices;
};

// Adds every member of source to target, in order; names and values are
// moved out of source.
void mergeJsons(rapidjson::Value& target, rapidjson::Value& source, rapidjson::Document::AllocatorType& allocator);
// target becomes a deep copy of source, allocated from target's allocator.
void copyJson(rapidjson::Document& target, const rapidjson::Document& source);

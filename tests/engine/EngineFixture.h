// A temporary data directory, fresh engine globals and a recorder of the
// engine's completion events for one test. Workers are driven by draining
// the main-thread queue until their event arrives (with a real-time limit).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/WordsData.h"
#include "platform/Events.h"

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file below the temporary folder (parents created); returns its path.
    std::string writeFile(const std::string& relative, const std::string& text);
    // Writes res/all_words.txt with these words and prepares the vocabulary.
    void useVocabulary(const std::vector<std::string>& words, int timeStamp = 20240101);
    // Both wait for a pending cache write first, as the engine's readers do.
    std::string readFile(const std::string& path) const;
    bool fileExists(const std::string& path) const;

    // Runs the queue until one of the engine's events arrives; returns its
    // name ("" after the time-out).
    std::string waitForEvent(double seconds = 20.0);
    // One search step: names the element, starts the worker, waits.
    std::string searchElement(const std::shared_ptr<WordsData>& request, int kind, const std::string& text);
    std::string applyFiltersAndWait(const std::shared_ptr<WordsData>& request);

    std::string m_dir;  // ends with "/"
    std::vector<std::string> m_events;

private:
    std::vector<pf::Ptr<pf::EventListenerCustom>> m_listeners;
};

// Element kinds in the tests' pattern notation: "V" any vowel, "C" any
// consonant, anything else a letter.
int elementKind(const std::string& element);

// LoaderSpinner: the full-screen overlay shown while a search or filter
// worker runs. It dims the scene, turns two rings, shows the progress and the
// running counts, swallows all input and offers a close button that asks the
// worker to stop. Whoever opened it closes it (close()) once the worker's
// result has been handled.
// For its first moment (0.15 s) it is transparent and still, swallowing input
// all the same, so a search that ends within it draws no frame of it.
//
// Workers report through the static operations from their own threads. Those
// only store the values (the newest win) and keep at most one main-thread task
// pending, so a search of 140,000 lines posts a few tasks per frame, not one
// per line; before the overlay shows itself they post none. Labels and actions are touched on the main thread only.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Events.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Widget.h"
#include "ui/Arrangement.h"

class LoaderSpinner : public pf::Layer, public Rearrangeable {
    PF_NODE_TYPE(LoaderSpinner)
    static pf::Ptr<LoaderSpinner> create();
    ~LoaderSpinner() override;

    // The current overlay, or nothing. Any thread may ask.
    static LoaderSpinner* getIncstance();
    // What the close button and the back key call to stop the running worker;
    // the launch installs the engine's abort (ui/ does not see the engine).
    // Main thread only.
    static void setAbortHook(std::function<void()> hook);

    // --- Worker-side reports (any thread; nothing without a ready overlay) --
    static void setProgress(float percent, unsigned long words, unsigned long syllables, std::string_view text);
    static void setupInfo(int syllables, int words);
    static void setCacheReading();
    static void setFiltresApplying();

    bool isReady() const { return m_ready.load(); }
    bool isAbortRequested() const { return m_abortRequested; }
    // The close button's action.
    void onClosePressed();
    // Hides the overlay now and removes it with the next frame's tasks.
    void close();
    // The window was resized under it (its screen calls this): the shade
    // covers the visible area now, the rings and texts stand at its centre
    // and the close button where the menu button is.
    void rearrange() override;

    pf::Label* getPercentLabel() const { return m_percent.get(); }
    pf::Label* getStatusLabel() const { return m_status.get(); }
    pf::Label* getWordsLabel() const { return m_words.get(); }
    pf::Label* getSyllablesLabel() const { return m_syllables.get(); }
    pf::Button* getCloseButton() const { return m_close.get(); }

protected:
    LoaderSpinner() = default;
    bool init() override;

private:
    bool buildSpinner();
    void buildLabels();
    void startShowing();
    void addListeners();
    enum class Status {
        CACHE_READING,
        FILTERS_APPLYING
    };
    static void reportStatus(Status status);
    static bool acceptsReports();
    // Main thread: applies what the workers stored since the last task.
    static void applyPending();
    void showStatus(const std::string& text);
    void fadeInfoLabels();

    static void requestAbort();

    static std::function<void()> s_abortHook;
    static std::atomic<LoaderSpinner*> s_current;
    // The current overlay once it is ready. Workers test this pointer and
    // never dereference either one: the main thread may free the overlay
    // between their test and their next step.
    static std::atomic<LoaderSpinner*> s_ready;

    std::atomic<bool> m_ready{false};
    bool m_abortRequested = false;
    pf::Ptr<pf::Sprite> m_inner, m_external;
    pf::Ptr<pf::Sprite> m_shade;
    pf::Ptr<pf::Label> m_percent, m_status, m_words, m_syllables;
    pf::Ptr<pf::Button> m_close;
};

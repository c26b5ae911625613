// ProgressScene: what the history says about the user's practice: today's
// time, the days in a row, a bar chart of the last 30 days, the time per
// sound and the last ten trainings, with the export of the whole history as
// CSV. A new user sees what will appear here instead.
//
// Everything is computed from the history's rows in memory
// (History::records()) when the screen opens and again when a row arrives;
// the screen never reads the database itself.
#pragma once

#include "app/Constants.h"
#include "history/ProgressStats.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "ui/Screen.h"

class ProgressScene : public Screen<ProgressScene> {
    PF_NODE_TYPE(ProgressScene)
    // In a wide window the page and its chart are wider (a centred part one
    // and a half heights wide); a window resized across the threshold builds
    // the page again for its new width, at the same scroll offset.
    static constexpr bool kTakesLandscape = true;
    ~ProgressScene() override;
    int sceneType() const override { return SCENE_PROGRESS; }

    void onHelp();
    // Writes the history as CSV to the documents folder; the notice says where.
    void onExport();
    // Builds the content again from the history (or shows the empty state).
    void refresh();

    // --- For tests -----------------------------------------------------------
    const ProgressStats& stats() const { return m_stats; }
    pf::ListView* content() const { return m_content.get(); }

protected:
    ProgressScene() = default;
    bool init() override;
    void onBack() override;
    bool rearrangesLive() const override { return true; }
    void rearrange() override;

private:
    // The buttons, the rules and the page where the arrangement puts them.
    void place();
    // Rows of the content list, top to bottom.
    void addTextRow(const std::string& text, const char* font, float size, const pf::Color3B& colour,
                    const std::string& name = "");
    void addSummary();
    void addChart();
    void addSounds();
    void addLast();
    void addExport();
    void showNotice(const std::string& text);

    ProgressStats m_stats;
    pf::Ptr<pf::ListView> m_content;
    pf::Ptr<pf::Button> m_back, m_help;
    pf::Ptr<pf::DrawNode> m_rules;
    float m_width = 0;    // of the content rows
    float m_text = 0;     // the font size of the rows
    float m_heading = 0;  // of the section headings
};

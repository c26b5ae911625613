// TempoPanel: the twisters' tempo ("Темп"). A round lights the twister's
// words one by one at the set pace (words per minute, 40 to 300, starting at
// 60); between rounds "Быстрее" and "Медленнее" move the pace a step, or it
// rises by itself every three rounds. The best pace of each twister, the
// pace, the rise and the sound are kept in the settings ("tempo_best",
// "tempo_pace", "tempo_auto_rise", "tempo_click", "tempo_voice"). The light
// follows the clock, not the frames.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "audio/Tempo.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "trainer/RecordingControls.h"
#include "ui/ScreenParts.h"

class TempoPanel : public pf::Node {
    PF_NODE_TYPE(TempoPanel)
    // The current twister's text and the scene boxes of its words (in
    // reading order, as audio::tempoWords splits it).
    struct Source {
        std::function<std::string()> twister;
        std::function<std::vector<pf::Rect>()> wordBoxes;
    };
    // The controls sit in a row just below `bandTop` (scene space), spread
    // across the span (the trainer's page region).
    static pf::Ptr<TempoPanel> create(float bandTop, Source source, const VisibleArea& span);

    void startRound();
    void stopRound();
    void faster();
    void slower();
    void toggleAutoRise();
    // What sounds as each word lights: nothing, a short click
    // ("tempo_click") or the model saying the word ("tempo_voice").
    void cycleSound();
    // A new twister: a running round stops.
    void twisterChanged();
    // Places the rows again (a window resized): below `bandTop`, across
    // the span, as create does.
    void place(float bandTop, const VisibleArea& span);
    // The twister's words moved (laid out again): a running round goes on
    // lighting them where they are now.
    void wordsMoved();

    // How far the rows reach down from the top of the band.
    float rowsHeight() const { return m_rowsHeight; }

    // --- For tests and scripts ---------------------------------------------
    const audio::Tempo& tempo() const { return m_tempo; }
    // The word lit now, -1 when none.
    int litWord() const { return m_lit; }
    // The light behind the lit word, in the scene's space; the owner adds
    // it to the scene below the text.
    const pf::Ptr<pf::DrawNode>& light() const { return m_light; }
    const std::string& paceText() const { return m_pace->getString(); }

    void onExit() override;

protected:
    TempoPanel() = default;
    bool init(float bandTop, Source source, const VisibleArea& span);

private:
    float m_spanWidth = 0.f;
    void tick(float dt);
    // The light behind the word m_lit.
    void drawLight();
    void showPace();
    void save();
    bool speakRound();

    Source m_source;
    float m_rowsHeight = 0;
    audio::Tempo m_tempo;
    int m_lit = -1;
    std::vector<pf::Rect> m_boxes;
    pf::Ptr<pf::DrawNode> m_light;
    pf::Ptr<pf::Label> m_pace;
    pf::Ptr<PillButton> m_start, m_faster, m_slower, m_auto, m_sound;
    bool m_clicks = false;
    bool m_voice = false;
    bool m_roundSpoken = false;  // this round's sound plays as one
};

// "60 слов в минуту", with the noun agreeing with the number.
std::string wordsPerMinute(int pace);

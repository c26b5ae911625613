// RecordingPanel: the trainer's recording controls. The record button
// ("RecordButton": a press starts, a second press or Space stops, at most
// 120 s) with its level meter and elapsed time, "Образец" (the model:
// espeak-ng speaking the item at the speech rate), "Моя запись" (the last
// take of the item), the speed of both (1×, 0,75×, 0,5×, the pitch kept),
// the list of the item's last takes with their delete buttons, and the
// comparison of the last take with its model.
//
// The scene tells the panel what is being read (mode and text) whenever
// the item changes; everything that touches the disk goes through the
// recorder's thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "audio/Recorder.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "trainer/RecordingComparison.h"
#include "trainer/RecordingControls.h"

class RecordingPanel : public pf::Node {
    PF_NODE_TYPE(RecordingPanel)
    // `band` is the page band of the trainer (scene space): the comparison
    // and the list of takes cover its lower part.
    static pf::Ptr<RecordingPanel> create(const pf::Rect& band);
    ~RecordingPanel() override;

    // What is read now: "words", "syllables", "twisters" or "liguria", and
    // the text. A new item closes the comparison of the previous one.
    void setItem(const std::string& mode, const std::string& text);
    // Runs before a take starts (the scene may name the item again then:
    // the liguria lines on screen).
    void setBeforeRecording(std::function<void()> hook) { m_beforeRecording = std::move(hook); }
    // The comparison and the list stay below this scene height (the twister
    // above them stays readable); 0 lets them take most of the band.
    void setRoomTop(float y) { m_roomTop = y; }
    // Whether the comparison or the list of takes covers the band now; the
    // hook runs when that changes (the twister then moves out of the way).
    bool panelShown() const;
    // Takes saved on disk since this panel was made (the history's count).
    int savedTakes() const { return m_savedTakes; }
    void setLayoutHook(std::function<void()> hook) { m_layoutHook = std::move(hook); }
    // Places the controls again over VisibleArea::current() and the new
    // band (a window resized); a take runs on, an open comparison or list
    // of takes is made again at the new size.
    void place(const pf::Rect& band);
    // The lower edge of the pills in the top bar when placed over the
    // visible area now (scene space), and the gap between their rows: a page
    // below the bar keeps under the one, by the other where it must move.
    struct PillsFoot {
        float y;
        float gap;
    };
    static PillsFoot pillsFoot();
    // The record button and its level meter stay left of this x (scene
    // space; the bar's print button). Takes effect at the next place().
    void setRightLimit(float x) { m_rightLimit = x; }
    // A take runs, or its comparison or the list of takes is open: the
    // panel is busy with its item.
    bool holdsItem() const;
    void toggleRecording();
    void playTake();
    void playModel();
    void cycleSpeed();
    void toggleTakes();
    void closeComparison();

    // --- For tests and scripts ---------------------------------------------
    RecordButton* recordButton() const { return m_record.get(); }
    RecordingComparison* comparison() const { return m_comparison.get(); }
    const audio::Comparison& lastComparison() const { return m_last; }
    float speed() const;
    const std::string& statusText() const { return m_status->getString(); }

protected:
    RecordingPanel() = default;
    bool init(const pf::Rect& band);
    void onExit() override;

private:
    void tick(float dt);
    void started();
    void stopped();
    void comparisonArrived(const std::string& mode, const std::string& text, audio::Comparison result);
    void showStatus(const std::string& text, float seconds);
    void refreshTakes();
    void showComparison();
    void buildTakeList();
    void play(const std::vector<int16_t>& samples, int rate);
    std::vector<audio::TakeInfo> itemTakes() const;

    std::function<void()> m_beforeRecording;
    std::function<void()> m_layoutHook;
    bool m_wasShown = false;
    void layoutChanged();
    pf::Rect m_band;
    float m_roomTop = 0;
    pf::Size roomForPanels() const;
    float m_fontSize = 0;
    std::string m_mode, m_text;
    int m_savedTakes = 0;
    int m_speedIndex = 0;
    audio::Comparison m_last;
    bool m_hasComparison = false;
    std::vector<int16_t> m_takeSamples;
    int m_takeRate = 0;

    pf::Ptr<RecordButton> m_record;
    pf::Ptr<pf::DrawNode> m_meter;
    pf::Ptr<pf::Label> m_time;
    pf::Ptr<pf::Label> m_status;
    pf::Ptr<PillButton> m_model, m_take, m_speed, m_takes;
    float m_radius = 0;
    float m_rightLimit = 1e9f;
    pf::Ptr<RecordingComparison> m_comparison;
    pf::Ptr<pf::Node> m_takeList;
};

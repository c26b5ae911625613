// SettingsScene: the option rows that matter for the screen that opened it
// (word or syllable training, twisters and liguria, the builder, the main
// menu and the favorites). Rows write the settings store directly; closing
// posts "EVENT_CLOSE_SETTINGS", and the opener pops the settings and reads
// the store again. The named timers are paused while it lives.
#pragma once

#include <memory>

#include "menu/OptionWithRadioButton.h"
#include "platform/ListView.h"
#include "platform/Scene.h"
#include "ui/Screen.h"

// createScene(opener) and create(opener) build it with the rows for
// `opener` (an e_scene_type; any other value shows no rows); getInstance() is
// the live settings scene.
class SettingsScene : public Screen<SettingsScene> {
    PF_NODE_TYPE(SettingsScene)
    ~SettingsScene() override;

    // Posts "EVENT_CLOSE_SETTINGS" the first time; later calls do nothing.
    void closeScene();

    int getOpener() const { return m_opener; }
    pf::ListView* getList() const { return m_list.get(); }
    const OptionWithRadioButton::Group& getRadioGroup() const { return *m_radioGroup; }

protected:
    SettingsScene() = default;
    bool init(int opener);
    void onBack() override { closeScene(); }

private:
    void addBorders();
    void addWordRows();
    void addSyllableRows();
    void addTwisterRows();
    void addLinkRows();
    void addBoundRow(const char* key, const char* text);
    void addRadioRow(const char* key, const std::string& text, int value, bool deselectable);
    void addLinkRow(const char* url, const char* text, const char* event);

    int m_opener = 0;
    // Shared with the radio rows, which keep it alive as long as they live.
    std::shared_ptr<OptionWithRadioButton::Group> m_radioGroup = std::make_shared<OptionWithRadioButton::Group>();
    pf::Ptr<pf::ListView> m_list;
    bool m_closing = false;
    bool m_timersPaused = false;
};

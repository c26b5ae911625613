// SettingsScene: the option rows that matter for the screen that opened it
// (word or syllable training, twisters and liguria, the builder, the main
// menu and the favorites), one section per opening scene type
// (menu/SettingsRows.h). Rows write the settings store directly; closing
// posts "EVENT_CLOSE_SETTINGS", and the opener pops the settings and reads
// the store again. The named timers are paused while it lives.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "menu/OptionWithRadioButton.h"
#include "menu/SettingsRows.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "platform/Scene.h"
#include "ui/Screen.h"

// createScene(opener) and create(opener) build it with the section of
// `opener` (an e_scene_type; a type without a section shows no rows);
// getInstance() is the live settings scene.
class SettingsScene : public Screen<SettingsScene>, private SettingsRows {
    PF_NODE_TYPE(SettingsScene)
    ~SettingsScene() override;
    // In a wide window the rows stand in a centred column of a readable
    // width over the whole window; a window resized across the threshold
    // lays the same rows out again (scroll and focus stay).
    static constexpr bool kTakesLandscape = true;

    // The rows for settings opened by `opener`; a second call for a type
    // replaces the first. The builder, the favorites and the main menu have
    // theirs already; the trainer's modes set theirs at launch.
    static void setSection(int opener, SettingsSection section);

    // Posts "EVENT_CLOSE_SETTINGS" the first time; later calls do nothing.
    void closeScene();

    int getOpener() const { return m_opener; }
    pf::ListView* getList() const { return m_list.get(); }
    // The radio rows of one key (a group of its own: choosing in one group
    // leaves the others as they are); empty for a key without rows.
    const OptionWithRadioButton::Group& getRadioGroup(const std::string& key) const;

protected:
    SettingsScene() = default;
    bool init(int opener);
    void onBack() override { closeScene(); }
    bool rearrangesLive() const override { return true; }
    void rearrange() override;

private:
    // The version, back, rules and list where the arrangement puts them.
    void place();
    void addBoundRow(const char* key, const char* text) override;
    void addRadioRow(const char* key, const std::string& text, int value, bool deselectable) override;
    void addLinkRow(const std::string& url, const char* text, const char* event) override;
    void addActionRow(const char* name, const char* text, std::function<void()> action) override;

    int m_opener = 0;
    // One group per key, shared with its radio rows, which keep it alive as
    // long as they live.
    std::map<std::string, std::shared_ptr<OptionWithRadioButton::Group>> m_radioGroups;
    pf::Ptr<pf::ListView> m_list;
    pf::Ptr<pf::Label> m_version;
    pf::Ptr<pf::Button> m_back;
    pf::Ptr<pf::DrawNode> m_borders;
    bool m_closing = false;
    bool m_timersPaused = false;
};

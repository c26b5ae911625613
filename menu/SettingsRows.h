// The rows a screen offers in the settings, added top to bottom. A section
// is a function that adds them; the settings scene keeps one per opening
// scene type (SettingsScene::setSection). The sections of the screens in
// menu/ and of the builder are the settings scene's own; each training mode
// gives its section from its entry in the trainer's mode table.
#pragma once

#include <functional>
#include <string>

class SettingsRows {
public:
    // A check box row bound to an integer key (1 ticked, 0 not).
    virtual void addBoundRow(const char* key, const char* text) = 0;
    // One choice of the scene's radio group over an integer key; a
    // deselectable row stores 0 when it is tapped while chosen.
    virtual void addRadioRow(const char* key, const std::string& text, int value, bool deselectable) = 0;
    // A row that opens the address in the browser and sends the event.
    virtual void addLinkRow(const std::string& url, const char* text, const char* event) = 0;
    // A row whose text runs the action when tapped (named "Action-<name>").
    virtual void addActionRow(const char* name, const char* text, std::function<void()> action) = 0;

protected:
    ~SettingsRows() = default;
};

using SettingsSection = void (*)(SettingsRows& rows);

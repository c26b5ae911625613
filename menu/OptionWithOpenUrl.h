// OptionWithOpenUrl: a full-width row with an underlined link text; a tap on
// the text sends an analytics event (when named) and hands the address to the
// platform to open. A tap beside the text is not claimed, so the list view
// below can scroll.
#pragma once

#include <functional>
#include <string>

#include "platform/Label.h"
#include "platform/Widget.h"

class OptionWithOpenUrl : public pf::Widget {
    PF_NODE_TYPE(OptionWithOpenUrl)
    static pf::Ptr<OptionWithOpenUrl> create();

    // An empty url makes the text swallow taps and do nothing.
    void setupUrl(const std::string& url, const std::string& text);
    void setupAnalyticsEventName(const std::string& name);
    // Instead of an address: a tap on the text runs the action.
    void setupAction(const std::string& text, std::function<void()> action);
    // The touch listener on the label; create() calls it.
    virtual void setupCallback();

    // Lays the row out across a column of this size, as OptionWithCheckBox.
    void fitColumn(const pf::Size& column);

    const std::string& getUrl() const { return m_url; }
    pf::Label* getLabel() const { return m_label.get(); }

protected:
    OptionWithOpenUrl() = default;
    bool init() override;

private:
    bool onLabelTouched(pf::Touch* touch);

    pf::Ptr<pf::Label> m_label;
    std::string m_analyticsEvent;
    std::string m_url;
    std::function<void()> m_action;
};

// BaseHolder: one key of the builder's keyboards, a tile carrying one
// pattern element (a letter, or the any-vowel or any-consonant wildcard). It
// shows its text in upper case, pops up like a phone key while a finger rests
// on it, and calls the handler it was given (onPressed) when a tap ends
// inside it.
//
// The tile's position is the centre of its resting image; its anchor is the
// middle of its content, so its bounding box is the resting image's.
#pragma once

#include <functional>
#include <string>

#include "engine/Letters.h"
#include "platform/Events.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"

class BaseHolder : public pf::Layer {
    PF_NODE_TYPE(BaseHolder)
    static pf::Ptr<BaseHolder> create(const std::string& text, e_syllable_element_type kind, float width, bool wide);

    // Creates the images on first use; width > 0 scales them so that the
    // resting image is width wide (twice that for a wide tile).
    void setupContainer(float width, bool wide);
    void setupContent(const std::string& text);
    void setupColor(const pf::Color3B& color);
    // Inactive: drawn at half opacity and deaf to touches.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // Not touchable: deaf to touches and presses (and no stop of the
    // keyboard ring) without the inactive look, whatever setActive says;
    // a keyboard shown beside the page in use.
    void setTouchable(bool touchable);
    bool isTouchable() const { return m_touchable; }
    // Turns touches on; a tile without it never reacts.
    void initTouches();
    // The press look (true) or the resting look.
    void holderUnderTouch(bool under);
    // Presses the tile as a completed tap would, when it is shown and active
    // and touches are on (typing on a computer keyboard). True when it
    // called the handler.
    bool press();

    // Called with the tile by every completed tap. NOTE: it may rebuild the
    // keyboard and so free the tile; the tile keeps itself alive meanwhile.
    std::function<void(BaseHolder&)> onPressed;

    e_syllable_element_type getKind() const { return m_kind; }
    const std::string& getContent() const { return m_content; }
    const pf::Color3B& getTileColor() const { return m_color; }
    bool isWide() const { return m_wide; }
    float getTileWidth() const { return m_tileWidth; }
    float getTileScale() const { return m_tileScale; }
    pf::Label* getLabel() const { return m_label.get(); }
    pf::Sprite* getContainer() const { return m_container.get(); }
    pf::Sprite* getRaised() const { return m_raised.get(); }

protected:
    BaseHolder() = default;
    bool init(const std::string& text, e_syllable_element_type kind, float width, bool wide);

private:
    bool onTouchBegan(pf::Touch* touch);
    void onTouchMoved(pf::Touch* touch);
    void onTouchEnded(pf::Touch* touch);
    bool hit(pf::Touch* touch) const;
    void pressed();
    // Where the resting image's centre lies in the tile's own space.
    pf::Vec2 centre() const;
    void placeChildren();

    pf::Ptr<pf::EventListenerTouchOneByOne> m_touchListener;
    bool m_wide = false;
    std::string m_content;
    pf::Ptr<pf::Label> m_label;
    pf::Ptr<pf::Sprite> m_container;
    pf::Ptr<pf::Sprite> m_raised;
    float m_tileWidth = 0.f;
    float m_tileScale = 1.f;
    e_syllable_element_type m_kind = SYLLABLE_ELEMENT_LETTER;
    pf::Color3B m_color{66, 66, 66};
    bool m_active = true;
    bool m_touchable = true;
    bool m_under = false;
};

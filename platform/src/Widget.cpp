// Widget (touch handling), Button and CheckBox.
//
// Sections: Widget claim rules and listener, Widget touch phases, Button,
// CheckBox.
#include "platform/Widget.h"

#include "Canvas.h"
#include "platform/Director.h"
#include "platform/ListView.h"
#include "platform/Sprite.h"

namespace pf {

// --- Widget: claim rules and listener ----------------------------------------

bool Widget::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Widget::enterBookkeeping() { ensureListener(); }

void Widget::setTouchEnabled(bool enabled) {
    assertMainThread("Widget::setTouchEnabled");
    m_touchEnabled = enabled;
    if (enabled) {
        ensureListener();
    } else {
        setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    m_swallow = swallow;
    if (m_listener) m_listener->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    assertMainThread("Widget::setEnabled");
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (!enabled) setHighlighted(false);
    onEnabledChanged(enabled);
}

void Widget::setHighlighted(bool highlighted) {
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    onPressStateChanged(highlighted);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    Vec2 local = getWorldToNodeTransform().apply(worldPoint);
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

void Widget::performClick() {
    if (!m_enabled) return;
    Ptr<Node> keep = self();  // the click handler may remove this widget
    onClicked();
    if (m_onClick) m_onClick(this);
}

// The listener is registered only once touches were turned on, so the many
// passive widgets (rich texts, rows) cost the dispatcher nothing. A clean-up
// unregisters it; entering the tree again registers it anew.
void Widget::ensureListener() {
    if (!m_touchEnabled) return;
    if (m_listener && m_listener->isRegistered()) return;
    if (!m_listener) {
        m_listener = EventListenerTouchOneByOne::create();
        // NOTE: the listener is owned by the dispatcher, which may call it
        // while a callback removes this widget: hold the node weakly here and
        // strongly for the duration of a call.
        WeakPtr<Node> weak = weak_from_this();
        auto widget = [weak]() -> Ptr<Widget> { return std::static_pointer_cast<Widget>(weak.lock()); };
        m_listener->onTouchBegan = [widget](Touch* t, Event* e) {
            auto w = widget();
            return w && w->handleTouchBegan(t, e);
        };
        m_listener->onTouchMoved = [widget](Touch* t, Event* e) {
            if (auto w = widget()) w->handleTouchMoved(t, e);
        };
        m_listener->onTouchEnded = [widget](Touch* t, Event* e) {
            if (auto w = widget()) w->handleTouchEnded(t, e);
        };
        m_listener->onTouchCancelled = [widget](Touch* t, Event* e) {
            if (auto w = widget()) w->handleTouchCancelled(t, e);
        };
    }
    m_listener->setSwallowTouches(m_swallow);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
}

ListView* Widget::enclosingListView() const {
    if (m_isList) return nullptr;
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* list = nodeCast<ListView>(n)) return list;
    }
    return nullptr;
}

bool Widget::canClaimTouchAt(Vec2 worldPoint) const {
    if (!m_touchEnabled || !m_enabled || !isVisibleInTree()) return false;
    // A part of an item scrolled out of its list is not drawn; it must not
    // take touches either.
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* list = nodeCast<ListView>(n); list && !list->hitTest(worldPoint)) return false;
    }
    return true;
}

// --- Widget: touch phases ----------------------------------------------------

bool Widget::handleTouchBegan(Touch* touch, Event* event) {
    if (!canClaimTouchAt(touch->getLocation())) return false;
    Ptr<Node> keep = self();
    m_takenOver = false;
    m_lastTouch = *touch;
    if (!onTouchBegan(touch, event)) return false;
    if (ListView* list = enclosingListView()) list->itemTouchBegan(this, touch->getLocation());
    return true;
}

void Widget::handleTouchMoved(Touch* touch, Event* event) {
    Ptr<Node> keep = self();
    m_lastTouch = *touch;
    // The list sees the move first: it may take the touch over right now.
    if (ListView* list = enclosingListView()) list->itemTouchMoved(this, touch->getLocation());
    if (m_takenOver) return;
    if (!m_touchEnabled || !m_enabled) {
        cancelTouch();
        return;
    }
    onTouchMoved(touch, event);
}

void Widget::handleTouchEnded(Touch* touch, Event* event) {
    Ptr<Node> keep = self();
    m_lastTouch = *touch;
    ListView* list = enclosingListView();
    bool wasTakenOver = m_takenOver;
    m_takenOver = false;
    if (wasTakenOver) {
        if (list) list->itemTouchEnded(this, touch->getLocation());
        return;
    }
    if (!m_touchEnabled || !m_enabled) {
        onTouchCancelled(touch, event);
    } else {
        onTouchEnded(touch, event);
    }
    // The handler above may have moved this widget out of the list.
    if (list && list == enclosingListView()) list->itemTouchEnded(this, touch->getLocation());
}

void Widget::handleTouchCancelled(Touch* touch, Event* event) {
    Ptr<Node> keep = self();
    bool wasTakenOver = m_takenOver;
    m_takenOver = false;
    if (!wasTakenOver) onTouchCancelled(touch, event);
    if (ListView* list = enclosingListView()) list->itemTouchCancelled(this);
}

void Widget::cancelTouch() {
    if (m_takenOver) return;
    m_takenOver = true;
    onTouchCancelled(&m_lastTouch, nullptr);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    Vec2 location = touch->getLocation();
    if (!hitTest(location)) return false;
    m_touchBegan = m_touchEnd = location;
    setHighlighted(true);
    if (m_onTouch) m_onTouch(this, TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    m_touchEnd = touch->getLocation();
    setHighlighted(hitTest(m_touchEnd));
    if (m_onTouch) m_onTouch(this, TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    m_touchEnd = touch->getLocation();
    bool inside = hitTest(m_touchEnd);
    setHighlighted(false);
    if (m_onTouch) m_onTouch(this, TouchEventType::ENDED);
    if (inside) performClick();
}

void Widget::onTouchCancelled(Touch*, Event*) {
    setHighlighted(false);
    if (m_onTouch) m_onTouch(this, TouchEventType::CANCELED);
}

// --- Button ------------------------------------------------------------------

namespace {

Ptr<Sprite> loadImage(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }

// Maps the image's own rectangle onto the widget's content rectangle (they
// differ only when the owner set another content size), optionally scaled
// about the centre.
Transform imageTransform(const Sprite& image, const Size& content, float scale) {
    Size own = image.getContentSize();
    Transform t;
    t.a = own.width > 0 ? content.width / own.width * scale : scale;
    t.d = own.height > 0 ? content.height / own.height * scale : scale;
    t.tx = content.width * (1 - scale) / 2;
    t.ty = content.height * (1 - scale) / 2;
    return t;
}

Color3B modulate(const Color3B& a, const Color3B& b) {
    return Color3B(uint8_t(a.r * b.r / 255), uint8_t(a.g * b.g / 255), uint8_t(a.b * b.b / 255));
}

// The images are drawn as members, not children, so a dump shows one node per
// widget. The sprite takes the colour of the moment (state grey times the
// widget's own colour) just before it is drawn.
void drawImage(Sprite& image, Canvas& canvas, const Transform& toWorld, const Size& content, uint8_t opacity,
               const Color3B& color, float scale = 1.f) {
    image.setColor(color);
    image.draw(canvas, toWorld * imageTransform(image, content, scale), opacity);
}

const Color3B DISABLED_GREY(128, 128, 128);
constexpr float PRESSED_SCALE = 1.1f;

}  // namespace

Ptr<Button> Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return createNode<Button>(normal, pressed, disabled);
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    loadTextures(normal, pressed, disabled);
    return true;
}

// A missing image is logged by Sprite and leaves the button as a touch area of
// its content size; the owner's layout still works.
void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    m_normal = normal;
    m_pressed = pressed;
    m_disabled = disabled;
    m_normalSprite = loadImage(normal);
    m_pressedSprite = loadImage(pressed);
    m_disabledSprite = loadImage(disabled);
    if (m_normalSprite) setContentSize(m_normalSprite->getContentSize());
}

const char* Button::getShownState() const {
    if (!isEnabled()) return "disabled";
    return isHighlighted() ? "pressed" : "normal";
}

void Button::draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity) {
    const Size& content = getContentSize();
    const Color3B& own = getColor();
    if (!isEnabled()) {
        if (m_disabledSprite) {
            drawImage(*m_disabledSprite, canvas, toWorld, content, opacity, own);
        } else if (m_normalSprite) {
            drawImage(*m_normalSprite, canvas, toWorld, content, opacity, modulate(own, DISABLED_GREY));
        }
    } else if (isHighlighted()) {
        if (m_pressedSprite) {
            drawImage(*m_pressedSprite, canvas, toWorld, content, opacity, own);
        } else if (m_normalSprite) {
            drawImage(*m_normalSprite, canvas, toWorld, content, opacity, own, PRESSED_SCALE);
        }
    } else if (m_normalSprite) {
        drawImage(*m_normalSprite, canvas, toWorld, content, opacity, own);
    }
}

// The look is read from the state when drawing; nothing to prepare here.
void Button::onPressStateChanged(bool) {}
void Button::onEnabledChanged(bool) {}

// --- CheckBox ----------------------------------------------------------------

Ptr<CheckBox> CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                               const std::string& cross, const std::string& backgroundDisabled,
                               const std::string& crossDisabled) {
    return createNode<CheckBox>(background, backgroundSelected, cross, backgroundDisabled, crossDisabled);
}

bool CheckBox::init(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                    const std::string& backgroundDisabled, const std::string& crossDisabled) {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    m_background = loadImage(background);
    m_backgroundSelected = loadImage(backgroundSelected);
    m_cross = loadImage(cross);
    m_backgroundDisabled = loadImage(backgroundDisabled);
    m_crossDisabled = loadImage(crossDisabled);
    if (m_background) {
        setContentSize(m_background->getContentSize());
    } else if (m_cross) {
        setContentSize(m_cross->getContentSize());
    }
    return true;
}

void CheckBox::setSelected(bool selected) {
    assertMainThread("CheckBox::setSelected");
    m_selected = selected;
}

// The listener may set the state back (a radio row that cannot be cleared),
// so it runs after the toggle and has the last word.
void CheckBox::onClicked() {
    m_selected = !m_selected;
    if (m_onChange) m_onChange(this, m_selected ? EventType::SELECTED : EventType::UNSELECTED);
}

void CheckBox::onPressStateChanged(bool pressed) { m_pressed = pressed; }

void CheckBox::draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity) {
    const Size& content = getContentSize();
    const Color3B& own = getColor();
    // A missing disabled image falls back to the enabled one, greyed.
    auto drawState = [&](const Ptr<Sprite>& enabledImage, const Ptr<Sprite>& disabledImage) {
        if (isEnabled()) {
            if (enabledImage) drawImage(*enabledImage, canvas, toWorld, content, opacity, own);
        } else if (disabledImage) {
            drawImage(*disabledImage, canvas, toWorld, content, opacity, own);
        } else if (enabledImage) {
            drawImage(*enabledImage, canvas, toWorld, content, opacity, modulate(own, DISABLED_GREY));
        }
    };
    bool pressedLook = isEnabled() && m_pressed && m_backgroundSelected;
    drawState(pressedLook ? m_backgroundSelected : m_background, m_backgroundDisabled);
    if (m_selected) drawState(m_cross, m_crossDisabled);
}

}  // namespace pf

// The builder's two keyboards, the key press that starts a search, the slide
// between the keyboard page and the filter page, and the locking of keys.
#include <algorithm>
#include <array>
#include <limits>

#include "app/Common.h"
#include "app/EventNames.h"
#include "builder/SceneSyllableBuilder.h"
#include "engine/PatternSearch.h"
#include "engine/WordsData.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "ui/ScreenParts.h"

namespace {

constexpr float SLIDE_SECONDS = 0.21f;
// The upright keyboard grows at most this much in a wide window: more would
// only make the keys of a very wide window clumsy, not easier to read.
constexpr float WIDE_KEYBOARD_MAX_SCALE = 1.6f;
constexpr const char* VOWEL_CAPTION = " - Любая гласная буква";
constexpr const char* CONSONANT_CAPTION = " - Любая согласная буква";
constexpr const char* WILDCARD = "[•]";

const std::array<std::array<const char*, 11>, 3> STANDARD_ROWS = {{
    {"й", "ц", "у", "к", "е", "н", "г", "ш", "щ", "з", "х"},
    {"ф", "ы", "в", "а", "п", "р", "о", "л", "д", "ж", "э"},
    {"я", "ч", "с", "м", "и", "т", "ь", "б", "ю", "ъ", "ё"},
}};

const std::array<std::array<const char*, 2>, 5> VOWEL_PAIRS = {{
    {"а", "я"},
    {"о", "ё"},
    {"у", "ю"},
    {"э", "е"},
    {"ы", "и"},
}};

// "" keeps its place in the grid without a key.
const std::array<std::array<const char*, 4>, 7> CONSONANT_GRID = {{
    {"", "б", "п", ""},
    {"л", "д", "т", "ц"},
    {"р", "г", "к", "ч"},
    {"н", "з", "с", "щ"},
    {"м", "ж", "ш", "х"},
    {"й", "в", "ф", ""},
    {"", "ь", "ъ", ""},
}};

}  // namespace

// --- Building ---------------------------------------------------------------------

void SceneSyllableBuilder::buildKeyboard() {
    if (m_keyboardType == 1) {
        initStandartKeyboard();
    } else {
        initProfessionalKeyboard();
    }
    // A keyboard of the other kind needs other room beside the column; at
    // creation the builder places its parts once all are made.
    if (m_saveButton) placeParts();
}

VisibleArea SceneSyllableBuilder::keyboardArea() const {
    if (!m_regions.landscape) return VisibleArea::current();
    const pf::Rect upright = pf::Director::getInstance()->getOpenGLView()->getFittedArea();
    return {upright.origin, upright.size};
}

pf::Rect SceneSyllableBuilder::keyboardBox() const {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    const auto add = [&](const pf::Node& node) {
        const pf::Rect world = node.getWorldBoundingBox();
        for (const pf::Vec2& corner :
             {pf::Vec2(world.getMinX(), world.getMinY()), pf::Vec2(world.getMaxX(), world.getMaxY())}) {
            const pf::Vec2 p = m_keyboard->convertToNodeSpace(corner);
            minX = any ? std::min(minX, p.x) : p.x;
            maxX = any ? std::max(maxX, p.x) : p.x;
            minY = any ? std::min(minY, p.y) : p.y;
            maxY = any ? std::max(maxY, p.y) : p.y;
            any = true;
        }
    };
    for (const auto& child : m_keyboard->getChildren()) {
        add(*child);
        for (const auto& caption : child->getChildren())
            if (caption->getName() == "WildcardCaption") add(*caption);
    }
    return pf::Rect(minX, minY, maxX - minX, maxY - minY);
}

// Upright the keyboard lies on its page where its keys were laid out. In a
// wide window it stays put beside the column (the pages change only there),
// scaled as one to fill the room for it, centred in it.
void SceneSyllableBuilder::placeKeyboard() {
    pf::Node* home = m_regions.landscape ? static_cast<pf::Node*>(this) : m_keyboardPage.get();
    if (m_keyboard->getParent() != home) {
        pf::Ptr<pf::Node> keep = m_keyboard;
        keep->removeFromParentAndCleanup(false);
        // Behind whatever the page or the builder shows over it.
        home->addChild(keep, -1);
    }
    m_keyboard->setScale(1);
    m_keyboard->setPosition(0, 0);
    restoreWildcards();
    if (!m_regions.landscape) return;
    const pf::Rect box = keyboardBox();
    const VisibleArea& room = m_regions.keys;
    if (box.size.width <= 0 || box.size.height <= 0) return;
    const float scale =
        std::min({room.width() / box.size.width, room.height() / box.size.height, WIDE_KEYBOARD_MAX_SCALE});
    m_keyboard->setScale(scale);
    const pf::Vec2 boxCentre(box.getMidX(), box.getMidY());
    m_keyboard->setPosition(convertToNodeSpace(room.centre()) - boxCentre * scale);
}

// The wildcard tiles, and the captions that stand beside them rather than
// on them, in the keyboard's space.
std::vector<pf::Node*> SceneSyllableBuilder::wildcardNodes() const {
    std::vector<pf::Node*> nodes;
    for (const auto& key : m_keys) {
        if (key->getKind() == SYLLABLE_ELEMENT_LETTER) continue;
        nodes.push_back(key.get());
        for (const auto& child : key->getChildren())
            if (child->getName() == "WildcardCaption") nodes.push_back(child.get());
    }
    for (const auto& caption : m_wildcardCaptions) nodes.push_back(caption.get());
    return nodes;
}

// Back where the keyboard's layout put them, the captions whole: a window
// of another size may have lowered the tiles or shrunk the captions.
void SceneSyllableBuilder::restoreWildcards() {
    for (const auto& [node, home] : m_wildcardHomes) node->setPosition(home);
    for (pf::Node* node : wildcardNodes())
        if (node->getName() == "WildcardCaption") node->setScale(1);
}

void SceneSyllableBuilder::lowerWildcards(float by) {
    for (const auto& [node, home] : m_wildcardHomes) node->setPosition(home.x, home.y - by);
}

namespace {

// A node's box in the space of another node (the page a button lies on).
pf::Rect boxIn(const pf::Node& space, const pf::Node& node) {
    const pf::Rect world = node.getWorldBoundingBox();
    const pf::Vec2 low = space.convertToNodeSpace(pf::Vec2(world.getMinX(), world.getMinY()));
    const pf::Vec2 high = space.convertToNodeSpace(pf::Vec2(world.getMaxX(), world.getMaxY()));
    return pf::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

}  // namespace

// NOTE: the button stands under the slot where the save button stands on
// the other page. Upright, the readable size makes the captions and the
// button larger against the keys the smaller the window, and the consonant
// caption's row runs into the button from about 3:4 down. The button then
// takes the first of these places that keeps every caption whole:
// - right of the captions, in their row (a 3:4 tablet);
// - still under the slot and centred, raised into the band between the slot
//   and the caption row (a narrow window, 372x662);
// - there just under the slot, with the wildcard tiles and their captions
//   lowered into the room above the letters below them (the smallest window).
// Where none does (never at 360x480 or more), the tiles are as low as they
// may go, the button is beside the captions and they shrink alike to end
// before it.
void SceneSyllableBuilder::placeToTrainingsButton() {
    if (!m_toTrainingsButton || !m_saveButton) return;
    m_toTrainingsButton->setPosition(m_saveButton->getPosition());
    fitWildcardCaptions();
    pf::Node& page = *m_keyboardPage;
    const VisibleArea& area = m_regions.column;
    const float gap = 0.01f * area.width();
    // Measured in the page's own space, which is the builder's once the page
    // rests on screen: it may lie aside now (the filter page shown when the
    // window was resized).
    const float right = area.right();
    const auto captionsInTheWay = [&] {
        const pf::Rect button = m_toTrainingsButton->getBoundingBox();
        std::vector<pf::Node*> found;
        for (pf::Node* node : wildcardNodes())
            if (node->getName() == "WildcardCaption" && boxIn(page, *node).intersectsRect(button))
                found.push_back(node);
        return found;
    };
    std::vector<pf::Node*> inTheWay = captionsInTheWay();
    if (inTheWay.empty()) return;

    // Beside the captions, when the column has the room.
    const float half = 0.5f * m_toTrainingsButton->getBoundingBox().size.width;
    float captionsRight = 0;
    for (pf::Node* caption : inTheWay) captionsRight = std::max(captionsRight, boxIn(page, *caption).getMaxX());
    const float besideX = captionsRight + gap + half;
    if (besideX <= right - gap - half) {
        m_toTrainingsButton->setPositionX(besideX);
        return;
    }

    // Under the slot: the caption row's top, of whatever wildcard node lies
    // across the button's width.
    const pf::Rect button = m_toTrainingsButton->getBoundingBox();
    const auto rowTop = [&] {
        float top = -std::numeric_limits<float>::infinity();
        for (pf::Node* node : wildcardNodes()) {
            const pf::Rect box = boxIn(page, *node);
            if (box.getMaxX() > button.getMinX() && box.getMinX() < button.getMaxX())
                top = std::max(top, box.getMaxY());
        }
        return top;
    };
    const float slotBottom = boxIn(page, *m_slot).getMinY();
    const float height = button.size.height;
    const float top = rowTop();
    if (top + gap + height + gap <= slotBottom) {
        m_toTrainingsButton->setPositionY(0.5f * (top + slotBottom) + m_toTrainingsButton->getPositionY() -
                                          button.getMidY());
        return;
    }
    // The tiles may go down as far as a gap above the top of the letter
    // keys under them.
    float room = std::numeric_limits<float>::infinity();
    for (const auto& [node, home] : m_wildcardHomes) {
        if (node->getName() == "WildcardCaption") continue;
        const pf::Rect tile = boxIn(page, *node);
        for (const auto& key : m_keys) {
            if (key->getKind() != SYLLABLE_ELEMENT_LETTER) continue;
            const pf::Rect letter = boxIn(page, *key);
            if (letter.getMaxX() > tile.getMinX() && letter.getMinX() < tile.getMaxX() &&
                letter.getMaxY() <= tile.getMinY())
                room = std::min(room, tile.getMinY() - letter.getMaxY() - gap);
        }
    }
    const float needed = top + gap - (slotBottom - gap - height);
    const float scale = m_keyboard->getScaleY() > 0 ? m_keyboard->getScaleY() : 1.f;
    lowerWildcards(std::max(0.f, std::min(needed, room)) / scale);
    m_toTrainingsButton->setPositionY(slotBottom - gap - 0.5f * height + m_toTrainingsButton->getPositionY() -
                                      button.getMidY());
    fitWildcardCaptions();
    inTheWay = captionsInTheWay();
    if (inTheWay.empty()) return;

    // The last resort.
    m_toTrainingsButton->setPositionX(right - gap - half);
    const float end = m_toTrainingsButton->getBoundingBox().getMinX() - gap;
    float shrink = 1.f;
    for (pf::Node* caption : inTheWay) {
        const pf::Rect box = boxIn(page, *caption);
        if (box.getMaxX() > end && box.size.width > 0)
            shrink = std::min(shrink, std::max(0.f, end - box.getMinX()) / box.size.width);
    }
    for (pf::Node* node : wildcardNodes())
        if (node->getName() == "WildcardCaption") node->setScale(node->getScaleY() * shrink);
}

// In a low upright window the captions run on beside their tiles into the
// letters' grid (the vowel caption reached over Б at 9:16); both shrink
// alike, so that the longer one ends a gap before the first key to its right.
void SceneSyllableBuilder::fitWildcardCaptions() {
    std::vector<pf::Node*> captions;
    for (pf::Node* node : wildcardNodes())
        if (node->getName() == "WildcardCaption") captions.push_back(node);
    for (pf::Node* caption : captions) caption->setScale(1);
    const float gap = 0.01f * m_regions.column.width();
    float shrink = 1.f;
    for (pf::Node* caption : captions) {
        const pf::Rect box = caption->getWorldBoundingBox();
        float right = box.getMaxX();
        for (const auto& key : m_keys) {
            if (key->getKind() != SYLLABLE_ELEMENT_LETTER || !key->isVisible()) continue;
            const pf::Rect other = key->getWorldBoundingBox();
            const bool level = other.getMinY() < box.getMaxY() && other.getMaxY() > box.getMinY();
            if (level && other.getMinX() > box.getMinX()) right = std::min(right, other.getMinX() - gap);
        }
        if (box.size.width > 0 && right < box.getMaxX())
            shrink = std::min(shrink, std::max(0.f, right - box.getMinX()) / box.size.width);
    }
    if (shrink < 1.f)
        for (pf::Node* caption : captions) caption->setScale(shrink);
}

// Every rebuild starts from an empty keyboard and an empty pattern.
void SceneSyllableBuilder::startKeyboard() {
    m_keyboard->removeAllChildrenWithCleanup(true);
    m_keys.clear();
    m_wildcardCaptions.clear();
    m_wildcardHomes.clear();
    m_slot->clearHolder();
}

// The size of a normal tile of this width; measured only, never shown.
pf::Size SceneSyllableBuilder::probeSize(float width) const {
    auto probe = BaseHolder::create("щ", SYLLABLE_ELEMENT_LETTER, width, false);
    return probe ? probe->getContentSize() : pf::Size(width, width);
}

pf::Ptr<BaseHolder> SceneSyllableBuilder::addKey(const std::string& text, e_syllable_element_type kind, float width,
                                                 bool wide, const pf::Vec2& position, const pf::Color3B& color) {
    auto key = BaseHolder::create(text, kind, width, wide);
    if (!key) return nullptr;
    key->setPosition(position);
    key->setupColor(color);
    key->initTouches();
    // The tile is our descendant; a raw this cannot outlive it.
    key->onPressed = [this](BaseHolder& tile) { onKeyPressed(tile); };
    m_keys.push_back(key);
    return key;
}

// A wide wildcard tile stretched over two columns and the gap between them.
pf::Ptr<BaseHolder> SceneSyllableBuilder::addWildcard(e_syllable_element_type kind, float width,
                                                      const pf::Vec2& position, float gap) {
    const pf::Color3B color = kind == SYLLABLE_ELEMENT_VOWEL ? COLOR_RED : COLOR_BLUE;
    auto key = addKey(WILDCARD, kind, width, true, position, color);
    if (!key) return nullptr;
    const float own = key->getContentSize().width;
    key->setScaleX((gap + own) / own);
    m_wildcardHomes.emplace_back(key, position);
    return key;
}

// onKey: the caption is the tile's child (it dims and hides with it);
// otherwise it sits beside the tile in the keyboard. Both are as large as the
// counts: a smaller, fainter caption in the light font could not be read on a
// small screen or in a low window.
void SceneSyllableBuilder::addWildcardCaption(BaseHolder& key, const char* text, bool onKey) {
    const float fontSize = static_cast<float>(Common::getInstance()->keyboardFontSize);
    auto caption = makeLabel(text, FONT_LIGHT, fontSize);
    if (!caption) return;
    caption->setName("WildcardCaption");
    caption->setAlignment(pf::TextHAlignment::LEFT, pf::TextVAlignment::CENTER);
    caption->setAnchorPoint(pf::Vec2(0, 0.5f));
    const pf::Size size = key.getContentSize();
    if (onKey) {
        // The tile's own space has its origin at the bottom left.
        caption->setPosition(size.width, size.height / 2);
        key.addChild(caption);
    } else {
        caption->setPosition(key.getPositionX() + 0.5f * size.width, key.getPositionY());
        m_keyboard->addChild(caption);
        m_wildcardCaptions.push_back(caption);
        m_wildcardHomes.emplace_back(caption, caption->getPosition());
    }
}

void SceneSyllableBuilder::initStandartKeyboard() {
    startKeyboard();
    const VisibleArea area = keyboardArea();
    const float g = 0.01f * area.width();
    const float w = (area.width() - 2 * g) / 11 - g;
    const pf::Size probe = probeSize(w);
    const float x0 = area.origin.x + g + 0.5f * g + 0.5f * w;
    const float y0 = Common::getInstance()->keyboardRowRatio * area.height() + area.origin.y;

    auto vowel =
        addWildcard(SYLLABLE_ELEMENT_VOWEL, w, pf::Vec2(x0 + g + 0.5f * probe.height, y0 + g + 1.5f * probe.height), g);
    if (!vowel) return;
    const float consonantY = vowel->getPositionY() + g + vowel->getContentSize().height * vowel->getScaleY();
    auto consonant = addWildcard(SYLLABLE_ELEMENT_CONSONANT, w, pf::Vec2(vowel->getPositionX(), consonantY), g);
    if (!consonant) return;
    m_keyboard->addChild(consonant);
    m_keyboard->addChild(vowel);
    addWildcardCaption(*vowel, VOWEL_CAPTION, false);
    addWildcardCaption(*consonant, CONSONANT_CAPTION, false);

    pf::Vec2 at(x0, y0);
    for (const auto& row : STANDARD_ROWS) {
        for (const char* letter : row) {
            if (auto key = addKey(letter, SYLLABLE_ELEMENT_LETTER, w, false, at, COLOR_GREY)) m_keyboard->addChild(key);
            at.x += g + w;
        }
        at = pf::Vec2(x0, at.y - (g + probe.height));
    }
}

void SceneSyllableBuilder::initProfessionalKeyboard() {
    startKeyboard();
    const VisibleArea area = keyboardArea();
    const float g = 0.01f * area.width();
    // NOTE: keys sized by the width alone run off the bottom of a screen
    // wider than 9:16 (a 3:4 tablet loses the last grid row); there they
    // get as wide as still lets that row fit, half a gap above the edge.
    const pf::Size image = probeSize(0);
    const float aspect = image.width > 0 ? image.height / image.width : 1.f;
    const float fitting = (0.42f * area.height() - 5.5f * g) / (5.5f * aspect);
    const float w = std::min((area.width() - 2 * g) / 10 - g, fitting);
    const float step = 2 * g + w;
    const pf::Size probe = probeSize(w);
    const float x0 = area.origin.x + 2 * g + 0.5f * w;
    const float y0 = 0.42f * area.height() + area.origin.y;

    pf::Vec2 at(x0, y0);
    for (const auto& pair : VOWEL_PAIRS) {
        for (const char* letter : pair) {
            if (auto key = addKey(letter, SYLLABLE_ELEMENT_LETTER, w, false, at, COLOR_RED)) m_keyboard->addChild(key);
            at.x += step;
        }
        at = pf::Vec2(x0, at.y - (g + probe.height));
    }

    // Right-aligned, one row above the first vowel row; cells are taken
    // rightmost first, so the grid reads left to right in table order.
    const float right = area.width() - 0.5f * w - 2 * g + area.origin.x;
    at = pf::Vec2(right, y0 + probe.height + g);
    for (const auto& row : CONSONANT_GRID) {
        for (auto cell = row.rbegin(); cell != row.rend(); ++cell) {
            if (**cell != '\0') {
                if (auto key = addKey(*cell, SYLLABLE_ELEMENT_LETTER, w, false, at, COLOR_BLUE))
                    m_keyboard->addChild(key);
            }
            at.x -= step;
        }
        at = pf::Vec2(right, at.y - (g + probe.height));
    }

    auto vowel = addWildcard(SYLLABLE_ELEMENT_VOWEL, w,
                             pf::Vec2(x0 + 1.5f * g + 0.5f * probe.height, y0 + g + 1.5f * probe.height), g);
    if (!vowel) return;
    addWildcardCaption(*vowel, VOWEL_CAPTION, true);
    const float consonantY = vowel->getPositionY() + g + vowel->getContentSize().height * vowel->getScaleY();
    auto consonant = addWildcard(SYLLABLE_ELEMENT_CONSONANT, w, pf::Vec2(vowel->getPositionX(), consonantY), g);
    if (!consonant) return;
    addWildcardCaption(*consonant, CONSONANT_CAPTION, true);
    m_keyboard->addChild(consonant);
    m_keyboard->addChild(vowel);
}

// --- Key press ----------------------------------------------------------------------

// The one handler of a press: the request is prepared, the overlay opened and
// the worker started; only a press whose worker started joins the slot.
void SceneSyllableBuilder::onKeyPressed(BaseHolder& key) {
    const PressAction action = m_session.press(key.getKind(), key.getContent());
    if (action == PressAction::IGNORED) return;
    pf::log("start serach for %s", key.getContent().c_str());
    // Before the worker starts: it reports to this timer and this overlay.
    Common::getInstance()->initTimerInstance(SEARCH_TIMER, true, "");
    openOverlay();
    if (action == PressAction::EXCLUDE_SOUND) {
        m_slot->putContent(key.getKind(), key.getContent(), key.getTileColor());
        callProceedFileters();
        return;
    }
    if (!GetWordsListAsync(m_session.request())) {
        // Another worker still runs (one another scene started).
        pf::log("search for %s not started: a worker runs", m_session.request()->nextName.c_str());
        closeOverlay();
        return;
    }
    m_session.searchStarted();
    m_slot->putContent(key.getKind(), key.getContent(), key.getTileColor());
}

// --- Slide between the pages ----------------------------------------------------------

void SceneSyllableBuilder::moveKeyboardLeftRight(bool toFilters) {
    // NOTE: a second slide started while one runs would leave the pages
    // sliding for good; it is ignored, and the pages move to fixed places,
    // not by deltas.
    if (!m_session.startSlide()) return;
    setSlideBlocked(true);
    const float width = VisibleArea::current().width();
    if (toFilters) {
        // A pattern of wildcards alone cannot be placed in a word or repeated.
        blockPositionOptions(m_slot->isOnlyAnySymbol());
    }
    if (m_regions.landscape) {
        crossFadePages(toFilters);
        return;
    }
    const float keyboardX = toFilters ? -width : 0.f;
    const float filtersX = toFilters ? 0.f : width;
    m_keyboardPage->stopAllActions();
    m_filtersPage->stopAllActions();
    std::weak_ptr<SceneSyllableBuilder> weak = weakSelf(this);
    m_keyboardPage->runAction(
        pf::Sequence::create(pf::MoveTo::create(SLIDE_SECONDS, pf::Vec2(keyboardX, 0)), pf::CallFunc::create([weak] {
                                 if (auto self = weak.lock()) self->transitionCompleted();
                             })));
    m_filtersPage->runAction(pf::MoveTo::create(SLIDE_SECONDS, pf::Vec2(filtersX, 0)));
}

// In the column of a wide window the page shown fades out as the other fades
// in, and the keyboard beside them dims or lights up.
void SceneSyllableBuilder::crossFadePages(bool toFilters) {
    pf::Node* incoming = toFilters ? m_filtersPage.get() : m_keyboardPage.get();
    pf::Node* outgoing = toFilters ? m_keyboardPage.get() : m_filtersPage.get();
    for (pf::Node* node : {incoming, outgoing, m_keyboard.get()}) node->stopAllActions();
    incoming->setVisible(true);
    std::weak_ptr<SceneSyllableBuilder> weak = weakSelf(this);
    outgoing->runAction(pf::Sequence::create(pf::FadeTo::create(SLIDE_SECONDS, 0), pf::CallFunc::create([weak] {
                                                 if (auto self = weak.lock()) self->transitionCompleted();
                                             })));
    incoming->runAction(pf::FadeTo::create(SLIDE_SECONDS, 255));
    m_keyboard->runAction(pf::FadeTo::create(SLIDE_SECONDS, toFilters ? DIMMED_KEYBOARD : 255));
}

void SceneSyllableBuilder::transitionCompleted() {
    setSlideBlocked(false);
    endNavigation();
    const bool choosing = m_session.exclusion() == ExclusionState::CHOOSING;
    const BuilderPage arrived = m_session.slideEnded();
    if (m_regions.landscape) placePages();
    if (arrived == BuilderPage::KEYBOARD) {
        changeButtonState(false);
        if (choosing && m_excludeSoundOption) m_excludeSoundOption->blockClics(false);
    } else {
        // An empty list must be neither trained nor saved.
        changeButtonState(hasWordsToTrain());
        // Back without choosing a sound: the choice is off, the other filters stay.
        if (choosing) endExclusion();
    }
}

// --- Buttons and locks -----------------------------------------------------------------

void SceneSyllableBuilder::changeButtonState(bool enabled) {
    for (pf::Button* button : {m_trainWordsButton.get(), m_trainSyllablesButton.get(), m_saveButton.get()}) {
        if (button) button->setEnabled(enabled);
    }
}

void SceneSyllableBuilder::lockKeyboard(bool lock) {
    for (const auto& key : m_keys) key->setActive(!lock);
}

void SceneSyllableBuilder::lockMultiKeys(bool lock) {
    for (const auto& key : m_keys) {
        if (key->getKind() != SYLLABLE_ELEMENT_LETTER) key->setVisible(!lock);
    }
    for (const auto& caption : m_wildcardCaptions) caption->setVisible(!lock);
}

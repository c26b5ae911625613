// The driver: simulated time, synthetic input, node lookup, texts, dumps and
// screenshots against the running scene.
//
// Sections: clock and frames, idle, input, lookup, texts, dump, screenshot.
#include "platform/Driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <thread>

#include "DriverProbe.h"
#include "InputProbe.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Events.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "platform/Log.h"
#include "platform/RichText.h"
#include "platform/Scheduler.h"
#include "platform/TextWrap.h"
#include "platform/Widget.h"

namespace pf {

namespace {

Director* director() { return Director::getInstance(); }

int64_t frameMicros() {
    const double interval = director()->getAnimationInterval();
    return std::max<int64_t>(1, std::llround(interval * 1e6));
}

// The text a node shows, for texts and dumps; nothing for other nodes.
bool nodeText(Node* node, std::string& text) {
    if (auto* label = nodeCast<Label>(node)) {
        text = label->getString();
        return true;
    }
    if (auto* rich = nodeCast<RichText>(node)) {
        text = rich->getText();
        return true;
    }
    return false;
}

// Pre-order walk in drawing order among siblings; stops when visit returns true.
template <class Visit>
bool walk(Node* node, bool visibleOnly, int depth, Visit&& visit) {
    if (visibleOnly && !node->isVisible()) return false;
    if (visit(node, depth)) return true;
    for (Node* child : node->sortedChildren()) {
        if (walk(child, visibleOnly, depth + 1, visit)) return true;
    }
    return false;
}

Rect intersect(const Rect& a, const Rect& b) {
    const float minX = std::max(a.getMinX(), b.getMinX());
    const float minY = std::max(a.getMinY(), b.getMinY());
    const float maxX = std::min(a.getMaxX(), b.getMaxX());
    const float maxY = std::min(a.getMaxY(), b.getMaxY());
    if (maxX <= minX || maxY <= minY) return Rect(minX, minY, 0, 0);
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// The part of the scene a user can see: the visible design area, or
// everything when no view is set (logic-only tests).
Rect screenRect() {
    if (!director()->getOpenGLView()) {
        const float big = std::numeric_limits<float>::max() / 4;
        return Rect(-big, -big, 2 * big, 2 * big);
    }
    const Vec2 origin = director()->getVisibleOrigin();
    const Size size = director()->getVisibleSize();
    return Rect(origin, size);
}

// Collects texts in true drawing order (children below z 0, the node, the
// rest). A text counts as shown when its node is visible with its ancestors,
// not fully transparent, and overlaps the screen and every list view it sits
// in (list views clip their items).
void collectTexts(Node* node, const Rect& clip, std::vector<std::string>& out) {
    if (!node->isVisible()) return;
    Rect childClip = clip;
    if (nodeCast<ListView>(node)) childClip = intersect(clip, node->getWorldBoundingBox());
    const std::vector<Node*> children = node->sortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectTexts(children[i], childClip, out);
    std::string text;
    if (nodeText(node, text) && !text.empty() && node->getDisplayedOpacity() > 0 &&
        overlaps(node->getWorldBoundingBox(), clip)) {
        out.push_back(text);
    }
    for (; i < children.size(); ++i) collectTexts(children[i], childClip, out);
}

// A node with a text, in drawing order, with the clip of the list views it
// sits in; shown as collectTexts counts it.
struct TextNode {
    Node* node;
    Rect clip;
    bool hidden;  // itself or an ancestor invisible
};

void collectTextNodes(Node* node, const Rect& clip, bool hidden, std::vector<TextNode>& out) {
    hidden = hidden || !node->isVisible();
    Rect childClip = clip;
    if (nodeCast<ListView>(node)) childClip = intersect(clip, node->getWorldBoundingBox());
    const std::vector<Node*> children = node->sortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectTextNodes(children[i], childClip, hidden, out);
    std::string text;
    if (nodeText(node, text) && !text.empty()) out.push_back({node, clip, hidden});
    for (; i < children.size(); ++i) collectTextNodes(children[i], childClip, hidden, out);
}

// Why a node cannot be seen (and so not tapped) at its place; nothing when it can.
std::optional<std::string> unseenReason(Node* node, const Rect& clip, bool hidden) {
    if (hidden) return std::string("is hidden");
    if (node->getDisplayedOpacity() == 0) return std::string("is fully transparent");
    const Rect box = node->getWorldBoundingBox();
    if (!overlaps(box, screenRect())) return std::string("is off screen");
    if (!overlaps(box, clip)) return std::string("is clipped out of its list");
    return std::nullopt;
}

Rect clipOf(Node* node) {
    Rect clip = screenRect();
    for (Node* n = node->getParent(); n; n = n->getParent())
        if (nodeCast<ListView>(n)) clip = intersect(clip, n->getWorldBoundingBox());
    return clip;
}

std::string formatNumber(float value) {
    char buffer[32];
    if (std::fabs(value - std::round(value)) < 0.05f) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value == 0.f ? 0.f : value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
    }
    return buffer;
}

std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (char c : text) {
        if (c == '\n') {
            result += "\\n";
        } else {
            if (c == '"' || c == '\\') result += '\\';
            result += c;
        }
    }
    return result + "\"";
}

std::string colourText(const Color3B& colour) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return buffer;
}

// Check box selection, label colour, rich text runs.
void dumpState(Node* node, std::ostringstream& line) {
    if (auto* box = nodeCast<CheckBox>(node)) line << (box->isSelected() ? " selected" : " unselected");
    if (auto* label = nodeCast<Label>(node)) {
        const Color4B colour = label->getTextColor();
        line << " colour=" << colourText(Color3B{colour.r, colour.g, colour.b});
        if (label->isStruckThrough()) line << " struck";
    }
    if (auto* rich = nodeCast<RichText>(node)) {
        line << " runs=[";
        bool first = true;
        for (const auto& element : rich->getElements()) {
            line << (first ? "" : ", ") << colourText(element->color) << ' ' << quoted(element->text);
            if (element->flags & RichElementText::STRIKETHROUGH) line << " struck";
            first = false;
        }
        line << ']';
    }
}

std::string dumpLine(Node* node, int depth) {
    std::ostringstream line;
    line << std::string(static_cast<size_t>(depth) * 2, ' ') << node->typeName() << ' ' << quoted(node->getName());
    std::string text;
    if (nodeText(node, text)) line << " text=" << quoted(text);
    const Vec2 position = node->getPosition();
    const Size size = node->getContentSize();
    line << " pos=(" << formatNumber(position.x) << ',' << formatNumber(position.y) << ')' << " size=("
         << formatNumber(size.width) << 'x' << formatNumber(size.height) << ')'
         << " opacity=" << static_cast<int>(node->getOpacity());
    if (auto* widget = nodeCast<Widget>(node)) line << (widget->isEnabled() ? " enabled" : " disabled");
    dumpState(node, line);
    // Where a tap on the node lands, in frame pixels: what a tool driving a
    // real window of the same frame clicks.
    const View* view = Director::getInstance()->getOpenGLView();
    if (view && size.width > 0 && size.height > 0) {
        const Rect box = node->getWorldBoundingBox();
        const Vec2 at = view->designToFrame(Vec2(box.getMidX(), box.getMidY()));
        line << " at=(" << std::lround(at.x) << ',' << std::lround(at.y) << ')';
    }
    return line.str();
}

// A wanted text without marks also finds a shown text that carries them
// ("Авторынок" finds "Авторы́нок"): scripts name the words, the dump shows
// their stresses.
bool textShows(const std::string& shownText, const std::string& wanted) {
    const bool plainWanted = TextWrap::withoutMarks(wanted) == wanted;
    const std::string shown = plainWanted ? TextWrap::withoutMarks(shownText) : shownText;
    if (shown == wanted) return true;
    size_t start = 0;
    while (start <= shown.size()) {
        const size_t end = std::min(shown.find('\n', start), shown.size());
        if (shown.compare(start, end - start, wanted) == 0 && end - start == wanted.size()) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string describeBusy() {
    std::vector<std::string> reasons;
    if (Application::getInstance().isBusy()) reasons.push_back("a worker is busy");
    Scheduler* scheduler = director()->getScheduler();
    if (const size_t queued = scheduler->pendingFunctions()) {
        reasons.push_back(std::to_string(queued) + " queued main-thread function(s)");
    }
    if (const size_t actions = scheduler->getNumberOfFiniteActions()) {
        reasons.push_back(std::to_string(actions) + " running action(s)");
    }
    if (director()->isInTransition()) reasons.push_back("a scene transition");
    std::string text;
    for (const std::string& reason : reasons) text += (text.empty() ? "" : ", ") + reason;
    return text;
}

// --- Clock and frames -------------------------------------------------------

Driver::Driver() {
    // NOTE: the clock is reached by a raw pointer. Whoever replaces the
    // installed clock while a driver lives must make a new driver.
    if (const auto* manual = dynamic_cast<const ManualClock*>(&clock())) {
        m_clock = const_cast<ManualClock*>(manual);
        return;
    }
    auto manual = std::make_shared<ManualClock>();
    m_clock = manual.get();
    setClock(std::move(manual));
}

void Driver::step(double seconds) {
    const int64_t micros = seconds < 0 ? frameMicros() : std::llround(seconds * 1e6);
    m_clock->advanceMicros(std::max<int64_t>(0, micros));
    // Frames are not drawn while stepping: only screenshots need pixels, and
    // they draw the tree themselves.
    director()->mainLoop(false);
}

void Driver::advance(double seconds) {
    int64_t remaining = std::llround(std::max(0.0, seconds) * 1e6);
    const int64_t frame = frameMicros();
    while (remaining > 0) {
        const int64_t micros = std::min(frame, remaining);
        step(micros / 1e6);
        remaining -= micros;
    }
}

// --- Idle -------------------------------------------------------------------

bool Driver::waitIdle(double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // At least one frame, so a scene change asked for just before (it only
    // takes effect in the next frame) has happened when this returns.
    step();
    while (!describeBusy().empty()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Real time for the workers, which do not follow the simulated clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        step();
    }
    return true;
}

// --- Input ------------------------------------------------------------------

void Driver::tap(float frameX, float frameY) {
    View* view = director()->getOpenGLView();
    if (!view) {
        log("Driver: tap at (%.0f, %.0f) ignored: no view", frameX, frameY);
        return;
    }
    tapDesign(view->frameToDesign(Vec2(frameX, frameY)));
}

void Driver::tapDesign(Vec2 point) {
    EventDispatcher* dispatcher = director()->getEventDispatcher();
    dispatcher->dispatchTouch(EventTouch::Phase::BEGAN, point);
    step();
    dispatcher->dispatchTouch(EventTouch::Phase::ENDED, point);
    step();
}

bool Driver::tapNode(const std::string& name) {
    Node* node = find(name, true);
    if (!node) return false;
    const Rect box = node->getWorldBoundingBox();
    tapDesign(Vec2(box.getMidX(), box.getMidY()));
    return true;
}

void Driver::swipe(float x1, float y1, float x2, float y2, double seconds) {
    View* view = director()->getOpenGLView();
    if (!view) {
        log("Driver: swipe ignored: no view");
        return;
    }
    swipeDesign(view->frameToDesign(Vec2(x1, y1)), view->frameToDesign(Vec2(x2, y2)), seconds);
}

void Driver::swipeDesign(Vec2 from, Vec2 to, double seconds) {
    EventDispatcher* dispatcher = director()->getEventDispatcher();
    const double interval = director()->getAnimationInterval();
    const int moves = std::max(1, static_cast<int>(std::lround(std::max(0.0, seconds) / interval)));
    dispatcher->dispatchTouch(EventTouch::Phase::BEGAN, from);
    step();
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        dispatcher->dispatchTouch(EventTouch::Phase::MOVED, from + (to - from) * t);
        step();
    }
    dispatcher->dispatchTouch(EventTouch::Phase::ENDED, to);
    step();
}

void Driver::touchDown(float frameX, float frameY) {
    if (View* view = director()->getOpenGLView())
        director()->getEventDispatcher()->dispatchTouch(EventTouch::Phase::BEGAN,
                                                        view->frameToDesign(Vec2(frameX, frameY)));
    step();
}

void Driver::touchMove(float frameX, float frameY) {
    if (View* view = director()->getOpenGLView())
        director()->getEventDispatcher()->dispatchTouch(EventTouch::Phase::MOVED,
                                                        view->frameToDesign(Vec2(frameX, frameY)));
    step();
}

void Driver::touchUp(float frameX, float frameY) {
    if (View* view = director()->getOpenGLView())
        director()->getEventDispatcher()->dispatchTouch(EventTouch::Phase::ENDED,
                                                        view->frameToDesign(Vec2(frameX, frameY)));
    step();
}

void Driver::key(KeyCode code) {
    EventDispatcher* dispatcher = director()->getEventDispatcher();
    dispatcher->dispatchKey(code, true);
    dispatcher->dispatchKey(code, false);
    step();
}

void Driver::secondaryClickDesign(Vec2 point) {
    ListView::secondaryClickAt(point);
    step();
}

void Driver::wheelDesign(Vec2 point, float notches) {
    if (!ListView::scrollAt(point, notches * ListView::WHEEL_STEP))
        director()->getEventDispatcher()->dispatchWheel(notches);
    step();
}

void Driver::typeText(const std::string& text) {
    director()->getEventDispatcher()->dispatchText(text);
    step();
}

// Taps the middle of the part of the node a user sees. When the touch is
// taken by something swallowing in front of the node (and by nothing of the
// node's own), it is cancelled instead of released, and that is the answer.
static std::optional<std::string> tapSeen(Driver& driver, Node* node, const Rect& clip, const std::string& what) {
    if (director()->isInTransition()) return what + " cannot be tapped: a scene transition blocks touches";
    const Rect seen = intersect(node->getWorldBoundingBox(), clip);
    const Vec2 point(seen.getMidX(), seen.getMidY());
    EventDispatcher* dispatcher = director()->getEventDispatcher();
    dispatcher->dispatchTouch(EventTouch::Phase::BEGAN, point);
    if (auto cover = touchTakenBefore(node)) {
        dispatcher->dispatchTouch(EventTouch::Phase::CANCELLED, point);
        driver.step();
        return what + " is covered by " + *cover;
    }
    driver.step();
    dispatcher->dispatchTouch(EventTouch::Phase::ENDED, point);
    driver.step();
    return std::nullopt;
}

std::optional<std::string> Driver::tapNodeChecked(const std::string& name) {
    const std::string what = "the node named \"" + name + "\"";
    Node* node = find(name, true);
    if (!node) {
        Node* any = find(name, false);
        if (!any) return "no node named \"" + name + "\"";
        return what + " is hidden";
    }
    const Rect clip = clipOf(node);
    if (auto reason = unseenReason(node, clip, false)) return what + " " + *reason;
    return tapSeen(*this, node, clip, what);
}

std::optional<std::string> Driver::tapText(const std::string& text, int n) {
    Scene* scene = director()->getRunningScene();
    if (!scene) return std::string("no running scene");
    std::vector<TextNode> nodes;
    collectTextNodes(scene, screenRect(), false, nodes);
    int shown = 0;
    std::optional<std::string> firstUnseen;
    for (const TextNode& entry : nodes) {
        std::string shownText;
        nodeText(entry.node, shownText);
        if (!textShows(shownText, text)) continue;
        if (auto reason = unseenReason(entry.node, entry.clip, entry.hidden)) {
            if (!firstUnseen) firstUnseen = *reason;
            continue;
        }
        if (++shown == n) return tapSeen(*this, entry.node, entry.clip, "the text \"" + text + "\"");
    }
    std::string message = shown == 0 ? "no shown node has the text \"" + text + "\""
                                     : "only " + std::to_string(shown) + " shown node(s) have the text \"" + text +
                                           "\", not " + std::to_string(n);
    if (firstUnseen) message += "; a node with it " + *firstUnseen;
    return message;
}

size_t Driver::countText(const std::string& text) const {
    const std::vector<std::string> texts = visibleTexts();
    return static_cast<size_t>(
        std::count_if(texts.begin(), texts.end(), [&](const std::string& shown) { return textShows(shown, text); }));
}

std::optional<std::string> Driver::scrollTo(const std::string& text) {
    Scene* scene = director()->getRunningScene();
    if (!scene) return std::string("no running scene");
    std::vector<TextNode> nodes;
    collectTextNodes(scene, screenRect(), false, nodes);
    bool found = false;
    for (const TextNode& entry : nodes) {
        std::string shownText;
        nodeText(entry.node, shownText);
        if (entry.hidden || !textShows(shownText, text)) continue;
        found = true;
        ListView* list = ListView::enclosing(entry.node);
        if (!list) continue;
        list->scrollToShow(entry.node);
        step();
        return std::nullopt;
    }
    if (!found) return "no node has the text \"" + text + "\"";
    return "no list view holds the text \"" + text + "\"";
}

void Driver::keyBack() {
    EventDispatcher* dispatcher = director()->getEventDispatcher();
    dispatcher->dispatchKey(KeyCode::BACK, true);
    dispatcher->dispatchKey(KeyCode::BACK, false);
    step();
}

void Driver::background() {
    Application::getInstance().enterBackground();
    step();
}

void Driver::foreground() {
    Application::getInstance().enterForeground();
    step();
}

bool Driver::resize(float frameWidth, float frameHeight) {
    View* view = director()->getOpenGLView();
    if (!view) return false;
    view->setFrameSize(Size(frameWidth, frameHeight));
    step();
    return true;
}

// --- Lookup -----------------------------------------------------------------

Node* Driver::find(const std::string& name, bool visibleOnly) const {
    Scene* scene = director()->getRunningScene();
    if (!scene) return nullptr;
    Node* found = nullptr;
    walk(scene, visibleOnly, 0, [&](Node* node, int) {
        if (node->getName() != name) return false;
        found = node;
        return true;
    });
    return found;
}

std::vector<Node*> Driver::findAllByType(const std::string& typeName, bool visibleOnly) const {
    std::vector<Node*> nodes;
    Scene* scene = director()->getRunningScene();
    if (!scene) return nodes;
    walk(scene, visibleOnly, 0, [&](Node* node, int) {
        if (typeName == node->typeName()) nodes.push_back(node);
        return false;
    });
    return nodes;
}

// --- Texts ------------------------------------------------------------------

std::vector<std::string> Driver::visibleTexts() const {
    std::vector<std::string> texts;
    if (Scene* scene = director()->getRunningScene()) collectTexts(scene, screenRect(), texts);
    return texts;
}

// A text is visible when a shown label or rich text has exactly that text,
// or has it as one whole line of a text of several lines ("\n").
bool Driver::isTextVisible(const std::string& text) const {
    const std::vector<std::string> texts = visibleTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& shown) { return textShows(shown, text); });
}

// --- Dump and screenshot ----------------------------------------------------

std::string Driver::dump() const {
    std::string result;
    Scene* scene = director()->getRunningScene();
    if (!scene) return "(no running scene)\n";
    walk(scene, true, 0, [&](Node* node, int depth) {
        result += dumpLine(node, depth) + "\n";
        return false;
    });
    return result;
}

bool Driver::screenshot(const std::string& pngPath) {
    View* view = director()->getOpenGLView();
    if (!view) {
        log("Driver: no view to take the screenshot %s from", pngPath.c_str());
        return false;
    }
    director()->drawScene();
    return view->saveFrame(pngPath);
}

}  // namespace pf

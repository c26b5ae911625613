// The director and the view's metrics. Sections: view metrics, transition,
// director life, scene stack, frame loop.
#include "platform/Director.h"

#include <algorithm>
#include <atomic>

#include "AudioDevices.h"
#include "Canvas.h"
#include "DirectorAccess.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/FocusRing.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

namespace pf {

// --- View metrics ------------------------------------------------------------------

void View::setFrameSize(const Size& frameSize) {
    m_frameSize = frameSize;
    updateMetrics();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    m_designSize = Size(width, height);
    m_policy = policy;
    m_fitRect = Rect(0, 0, width, height);
    m_keepVisibleArea = false;
    updateMetrics();
}

void View::keepVisibleArea() {
    m_fitRect = Rect(getVisibleOrigin(), getVisibleSize());
    m_keepVisibleArea = true;
    updateMetrics();
}

bool View::fitsVisibleArea() const { return m_policy == ResolutionPolicy::LETTERBOX || m_keepVisibleArea; }

void View::setWholeFrameArea(const Rect& area) {
    m_wholeArea = area;
    updateMetrics();
}

Rect View::wholeFrameAreaNow() const {
    if (!fitsVisibleArea() || m_fitRect.size.width <= 0 || m_fitRect.size.height <= 0 || m_frameSize.width <= 0 ||
        m_frameSize.height <= 0)
        return Rect(getVisibleOrigin(), getVisibleSize());
    const float scale = std::min(m_frameSize.width / m_fitRect.size.width, m_frameSize.height / m_fitRect.size.height);
    const Size size(m_frameSize.width / scale, m_frameSize.height / scale);
    return Rect(m_fitRect.getMidX() - size.width / 2, m_fitRect.getMidY() - size.height / 2, size.width, size.height);
}

Rect View::getFittedArea() const {
    if (!fitsVisibleArea()) return Rect(getVisibleOrigin(), getVisibleSize());
    return m_fitRect;
}

void View::updateMetrics() {
    if (m_designSize.width <= 0 || m_designSize.height <= 0 || m_frameSize.width <= 0 || m_frameSize.height <= 0) {
        m_scaleX = m_scaleY = 1.f;
        return;
    }
    if (fitsVisibleArea()) {
        if (m_fitRect.size.width <= 0 || m_fitRect.size.height <= 0)
            m_fitRect = Rect(0, 0, m_designSize.width, m_designSize.height);
        const Rect& fitted = isWholeFrameVisible() ? m_wholeArea : m_fitRect;
        m_scaleX = m_scaleY = std::min(m_frameSize.width / fitted.size.width, m_frameSize.height / fitted.size.height);
        return;
    }
    float sx = m_frameSize.width / m_designSize.width;
    float sy = m_frameSize.height / m_designSize.height;
    // NO_BORDER fills the frame and crops; SHOW_ALL fits and letterboxes.
    // Either way the design area stays centred in the frame.
    float scale = m_policy == ResolutionPolicy::NO_BORDER ? std::max(sx, sy) : std::min(sx, sy);
    m_scaleX = m_scaleY = scale;
}

Size View::getVisibleSize() const {
    if (isWholeFrameVisible()) return Size(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
    if (fitsVisibleArea()) return m_fitRect.size;
    return Size(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
}

Vec2 View::getVisibleOrigin() const {
    if (isWholeFrameVisible()) {
        // The scene's area stays centred in the frame.
        const Size visible = getVisibleSize();
        return Vec2(m_wholeArea.getMidX() - visible.width / 2, m_wholeArea.getMidY() - visible.height / 2);
    }
    if (fitsVisibleArea()) return m_fitRect.origin;
    Size visible = getVisibleSize();
    return Vec2((m_designSize.width - visible.width) / 2, (m_designSize.height - visible.height) / 2);
}

Rect View::getSafeAreaRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

Vec2 View::letterboxOffset() const {
    if (!fitsVisibleArea() || isWholeFrameVisible()) return Vec2();
    const Size visible = getVisibleSize();
    return Vec2((m_frameSize.width - visible.width * m_scaleX) / 2,
                (m_frameSize.height - visible.height * m_scaleY) / 2);
}

Rect View::getFrameRect() const {
    const Vec2 bottomLeft = frameToDesign(Vec2(0, m_frameSize.height));
    return Rect(bottomLeft, Size(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY));
}

Vec2 View::frameToDesign(Vec2 framePixel) const {
    const Vec2 origin = getVisibleOrigin();
    const Vec2 offset = letterboxOffset();
    return Vec2(origin.x + (framePixel.x - offset.x) / m_scaleX,
                origin.y + (m_frameSize.height - framePixel.y - offset.y) / m_scaleY);
}

Vec2 View::designToFrame(Vec2 designPoint) const {
    const Vec2 origin = getVisibleOrigin();
    const Vec2 offset = letterboxOffset();
    return Vec2((designPoint.x - origin.x) * m_scaleX + offset.x,
                m_frameSize.height - ((designPoint.y - origin.y) * m_scaleY + offset.y));
}

// --- TransitionMoveInR -------------------------------------------------------------

Ptr<TransitionMoveInR> TransitionMoveInR::create(float duration, const Ptr<Scene>& scene) {
    return createNode<TransitionMoveInR>(duration, scene);
}

bool TransitionMoveInR::init(float duration, const Ptr<Scene>& scene) {
    if (!scene) {
        log("TransitionMoveInR: no scene to move in");
        return false;
    }
    if (!Scene::init()) return false;
    m_duration = std::max(0.f, duration);
    m_inScene = scene;
    return true;
}

// --- Director life -----------------------------------------------------------------

namespace {

// NOTE: workers read it (to post to the main thread) while the main thread
// may create or reset the director, hence atomic.
std::atomic<Director*> g_director{nullptr};

Ptr<Scene> realScene(const Ptr<Scene>& scene) {
    if (auto* transition = dynamic_cast<TransitionMoveInR*>(scene.get())) return transition->getInScene();
    return scene;
}

}  // namespace

Director* directorIfExists() { return g_director.load(); }

Director* Director::getInstance() {
    if (Director* director = g_director.load()) return director;
    // A worker that posts after a reset would otherwise create a director of
    // its own and record itself as the main thread.
    assertMainThread("Director::getInstance (creating the director)");
    auto* director = new Director();
    g_director.store(director);
    return director;
}

Director* Director::existing() { return g_director.load(); }

namespace {
std::vector<std::function<void()>>& tearDownHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

void Director::addTearDownHook(std::function<void()> hook) { tearDownHooks().push_back(std::move(hook)); }

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_dispatcher(std::make_unique<EventDispatcher>()),
      m_focusRing(std::make_unique<FocusRing>(*m_dispatcher)) {
    recordMainThread();
    m_lastMicros = clock().nowMicros();
}

Director::~Director() = default;

void Director::reset() {
    Director* director = g_director.load();
    if (!director) return;
    assertMainThread("Director::reset");
    director->tearDown();
    // From here on, nodes freed by the scheduler's callbacks find no director
    // and do not reach into the half-destroyed one.
    g_director.store(nullptr);
    delete director;
}

void Director::tearDown() {
    // First, so that no audio or service thread posts into a director on its
    // way out.
    closeAudioDevices();
    for (const auto& hook : tearDownHooks()) hook();
    m_letterbox = nullptr;
    m_letterboxFill = nullptr;
    m_next = nullptr;
    if (m_outScene && m_outScene->isRunning()) m_outScene->exit();
    if (m_running && m_running->isRunning()) m_running->exit();
    // Releasing the scenes while the director still exists lets their nodes
    // unregister their schedules and listeners.
    std::vector<Ptr<Scene>> scenes;
    scenes.swap(m_stack);
    scenes.push_back(std::move(m_running));
    scenes.push_back(std::move(m_outScene));
    m_transition = nullptr;
    m_next = nullptr;
    for (const Ptr<Scene>& scene : scenes) {
        if (scene) scene->cleanup();
    }
    scenes.clear();
    m_view = nullptr;
}

void Director::setOpenGLView(const std::shared_ptr<View>& view) { m_view = view; }

Size Director::getFrameSize() const { return m_view ? m_view->getFrameSize() : Size::ZERO; }
Size Director::getWinSize() const { return m_view ? m_view->getDesignResolutionSize() : Size::ZERO; }
Size Director::getVisibleSize() const { return m_view ? m_view->getVisibleSize() : Size::ZERO; }
Vec2 Director::getVisibleOrigin() const { return m_view ? m_view->getVisibleOrigin() : Vec2::ZERO; }
Rect Director::getSafeAreaRect() const { return m_view ? m_view->getSafeAreaRect() : Rect::ZERO; }

// --- Scene stack -------------------------------------------------------------------

void Director::runWithScene(const Ptr<Scene>& scene) {
    assertMainThread("Director::runWithScene");
    PF_ASSERT(scene, "Director::runWithScene: the scene is null (did its create() fail?)");
    PF_ASSERT(m_stack.empty(), "Director::runWithScene: a scene runs already; use replaceScene or pushScene");
    m_stack.push_back(realScene(scene));
    followSceneOnTop();
    requestScene(scene);
}

void Director::replaceScene(const Ptr<Scene>& scene) {
    assertMainThread("Director::replaceScene");
    PF_ASSERT(scene, "Director::replaceScene: the scene is null (did its create() fail?)");
    if (m_stack.empty()) {
        runWithScene(scene);
        return;
    }
    m_stack.back() = realScene(scene);
    followSceneOnTop();
    requestScene(scene);
}

void Director::pushScene(const Ptr<Scene>& scene) {
    assertMainThread("Director::pushScene");
    PF_ASSERT(scene, "Director::pushScene: the scene is null (did its create() fail?)");
    m_stack.push_back(realScene(scene));
    followSceneOnTop();
    requestScene(scene);
}

void Director::popScene() { popScene(0.f); }

void Director::popScene(float transitionDuration) {
    assertMainThread("Director::popScene");
    PF_ASSERT(!m_stack.empty(), "Director::popScene: there is no scene to pop");
    m_stack.pop_back();
    if (m_stack.empty()) {
        end();
        return;
    }
    followSceneOnTop();
    const Ptr<Scene>& below = m_stack.back();
    if (transitionDuration > 0.f) {
        requestScene(TransitionMoveInR::create(transitionDuration, below));
    } else {
        requestScene(below);
    }
}

Scene* Director::getRunningScene() const { return m_running.get(); }

std::vector<Scene*> Director::getScenesInDrawingOrder() const {
    std::vector<Scene*> scenes;
    if (m_outScene) scenes.push_back(m_outScene.get());
    if (m_running) scenes.push_back(m_running.get());
    return scenes;
}

void Director::requestScene(const Ptr<Scene>& scene) { m_next = scene; }

void Director::followSceneOnTop() {
    if (m_view) m_view->setWholeFrameArea(m_stack.empty() ? Rect() : m_stack.back()->wholeFrameArea());
}

void Director::setNextScene() {
    if (!m_next) return;
    Ptr<Scene> next = std::move(m_next);
    m_next = nullptr;
    // A new switch while a transition runs first brings that one to its end.
    if (m_transition) finishTransition();
    auto transition = std::dynamic_pointer_cast<TransitionMoveInR>(next);
    Ptr<Scene> incoming = realScene(next);
    Ptr<Scene> old = m_running;
    if (incoming == old) return;
    if (transition && transition->getDuration() > 0.f && old) {
        startTransition(transition, old);
        return;
    }
    m_running = incoming;
    if (old) {
        old->exit();
        if (std::find(m_stack.begin(), m_stack.end(), old) == m_stack.end()) old->cleanup();
    }
    incoming->enter();
    incoming->becomeVisible();
}

void Director::startTransition(const Ptr<TransitionMoveInR>& transition, const Ptr<Scene>& outScene) {
    m_transition = transition;
    m_outScene = outScene;
    m_running = transition->getInScene();
    m_transitionElapsed = 0.f;
    m_transitionJustStarted = true;
    m_inScenePosition = m_running->getPosition();
    m_running->setPosition(m_inScenePosition + Vec2(getVisibleSize().width, 0));
    m_dispatcher->setTouchBlocked(true);
    m_dispatcher->setKeysBlocked(true);
    m_running->enter();
}

void Director::updateTransition(float dt) {
    // The frame that started the transition shows the incoming scene still
    // outside; it moves from the next frame on.
    if (m_transitionJustStarted) {
        m_transitionJustStarted = false;
        return;
    }
    m_transitionElapsed += dt;
    float duration = m_transition->getDuration();
    // Float sums of frame times land a hair short of the duration.
    float t = m_transitionElapsed >= duration - 1e-5f ? 1.f : m_transitionElapsed / duration;
    m_running->setPosition(m_inScenePosition + Vec2(getVisibleSize().width * (1.f - t), 0));
    if (t >= 1.f) finishTransition();
}

void Director::finishTransition() {
    Ptr<TransitionMoveInR> transition = std::move(m_transition);
    Ptr<Scene> out = std::move(m_outScene);
    m_transition = nullptr;
    m_outScene = nullptr;
    Ptr<Scene> in = transition->getInScene();
    in->setPosition(m_inScenePosition);
    m_dispatcher->setTouchBlocked(false);
    m_dispatcher->setKeysBlocked(false);
    if (out) {
        out->exit();
        if (std::find(m_stack.begin(), m_stack.end(), out) == m_stack.end()) out->cleanup();
    }
    in->becomeVisible();
}

// --- Frame loop --------------------------------------------------------------------

void Director::startAnimation() {
    m_animating = true;
    restartFrameTiming();
}

void Director::restartFrameTiming() { m_lastMicros = clock().nowMicros(); }

bool Director::mainLoop(bool draw) {
    assertMainThread("Director::mainLoop");
    const bool performed = m_scheduler->runFunctionsToPerform() > 0;
    if (m_view && !(m_view->getFrameSize() == m_lastFrameSize)) {
        const bool first = m_lastFrameSize.width <= 0;
        m_lastFrameSize = m_view->getFrameSize();
        if (!first) {
            m_dispatcher->dispatchCustomEvent(EVENT_FRAME_RESIZED);
            m_needsRedraw = true;
        }
    }
    if (!m_animating) {
        // Whatever the queue changed is drawn once the loop runs again.
        m_needsRedraw = m_needsRedraw || performed;
        return false;
    }
    int64_t now = clock().nowMicros();
    // A long stall in the middle of an animation (a debugger, a slow disk)
    // must not make everything jump. A frame after an idle sleep is not a
    // stall: the scheduled callbacks are owed the whole time.
    const float limit = m_lastFrameAnimated ? 0.25f : 3600.f;
    float dt = std::clamp(static_cast<float>(now - m_lastMicros) / 1e6f, 0.f, limit);
    m_lastMicros = now;
    const bool ran = m_scheduler->update(dt);
    const bool switching = m_next != nullptr;
    setNextScene();
    const bool transitioning = m_transition != nullptr;
    if (transitioning) updateTransition(dt);
    m_lastFrameAnimated = m_transition != nullptr || m_scheduler->secondsUntilNextTick() == 0;
    const bool changed = performed || ran || switching || transitioning || m_needsRedraw;
    m_needsRedraw = false;
    if (draw) drawScene();
    ++m_frames;
    return changed;
}

double Director::secondsUntilNextFrame() const {
    if (!m_animating) return -1;
    if (m_needsRedraw || m_next || m_transition || m_scheduler->pendingFunctions() > 0) return 0;
    return m_scheduler->secondsUntilNextTick();
}

void Director::drawScene() {
    if (!m_view) return;
    m_view->beginFrame(m_clearColor);
    drawTree(m_view->canvas());
    m_view->endFrame();
    ++m_drawnFrames;
}

void Director::setLetterboxFill(std::function<Ptr<Node>(const Rect& frameRect)> fill) {
    m_letterboxFill = std::move(fill);
    m_letterbox = nullptr;
}

// The letterbox node is rebuilt only when the frame rectangle changes.
void Director::drawLetterbox(Canvas& canvas) {
    const Rect frame = m_view->getFrameRect();
    if (!m_letterbox || !(frame == m_letterboxRect)) {
        m_letterboxRect = frame;
        m_letterbox = m_letterboxFill(frame);
    }
    if (m_letterbox) m_letterbox->visit(canvas, Transform::IDENTITY, 255);
}

void Director::drawTree(Canvas& canvas) {
    // World coordinates are scene coordinates; the canvas maps them to pixels.
    const Rect fitted = m_view->getFittedArea();
    const Rect visible(getVisibleOrigin(), getVisibleSize());
    const Size frame = m_view->getFrameRect().size;
    const bool letterboxed = m_view->fitsVisibleArea() &&
                             (frame.width > fitted.size.width + 0.5f || frame.height > fitted.size.height + 0.5f);
    if (letterboxed && m_letterboxFill) drawLetterbox(canvas);
    // NOTE: a scene moving in from the right would otherwise show in the
    // letterbox beside the upright area; a scene laid out over the whole
    // frame is clipped by the frame alone. Each scene keeps its own clip
    // while a transition shows both.
    for (Scene* scene : getScenesInDrawingOrder()) {
        const bool clipped = letterboxed && !scene->usesWholeFrame();
        if (clipped) canvas.pushClip(fitted);
        scene->visit(canvas, Transform::IDENTITY, 255);
        if (clipped) canvas.popClip();
    }
    if (letterboxed) canvas.pushClip(visible);
    m_focusRing->draw(canvas);
    if (letterboxed) canvas.popClip();
}

}  // namespace pf

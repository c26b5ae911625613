// The director: the drawing surface (View), the design resolution and its
// metrics, the scene stack with transitions, the frame loop and the services
// every node reaches (scheduler, event dispatcher).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/Types.h"

namespace pf {

class Scheduler;
class EventDispatcher;
class Canvas;
class FocusRing;

enum class ResolutionPolicy {
    NO_BORDER,  // scale to fill the frame keeping the aspect ratio; crop the overflow
    SHOW_ALL,   // scale to fit inside the frame; the visible area takes in the bars
    LETTERBOX,  // scale to fit inside the frame; the visible area is the design
                // area alone, centred, and the bars beside it are the letterbox
};

// Attributes of the drawing surface, given before it is created.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisampling = 0;
};

// The drawing surface: a window or a headless offscreen surface (decided by
// the Application's run options). Frame sizes are device pixels; everything
// else design points.
class View {
public:
    static void setSurfaceAttributes(const SurfaceAttributes& attributes);
    static const SurfaceAttributes& getSurfaceAttributes();
    // Creates the surface of the running Application (window or headless).
    static std::shared_ptr<View> create(const std::string& title);
    // A headless view of the given frame size, without an Application (tests).
    static std::shared_ptr<View> createHeadless(const Size& frameSize);

    virtual ~View() = default;
    Size getFrameSize() const { return m_frameSize; }
    void setFrameSize(const Size& frameSize);  // recomputes the metrics
    // From now on a new frame size keeps the visible area as it is and fits
    // it whole and centred into the frame (LETTERBOX around it), so scenes
    // laid out for it stay right in a window resized at run time.
    void keepVisibleArea();
    // LETTERBOX, or the visible area kept: frames fit it, bars beside it.
    bool fitsVisibleArea() const;
    // The whole frame at the fitted area's scale, centred on it: what a scene
    // laid out over the whole frame gets now (Scene::setWholeFrameArea).
    Rect wholeFrameAreaNow() const;
    // While a non-empty area is set (and the area is fitted), the visible
    // area is the frame around that area, fitted into the frame as the
    // upright area is: just the whole frame while the frame is the one it
    // was laid out for (the upright area's points keep their frame pixels),
    // the area whole and centred in a frame resized since. The Director sets
    // it from the scene on top (Scene::wholeFrameArea).
    void setWholeFrameArea(const Rect& area);
    const Rect& getWholeFrameArea() const { return m_wholeArea; }
    bool isWholeFrameVisible() const {
        return m_wholeArea.size.width > 0 && m_wholeArea.size.height > 0 && fitsVisibleArea();
    }
    // The fitted area (the upright design) whatever the visible area is; the
    // visible area when nothing is fitted.
    Rect getFittedArea() const;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // Device pixels per design point (x and y equal under NO_BORDER).
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The rectangle free of notches and bars; on a desktop the visible area.
    Rect getSafeAreaRect() const;
    // The whole frame in design points: the visible area and the letterbox.
    Rect getFrameRect() const;
    // Frame pixel (origin top left) to design point (origin bottom left) and back.
    Vec2 frameToDesign(Vec2 framePixel) const;
    Vec2 designToFrame(Vec2 designPoint) const;
    virtual bool isHeadless() const = 0;
    const std::string& getTitle() const { return m_title; }

    // Backend hooks (implemented in the platform's sources).
    virtual Canvas& canvas() = 0;
    virtual void beginFrame(const Color4F& clear) = 0;
    virtual void endFrame() = 0;
    // Saves the last drawn frame as a PNG; false and a log line on failure.
    virtual bool saveFrame(const std::string& pngPath) = 0;
    virtual void minimize() {}

protected:
    View() = default;
    void updateMetrics();
    std::string m_title;
    Size m_frameSize{540, 960};
    Size m_designSize{540, 960};
    ResolutionPolicy m_policy = ResolutionPolicy::NO_BORDER;
    float m_scaleX = 1.f, m_scaleY = 1.f;
    Rect m_fitRect;  // the design rectangle fitted into the frame (fitsVisibleArea)
    bool m_keepVisibleArea = false;
    Rect m_wholeArea;  // the top scene's whole-frame area (setWholeFrameArea)

private:
    // Frame pixels between the frame's bottom-left corner and the visible area's.
    Vec2 letterboxOffset() const;
};

// A scene that replaces or covers another by moving in from the right over
// `duration` seconds. Touches and keys are blocked while it runs.
class TransitionMoveInR : public Scene {
    PF_NODE_TYPE(TransitionMoveInR)
    static Ptr<TransitionMoveInR> create(float duration, const Ptr<Scene>& scene);
    const Ptr<Scene>& getInScene() const { return m_inScene; }
    float getDuration() const { return m_duration; }

protected:
    TransitionMoveInR() = default;
    bool init(float duration, const Ptr<Scene>& scene);

private:
    float m_duration = 0.f;
    Ptr<Scene> m_inScene;
    friend class Director;
};

class Director {
public:
    // Created on first use on the main thread (which it records as such).
    static Director* getInstance();
    // The director if one exists, else nothing; never creates one (for
    // threads that post to a director that may be gone).
    static Director* existing();
    // Runs at the start of every tear-down, before anything goes: a service
    // with a thread of its own that posts to the director waits there until
    // it has nothing left to post. Main thread only.
    static void addTearDownHook(std::function<void()> hook);
    // Tears everything down (tests): scenes, listeners, schedules, the view.
    static void reset();

    void setOpenGLView(const std::shared_ptr<View>& view);
    View* getOpenGLView() const { return m_view.get(); }

    // Shortcuts to the view.
    Size getFrameSize() const;
    Size getWinSize() const;  // the design size
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getSafeAreaRect() const;
    float getContentScaleFactor() const { return m_contentScaleFactor; }
    // Image pixels per design point: a sprite's content size is its image
    // size divided by this factor.
    void setContentScaleFactor(float factor) { m_contentScaleFactor = factor; }

    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double getAnimationInterval() const { return m_interval; }
    void setClearColor(const Color4F& color) { m_clearColor = color; }
    // What fills the letterbox: built for the frame rectangle (design points)
    // whenever it changes, drawn before the scenes, which are clipped to the
    // visible area while there is a letterbox.
    void setLetterboxFill(std::function<Ptr<Node>(const Rect& frameRect)> fill);
    const Color4F& getClearColor() const { return m_clearColor; }

    // --- Scenes ------------------------------------------------------------
    // A scene may be a TransitionMoveInR wrapping the real scene. The stack
    // changes at once; the switch itself (exit, enter, the transition) is
    // made in the next mainLoop, after the scheduler's update, so a scene
    // never leaves the stage inside its own callback. A covered (pushed over)
    // scene exits and stays on the stack; a replaced or popped one is also
    // cleaned up. Popping the last scene ends the run.
    void runWithScene(const Ptr<Scene>& scene);
    void replaceScene(const Ptr<Scene>& scene);
    void pushScene(const Ptr<Scene>& scene);
    void popScene();
    // Pops with the scene below moving in from the right over the popped one
    // (no transition when the duration is 0).
    void popScene(float transitionDuration);
    // The real scene in front (the incoming one while a transition runs).
    Scene* getRunningScene() const;
    // The real scene on top of the stack: the one the next frame shows, set at
    // once by run, replace, push and pop (the running scene follows a frame later).
    Scene* getSceneOnTop() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    size_t getSceneStackSize() const { return m_stack.size(); }
    bool isInTransition() const { return m_transition != nullptr; }
    // The scenes on screen, back to front: the outgoing one during a
    // transition, then the running one.
    std::vector<Scene*> getScenesInDrawingOrder() const;
    // The visible area follows the scene on top of the stack (the whole
    // frame for one that uses it); the stack operations call it, and so does
    // whoever changes the top scene's Scene::usesWholeFrame.
    void followSceneOnTop();

    // --- Frame loop ----------------------------------------------------------
    // Stop: frames are neither advanced nor drawn until start.
    void stopAnimation() { m_animating = false; }
    void startAnimation();
    // The next frame's delta time counts from now (a new clock was installed,
    // or the loop was stopped).
    void restartFrameTiming();
    bool isAnimating() const { return m_animating; }
    // Quit: the Application's loop ends after this frame.
    void end() { m_ended = true; }
    bool hasEnded() const { return m_ended; }

    // One frame: drain the main-thread queue, advance schedules, actions and
    // transitions by the clock's elapsed time, and draw when `draw` is set.
    // Does nothing while stopped except draining the main-thread queue.
    // Returns whether the frame changed anything worth drawing: a queued
    // function, a callback or an action ran, the scene switched or moved, or
    // a redraw was asked for (input, resize, expose). Labels and textures only
    // change inside one of those, so a frame that returns false looks like
    // the one before it.
    bool mainLoop(bool draw);
    // Draws the current tree into the view now (screenshots).
    void drawScene();
    // The next frame must be drawn even if nothing runs (input arrived, the
    // window was resized or exposed).
    void setNeedsRedraw() { m_needsRedraw = true; }
    // How long the loop may sleep before the next frame is due: 0 while
    // something animates or a redraw is pending, the time to the next
    // scheduled callback, or a negative value when only an event can change
    // anything (nothing scheduled, or the loop stopped).
    double secondsUntilNextFrame() const;
    uint64_t getDrawnFrames() const { return m_drawnFrames; }

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    EventDispatcher* getEventDispatcher() const { return m_dispatcher.get(); }
    // Keyboard focus and hover over the screen in front, drawn over it.
    FocusRing* getFocusRing() const { return m_focusRing.get(); }
    uint64_t getTotalFrames() const { return m_frames; }

private:
    Director();
    ~Director();
    // Scene changes are applied between frames, never inside a callback of
    // the scene being replaced.
    void requestScene(const Ptr<Scene>& scene);
    void setNextScene();
    void startTransition(const Ptr<TransitionMoveInR>& transition, const Ptr<Scene>& outScene);
    void updateTransition(float dt);
    void finishTransition();
    void drawTree(Canvas& canvas);
    void drawLetterbox(Canvas& canvas);
    void tearDown();

    std::shared_ptr<View> m_view;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<EventDispatcher> m_dispatcher;
    std::unique_ptr<FocusRing> m_focusRing;  // after the dispatcher: it leaves its listeners there
    std::vector<Ptr<Scene>> m_stack;
    Ptr<Scene> m_running;  // the scene entered and in front
    Ptr<Scene> m_next;     // requested (maybe a transition), applied at the next frame
    bool m_transitionJustStarted = false;
    Vec2 m_inScenePosition;  // where the incoming scene comes to rest
    Ptr<TransitionMoveInR> m_transition;
    Ptr<Scene> m_outScene;  // the scene under a transition; cleaned up unless still stacked
    float m_transitionElapsed = 0.f;
    float m_contentScaleFactor = 1.f;
    double m_interval = 1.0 / 60;
    Color4F m_clearColor{0, 0, 0, 1};
    std::function<Ptr<Node>(const Rect&)> m_letterboxFill;
    Ptr<Node> m_letterbox;
    Rect m_letterboxRect;
    bool m_animating = true;
    bool m_ended = false;
    int64_t m_lastMicros = -1;
    uint64_t m_frames = 0;
    uint64_t m_drawnFrames = 0;
    bool m_needsRedraw = true;
    bool m_lastFrameAnimated = false;  // actions or a transition ran
    Size m_lastFrameSize;              // to tell a resized frame (EVENT_FRAME_RESIZED)
};

// Dispatched at the start of the first frame after the frame size changed
// (a window resized), once per change, after the view's metrics followed.
inline constexpr const char* EVENT_FRAME_RESIZED = "pf_frame_resized";

}  // namespace pf

#include "launch/AppDelegate.h"

#include "app/AppConfig.h"
#include "app/Common.h"
#include "app/Constants.h"
#include "app/ScreenMetrics.h"
#include "app/TextUtils.h"
#include "audio/Recorder.h"
#include "engine/PatternSearch.h"
#include "engine/WordStress.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "history/History.h"
#include "launch/SceneRegistry.h"
#include "menu/MainScene.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "trainer/TrainerScene.h"
#include "ui/InfoPopUp.h"
#include "ui/LoaderSpinner.h"
#include "ui/Navigation.h"

namespace {
constexpr const char* VIEW_TITLE = "Дикция";
}

void AppDelegate::initSurfaceAttributes() {
    pf::SurfaceAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    attributes.multisampling = 0;
    pf::View::setSurfaceAttributes(attributes);
}

bool AppDelegate::applicationDidFinishLaunching() {
    if (!setUpView()) return false;
    reportMissingFonts();
    pf::Director* director = pf::Director::getInstance();
    director->setAnimationInterval(1.0f / 60);
    const ResolutionBucket bucket = chooseResolution();
    connectEngine();
    openHistory();
    Common* common = Common::getInstance();
    common->startLaunch();
    fillScreenMetrics(*common, bucket, director->getVisibleSize());
    pf::View* view = director->getOpenGLView();
    raiseSmallTextToReadable(*common, view->getFrameSize().height, view->getScaleY());
    logScreenGeometry();
    director->setClearColor(pf::Color4F(1.f, 1.f, 1.f, 1.f));
    pf::log("content scale factor is %.3f", director->getContentScaleFactor());
    loadConfig();
    WordStress::LoadShared();
    registerScenes();
    startFirstScene(*common);
    reportLaunch();
    return true;
}

// Said once at launch (the log also goes to standard error), so that blank
// labels have a named cause.
void AppDelegate::reportMissingFonts() {
    for (const char* font : {FONT_LIGHT, FONT_REGULAR, FONT_BOLD, FONT_MONO}) {
        const std::string problem = pf::fontProblem(font);
        if (!problem.empty()) pf::log("font %s cannot be used (%s); texts in it stay blank", font, problem.c_str());
    }
}

AppDelegate::AppDelegate() = default;

// A training still on screen when the window closes counts like one left by
// its back button; the destructor then writes its row before the history stops.
void AppDelegate::applicationWillTerminate() {
    if (TrainerScene* trainer = TrainerScene::getInstance(); trainer && m_history) trainer->recordTraining();
    TrainerScene::waitForPrinting(30);
}

AppDelegate::~AppDelegate() {
    pf::Application::getInstance().setBusyProbe(workerBusy);
    m_history.reset();
    audio::Recorder::get().waitUntilIdle(10);
}

void AppDelegate::openHistory() {
    auto post = [](std::function<void()> task) {
        pf::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(task));
    };
    auto notice = [](const std::string& text) {
        pf::log("history notice: %s", text.c_str());
        pf::Scene* scene = pf::Director::getInstance()->getRunningScene();
        if (!scene) return;
        auto info = InfoPopUp::create(text, Common::getInstance()->popupFontSize, pf::Size::ZERO);
        if (!info) return;
        info->setName("HistoryNotice");
        info->setupAutoClose(6);
        scene->addChild(info);
    };
    m_history = std::make_unique<History>(pf::FileUtils::getInstance().getWritablePath() + "history.sqlite3",
                                          std::move(post), std::move(notice));
    History::setCurrent(m_history.get());
    // wait-idle in scripts also waits for the history's writes, a worksheet
    // being printed, a take being recorded (until it is stopped or reaches
    // its limit) and the recorder's files.
    pf::Application::getInstance().setBusyProbe([history = m_history.get()] {
        const audio::Recorder& recorder = audio::Recorder::get();
        return workerBusy() || history->busy() || TrainerScene::isPrinting() || recorder.isRecording() ||
               recorder.busy();
    });
}

void AppDelegate::applicationDidEnterBackground() {
    pf::log("application entered the background");
    Common::getInstance()->pauseTimersInstances(true);
    pf::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    pf::log("application returns to the foreground");
    Common::getInstance()->pauseTimersInstances(false);
    pf::Director::getInstance()->startAnimation();
}

bool AppDelegate::setUpView() {
    pf::Director* director = pf::Director::getInstance();
    if (director->getOpenGLView()) return true;
    auto view = pf::View::create(VIEW_TITLE);
    if (!view) {
        pf::log("no drawing surface could be created");
        return false;
    }
    director->setOpenGLView(view);
    return true;
}

// The medium design size first, so that the frame size is read under the
// no-border policy; then the bucket's own.
ResolutionBucket AppDelegate::chooseResolution() {
    pf::Director* director = pf::Director::getInstance();
    pf::View* view = director->getOpenGLView();
    view->setDesignResolutionSize(mediumResolution.width, mediumResolution.height, pf::ResolutionPolicy::NO_BORDER);
    const ResolutionBucket bucket = chooseResolutionBucket(view->getFrameSize().height);
    pf::log("%s", logLineOf(bucket));
    const pf::Size design = designSizeOf(bucket);
    // The screens are designed upright. A wider-than-tall frame shows the
    // upright design whole in the middle, the background continued beside
    // it; an upright frame fills itself and crops the overflow.
    const pf::Size frame = view->getFrameSize();
    const auto policy = frame.width > frame.height ? pf::ResolutionPolicy::LETTERBOX : pf::ResolutionPolicy::NO_BORDER;
    view->setDesignResolutionSize(design.width, design.height, policy);
    // The scenes are laid out once for this visible area; a window resized
    // later shows the same area whole and centred.
    view->keepVisibleArea();
    director->setLetterboxFill([](const pf::Rect& frameRect) -> pf::Ptr<pf::Node> {
        return Common::getInstance()->makeBackground(frameRect);
    });
    if (bucket != ResolutionBucket::HIGH) director->setContentScaleFactor(contentScaleFactorOf(bucket));
    return bucket;
}

void AppDelegate::logScreenGeometry() {
    const pf::Director* director = pf::Director::getInstance();
    const pf::Size frame = director->getFrameSize();
    const pf::Size visible = director->getVisibleSize();
    const pf::Rect safe = director->getSafeAreaRect();
    printVec2({frame.width, frame.height}, "frame size");
    printVec2({visible.width, visible.height}, "screen size");
    printVec2(director->getVisibleOrigin(), "screen origin");
    printVec2({safe.size.width, safe.size.height}, "safe area size");
    printVec2(safe.origin, "safe area origin");
}

// The engine links only the platform layer; here its workers get the search
// timer and the progress overlay, and the platform learns when a worker runs.
void AppDelegate::connectEngine() {
    WorkerHooks hooks;
    hooks.tickTimer = [](const std::string& name, bool log, const std::string& label) {
        Common::getInstance()->tickTimerInstance(name, log, label);
    };
    // The overlay's static operations only store the values and coalesce
    // them into one pending main-thread update, so the per-line calls stay cheap.
    hooks.setProgress = &LoaderSpinner::setProgress;
    hooks.setupInfo = &LoaderSpinner::setupInfo;
    hooks.setCacheReading = &LoaderSpinner::setCacheReading;
    hooks.setFiltresApplying = &LoaderSpinner::setFiltresApplying;
    setWorkerHooks(std::move(hooks));
    LoaderSpinner::setAbortHook(&AbortParseAsync);
}

// The very first launch opens the pattern builder, as if from the main
// menu; every later one the main menu.
void AppDelegate::startFirstScene(Common& common) {
    if (common.isFirstLaunch()) {
        common.previousScene = SCENE_MAIN_MENU;
        common.currentScene = SCENE_BUILDER;
        if (Navigation::start(SceneRequest{SCENE_BUILDER})) return;
    }
    common.previousScene = SCENE_NONE;
    common.currentScene = SCENE_MAIN_MENU;
    if (Navigation::start(SceneRequest{SCENE_MAIN_MENU})) return;
    // The menu could not be built (its failure is logged); the background
    // alone keeps the window usable.
    auto scene = pf::Scene::create();
    scene->addChild(common.addBackground());
    pf::Director::getInstance()->runWithScene(scene);
}

#include "support/TestEnvironment.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"

namespace harness {

namespace {

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "diction-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    return pattern + "/";
}

// The generated assets of the build tree first, then the source tree.
void useBuildTreeAssets() {
    pf::FileUtils::getInstance().setSearchPaths(
        {std::string(DICTION_BINARY_DIR) + "/assets/", std::string(DICTION_SOURCE_DIR) + "/"});
}

}  // namespace

TestEnvironment::TestEnvironment(const EnvironmentOptions& options) : m_options(options) {
    pf::Director::reset();
    pf::Application::getInstance().resetForTests();
    m_clock = std::make_shared<pf::ManualClock>();
    pf::setClock(m_clock);
    m_dataDir = makeTempDir();
    pf::FileUtils::getInstance().setupDirectories("diction-test", m_dataDir);
    pf::Settings::getInstance().load();
    useBuildTreeAssets();
    m_driver = std::make_unique<pf::Driver>();
    if (options.withView) createView(options.frame, options.design);
}

TestEnvironment::~TestEnvironment() {
    drainQueues();
    pf::Director::reset();
    pf::Application::getInstance().resetForTests();
    m_driver.reset();
    pf::setClock(std::make_shared<pf::SystemClock>());
    std::error_code ignored;
    std::filesystem::remove_all(m_dataDir, ignored);
}

void TestEnvironment::createView(pf::Size frame, pf::Size design) {
    if (design.isZero()) design = frame;
    auto view = pf::View::createHeadless(frame);
    view->setDesignResolutionSize(design.width, design.height, pf::ResolutionPolicy::NO_BORDER);
    pf::Director* director = pf::Director::getInstance();
    director->setOpenGLView(view);
    director->setContentScaleFactor(m_options.contentScaleFactor);
}

void TestEnvironment::runScene(const pf::Ptr<pf::Scene>& scene) {
    pf::Director::getInstance()->runWithScene(scene);
    m_driver->step();
}

bool TestEnvironment::startApplication(pf::AppDelegate& delegate) {
    pf::RunOptions options;
    options.headless = true;
    options.dataDir = m_dataDir;
    options.frame = m_options.frame;
    pf::Application& application = pf::Application::getInstance();
    application.setOptions(options);
    application.setDelegate(&delegate);
    delegate.initSurfaceAttributes();
    const bool launched = delegate.applicationDidFinishLaunching();
    if (launched) m_driver->step();
    return launched;
}

// A worker still running would post into a Director that is about to go:
// give it a moment, then run what it left in the queue.
void TestEnvironment::drainQueues() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pf::Application::getInstance().isBusy()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "a worker was still busy 10 s after the test";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pf::Scheduler* scheduler = pf::Director::getInstance()->getScheduler();
    for (int round = 0; round < 100 && scheduler->pendingFunctions() > 0; ++round) {
        scheduler->runFunctionsToPerform();
    }
}

}  // namespace harness

// Frame time of the gallery scene (every kind of node) at 1080 x 1920 in the
// headless renderer: one iteration advances the clock by a frame and draws
// the whole tree. The aim is well under 16 ms. With BENCH_GALLERY_FRAME set
// to a PNG path the last frame is saved there, so a change to the renderer
// can be checked for identical pixels as well as for speed.
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "tools/diction-gallery/GalleryScene.h"

namespace {

void BM_GalleryFrame(benchmark::State& state) {
    pf::Director::reset();
    auto clock = std::make_shared<pf::ManualClock>();
    pf::setClock(clock);
    pf::FileUtils::getInstance().setSearchPaths(
        {std::string(DICTION_BINARY_DIR) + "/assets/", std::string(DICTION_SOURCE_DIR) + "/"});
    gallery::installView(pf::View::createHeadless(pf::Size(1080, 1920)));
    pf::Director* director = pf::Director::getInstance();
    director->runWithScene(gallery::GalleryScene::create());
    director->mainLoop(true);  // the first frame loads textures and fonts
    for (auto _ : state) {
        clock->advance(director->getAnimationInterval());
        director->mainLoop(true);
    }
    if (const char* frame = std::getenv("BENCH_GALLERY_FRAME")) director->getOpenGLView()->saveFrame(frame);
    pf::Director::reset();
}

}  // namespace

BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

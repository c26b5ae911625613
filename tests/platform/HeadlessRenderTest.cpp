// The headless renderer end to end: a known tree is drawn, saved as a PNG,
// read back and checked at chosen pixels. Frame 200x200, one pixel per point,
// so world (x, y) is frame pixel (x, 200 - y).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "support/HeadlessTest.h"

namespace {

const pf::Color4B RED(255, 0, 0, 255), BLUE(0, 0, 255, 255), GREEN(0, 255, 0, 255), BLACK(0, 0, 0, 255);

std::string writeTwoColourPng(const std::string& path, int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h};
    SDL_FillRect(surface, &left, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
    SDL_FillRect(surface, &right, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    return path;
}

class Png {
public:
    explicit Png(const std::string& path) : m_surface(IMG_Load(path.c_str())) {}
    ~Png() { SDL_FreeSurface(m_surface); }
    bool loaded() const { return m_surface != nullptr; }
    pf::Color4B at(int x, int y) const {
        Uint32 pixel = 0;
        const auto* row = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch;
        std::memcpy(&pixel, row + x * m_surface->format->BytesPerPixel, m_surface->format->BytesPerPixel);
        pf::Color4B c;
        SDL_GetRGBA(pixel, m_surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

private:
    SDL_Surface* m_surface;
};

class HeadlessRenderTest : public harness::HeadlessTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override {
        harness::EnvironmentOptions options;
        options.frame = pf::Size(200, 200);
        return options;
    }
};

TEST_F(HeadlessRenderTest, KnownTreeLandsOnTheExpectedPixels) {
    const std::string image = writeTwoColourPng(env().tempPath("halves.png"), 32, 16);
    auto scene = pf::Scene::create();

    auto square = pf::Sprite::create();
    square->setTextureRect(pf::Rect(0, 0, 30, 30));
    square->setColor(pf::Color3B(255, 0, 0));
    square->setPosition(40, 40);
    scene->addChild(square);

    // Red half left; turned 90 degrees clockwise the left half is on top.
    auto rotated = pf::Sprite::create(image);
    rotated->setPosition(100, 100);
    rotated->setRotation(90);
    scene->addChild(rotated);

    // Mirrored and stretched: red on the right, 64 wide, 8 high.
    auto mirrored = pf::Sprite::create(image);
    mirrored->setPosition(150, 40);
    mirrored->setScale(-2.f, 0.5f);
    scene->addChild(mirrored);

    auto faded = pf::Sprite::create();
    faded->setTextureRect(pf::Rect(0, 0, 20, 20));
    faded->setColor(pf::Color3B(0, 0, 255));
    faded->setOpacity(128);
    faded->setPosition(40, 150);
    scene->addChild(faded);

    auto lines = pf::DrawNode::create(4);
    lines->drawLine(pf::Vec2(0, 190), pf::Vec2(200, 190), pf::Color4F(0, 1, 0, 1));
    scene->addChild(lines);

    runScene(scene);
    const std::string shot = env().tempPath("frame.png");
    ASSERT_TRUE(driver().screenshot(shot));
    Png png(shot);
    ASSERT_TRUE(png.loaded()) << IMG_GetError();

    struct Probe {
        const char* what;
        int x, y;
        pf::Color4B expected;
    };
    const Probe probes[] = {
        {"blank sprite centre", 40, 160, RED},
        {"just outside the blank sprite", 40 + 17, 160, BLACK},
        {"rotated: upper part is the left half", 100, 100 - 10, RED},
        {"rotated: lower part is the right half", 100, 100 + 10, BLUE},
        {"rotated: now 16 wide", 100 + 12, 100, BLACK},
        {"mirrored: right part is the left half", 150 + 20, 160, RED},
        {"mirrored: left part is the right half", 150 - 20, 160, BLUE},
        {"mirrored: 8 high", 150 + 20, 160 + 6, BLACK},
        {"line", 100, 10, GREEN},
        {"above the line", 100, 4, BLACK},
        {"background", 100, 180, BLACK},
    };
    for (const Probe& probe : probes) {
        pf::Color4B c = png.at(probe.x, probe.y);
        EXPECT_EQ(c, probe.expected) << probe.what << " at " << probe.x << "," << probe.y << ": " << int(c.r) << ","
                                     << int(c.g) << "," << int(c.b);
    }
    pf::Color4B half = png.at(40, 50);
    EXPECT_NEAR(half.b, 128, 3) << "half-transparent blue over black";
    EXPECT_EQ(half.r, 0);
}

TEST_F(HeadlessRenderTest, RepeatedTextureTilesTheRectangle) {
    const std::string image = writeTwoColourPng(env().tempPath("tile.png"), 20, 20);
    auto scene = pf::Scene::create();
    auto tiled = pf::Sprite::create(image);
    tiled->setTextureRepeat(true);
    tiled->setTextureRect(pf::Rect(0, 0, 100, 40));
    tiled->setAnchorPoint(pf::Vec2::ANCHOR_BOTTOM_LEFT);
    tiled->setPosition(0, 0);
    scene->addChild(tiled);
    runScene(scene);
    const std::string shot = env().tempPath("tiles.png");
    ASSERT_TRUE(driver().screenshot(shot));
    Png png(shot);
    ASSERT_TRUE(png.loaded());
    for (int tile = 0; tile < 5; ++tile) {
        SCOPED_TRACE(tile);
        EXPECT_EQ(png.at(tile * 20 + 5, 190), RED);
        EXPECT_EQ(png.at(tile * 20 + 15, 190), BLUE);
        EXPECT_EQ(png.at(tile * 20 + 5, 170), RED);  // the second row of tiles
    }
    EXPECT_EQ(png.at(105, 190), BLACK);
    EXPECT_EQ(png.at(50, 155), BLACK);
}

TEST_F(HeadlessRenderTest, ClampedLabelDrawsNothingOutsideItsBox) {
    auto scene = pf::Scene::create();
    auto label = pf::Label::createWithTTF("ШШШШШШШШШШШШ", "fonts/Ubuntu-Bold.ttf", 40, pf::Size(60, 60));
    ASSERT_NE(label, nullptr);
    label->setOverflow(pf::Label::Overflow::CLAMP);
    label->setAnchorPoint(pf::Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(20, 100);
    scene->addChild(label);
    runScene(scene);
    const std::string shot = env().tempPath("clamp.png");
    ASSERT_TRUE(driver().screenshot(shot));
    Png png(shot);
    ASSERT_TRUE(png.loaded());
    // The word is broken into many lines; those below the box are cut off.
    ASSERT_GT(float(label->getLines().size()) * pf::fontLineHeight("fonts/Ubuntu-Bold.ttf", 40), 100.f);
    int inside = 0, below = 0;
    for (int x = 0; x < 200; ++x) {
        for (int y = 40; y < 100; ++y) inside += png.at(x, y).r > 128;
        for (int y = 100; y < 200; ++y) below += png.at(x, y).r > 128;
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(below, 0);
}

}  // namespace

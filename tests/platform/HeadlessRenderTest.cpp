// The headless renderer end to end: a known tree is drawn, saved as a PNG,
// read back and checked at chosen pixels. Frame 200x200, one pixel per point,
// so world (x, y) is frame pixel (x, 200 - y).
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/RichText.h"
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

    // The frame saved as a PNG and read back; null, with a failure, when
    // either step fails.
    std::unique_ptr<Png> shoot(const std::string& name) {
        const std::string shot = env().tempPath(name);
        if (!driver().screenshot(shot)) {
            ADD_FAILURE() << "no screenshot " << name;
            return nullptr;
        }
        auto png = std::make_unique<Png>(shot);
        if (!png->loaded()) {
            ADD_FAILURE() << IMG_GetError();
            return nullptr;
        }
        return png;
    }

    // A 100 x 40 rectangle tiled with `image`, anchored at its bottom left
    // (at the origin until moved), in `scene`.
    pf::Ptr<pf::Sprite> addTiles(pf::Scene& scene, const std::string& image) {
        auto tiled = pf::Sprite::create(image);
        if (!tiled) return nullptr;
        tiled->setTextureRepeat(true);
        tiled->setTextureRect(pf::Rect(0, 0, 100, 40));
        tiled->setAnchorPoint(pf::Vec2::ANCHOR_BOTTOM_LEFT);
        scene.addChild(tiled);
        return tiled;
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
    const std::unique_ptr<Png> png = shoot("frame.png");
    ASSERT_TRUE(png);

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
        pf::Color4B c = png->at(probe.x, probe.y);
        EXPECT_EQ(c, probe.expected) << probe.what << " at " << probe.x << "," << probe.y << ": " << int(c.r) << ","
                                     << int(c.g) << "," << int(c.b);
    }
    pf::Color4B half = png->at(40, 50);
    EXPECT_NEAR(half.b, 128, 3) << "half-transparent blue over black";
    EXPECT_EQ(half.r, 0);
}

TEST_F(HeadlessRenderTest, RepeatedTextureTilesTheRectangle) {
    const std::string image = writeTwoColourPng(env().tempPath("tile.png"), 20, 20);
    auto scene = pf::Scene::create();
    const pf::Ptr<pf::Sprite> tiled = addTiles(*scene, image);
    ASSERT_NE(tiled, nullptr);
    tiled->setPosition(0, 0);
    runScene(scene);
    const std::unique_ptr<Png> png = shoot("tiles.png");
    ASSERT_TRUE(png);
    for (int tile = 0; tile < 5; ++tile) {
        SCOPED_TRACE(tile);
        EXPECT_EQ(png->at(tile * 20 + 5, 190), RED);
        EXPECT_EQ(png->at(tile * 20 + 15, 190), BLUE);
        EXPECT_EQ(png->at(tile * 20 + 5, 170), RED);  // the second row of tiles
    }
    EXPECT_EQ(png->at(105, 190), BLACK);
    EXPECT_EQ(png->at(50, 155), BLACK);
}

// Upright images are blitted, a mirror being a flip of the copy: each scale
// sign must bring the matching quadrant of the image to each corner.
TEST_F(HeadlessRenderTest, NegativeScalesFlipTheImage) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
    const pf::Color4B WHITE(255, 255, 255, 255);
    const struct {
        SDL_Rect rect;
        pf::Color4B colour;
    } quadrants[] = {
        {{0, 0, 10, 10}, RED}, {{10, 0, 10, 10}, BLUE}, {{0, 10, 10, 10}, GREEN}, {{10, 10, 10, 10}, WHITE}};
    for (const auto& q : quadrants) {
        SDL_FillRect(surface, &q.rect, SDL_MapRGBA(surface->format, q.colour.r, q.colour.g, q.colour.b, 255));
    }
    const std::string image = env().tempPath("quadrants.png");
    ASSERT_EQ(IMG_SavePNG(surface, image.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);

    // Image corners: top left red, top right blue, bottom left green.
    const struct {
        float sx, sy;
        pf::Color4B topLeft, topRight, bottomLeft;
    } cases[] = {
        {1, 1, RED, BLUE, GREEN},
        {-1, 1, BLUE, RED, WHITE},
        {1, -1, GREEN, WHITE, RED},
        {-1, -1, WHITE, GREEN, BLUE},
    };
    auto scene = pf::Scene::create();
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto sprite = pf::Sprite::create(image);
        sprite->setPosition(30 + 40 * float(i), 100);
        sprite->setScale(cases[i].sx, cases[i].sy);
        scene->addChild(sprite);
    }
    runScene(scene);
    const std::unique_ptr<Png> png = shoot("flips.png");
    ASSERT_TRUE(png);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "scale " << cases[i].sx << "," << cases[i].sy);
        int x = 30 + 40 * int(i);
        EXPECT_EQ(png->at(x - 5, 95), cases[i].topLeft);
        EXPECT_EQ(png->at(x + 5, 95), cases[i].topRight);
        EXPECT_EQ(png->at(x - 5, 105), cases[i].bottomLeft);
        EXPECT_EQ(png->at(x - 11, 95), BLACK);
        EXPECT_EQ(png->at(x - 5, 111), BLACK);
    }
}

// Blitted quads land on whole pixels; tiles that meet on a fractional pixel
// edge must still meet, with no gap of background between them.
TEST_F(HeadlessRenderTest, ScaledTilesAtFractionalPlacesLeaveNoSeams) {
    const std::string image = writeTwoColourPng(env().tempPath("tile.png"), 20, 20);
    auto scene = pf::Scene::create();
    const pf::Ptr<pf::Sprite> tiled = addTiles(*scene, image);
    ASSERT_NE(tiled, nullptr);
    tiled->setPosition(10.3f, 20.6f);
    tiled->setScale(1.37f);
    runScene(scene);
    const std::unique_ptr<Png> png = shoot("seams.png");
    ASSERT_TRUE(png);
    // The area spans x 10.3 to 147.3 and y 20.6 to 75.4 (world).
    for (int y = 200 - 75; y < 200 - 21; ++y) {
        for (int x = 11; x < 147; ++x) {
            ASSERT_NE(png->at(x, y), BLACK) << "seam at " << x << "," << y;
        }
    }
    EXPECT_EQ(png->at(148, 150), BLACK);
    EXPECT_EQ(png->at(9, 150), BLACK);
}

// The tiled image is composed once and reused; every change that moves a
// tile on the frame pixels must show in the next frame, and a move by whole
// pixels must draw the kept image at the new place.
TEST_F(HeadlessRenderTest, RepeatedTextureFollowsChangesBetweenFrames) {
    const std::string image = writeTwoColourPng(env().tempPath("tile.png"), 20, 20);
    SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(green, nullptr, SDL_MapRGBA(green->format, 0, 255, 0, 255));
    const std::string greenImage = env().tempPath("green.png");
    ASSERT_EQ(IMG_SavePNG(green, greenImage.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(green);

    auto scene = pf::Scene::create();
    const pf::Ptr<pf::Sprite> tiled = addTiles(*scene, image);
    ASSERT_NE(tiled, nullptr);
    runScene(scene);

    struct Step {
        const char* what;
        std::function<void()> change;
        int x;  // probed on frame row 190 (10 points above the bottom)
        pf::Color4B expected;
    };
    const Step steps[] = {
        {"first frame", [] {}, 25, RED},
        {"narrower rectangle", [&] { tiled->setTextureRect(pf::Rect(0, 0, 60, 40)); }, 85, BLACK},
        {"rectangle starting mid-tile", [&] { tiled->setTextureRect(pf::Rect(10, 0, 100, 40)); }, 5, BLUE},
        {"scaled twice",
         [&] {
             tiled->setTextureRect(pf::Rect(0, 0, 100, 40));
             tiled->setScale(2);
         },
         25, BLUE},
        {"moved by whole pixels", [&] { tiled->setPosition(10, 0); }, 15, RED},
        {"moved: the old place is empty", [] {}, 5, BLACK},
        {"another image", [&] { ASSERT_TRUE(tiled->setTexture(greenImage)); }, 35, GREEN},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        driver().step();
        const std::unique_ptr<Png> png = shoot("tiles.png");
        ASSERT_TRUE(png);
        pf::Color4B c = png->at(step.x, 190);
        EXPECT_EQ(c, step.expected) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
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
    const std::unique_ptr<Png> png = shoot("clamp.png");
    ASSERT_TRUE(png);
    // The word is broken into many lines; those below the box are cut off.
    ASSERT_GT(float(label->getLines().size()) * pf::fontLineHeight("fonts/Ubuntu-Bold.ttf", 40), 100.f);
    int inside = 0, below = 0;
    for (int x = 0; x < 200; ++x) {
        for (int y = 40; y < 100; ++y) inside += png->at(x, y).r > 128;
        for (int y = 100; y < 200; ++y) below += png->at(x, y).r > 128;
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(below, 0);
}

// Underline and strike-through are lines across the whole run, spaces
// included, so a column in the middle of a run of spaces shows only them: the
// underline below the baseline, the strike-through at the height of the small
// letters, and nothing for a plain text.
TEST_F(HeadlessRenderTest, TextDecorationsCrossTheSpacesAtTheirHeight) {
    enum class Decoration {
        NONE,
        UNDERLINE,
        STRIKETHROUGH
    };
    struct Case {
        const char* what;
        bool rich;
        Decoration decoration;
    };
    const Case cases[] = {
        {"label, plain", false, Decoration::NONE},
        {"label, underlined", false, Decoration::UNDERLINE},
        {"label, struck through", false, Decoration::STRIKETHROUGH},
        {"rich text, plain", true, Decoration::NONE},
        {"rich text, underlined", true, Decoration::UNDERLINE},
        {"rich text, struck through", true, Decoration::STRIKETHROUGH},
    };
    const std::string text = "Ш        Ш";
    const std::string font = "fonts/Ubuntu-Regular.ttf";
    auto scene = pf::Scene::create();
    runScene(scene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        pf::Ptr<pf::Node> node;
        if (c.rich) {
            uint32_t flags = c.decoration == Decoration::UNDERLINE       ? pf::RichElementText::UNDERLINE
                             : c.decoration == Decoration::STRIKETHROUGH ? pf::RichElementText::STRIKETHROUGH
                                                                         : 0u;
            auto rich = pf::RichText::create();
            rich->pushBackElement(pf::RichElementText::create(1, pf::Color3B(255, 0, 0), 255, text, font, 40, flags));
            rich->formatText();
            node = rich;
        } else {
            auto label = pf::Label::createWithTTF(text, font, 40);
            ASSERT_NE(label, nullptr);
            label->setTextColor(RED);
            label->enableUnderline(c.decoration == Decoration::UNDERLINE);
            label->enableStrikethrough(c.decoration == Decoration::STRIKETHROUGH);
            node = label;
        }
        node->setAnchorPoint(pf::Vec2::ANCHOR_BOTTOM_LEFT);
        node->setPosition(10, 100);
        scene->addChild(node);
        driver().step();
        const std::unique_ptr<Png> png = shoot("decoration.png");
        ASSERT_TRUE(png);

        const pf::Size size = node->getContentSize();
        ASSERT_GT(size.height, 20.f);
        const int midX = 10 + int(size.width / 2);
        // Lit rows of the middle columns, as heights above the box's bottom edge.
        float lowest = 1e9f, highest = -1e9f;
        int lit = 0;
        for (int x = midX - 3; x <= midX + 3; ++x) {
            for (int y = 0; y < 200; ++y) {
                if (png->at(x, y).r < 128) continue;
                ++lit;
                const float height = float(100 - y);
                lowest = std::min(lowest, height);
                highest = std::max(highest, height);
            }
        }
        switch (c.decoration) {
        case Decoration::NONE: EXPECT_EQ(lit, 0); break;
        case Decoration::UNDERLINE:
            EXPECT_GT(lit, 0);
            EXPECT_GE(lowest, -1.f);
            EXPECT_LE(highest, 0.25f * size.height);
            break;
        case Decoration::STRIKETHROUGH:
            EXPECT_GT(lit, 0);
            EXPECT_GE(lowest, 0.25f * size.height);
            EXPECT_LE(highest, 0.75f * size.height);
            break;
        }
    }
}

}  // namespace

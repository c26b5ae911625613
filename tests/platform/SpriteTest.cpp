// Sprites: content size from the image and the content scale factor, a
// failed load, texture rectangles and repetition.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/Sprite.h"
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"

namespace {

// Writes a PNG whose left half is red and right half blue.
std::string writeTwoColourPng(const std::string& path, int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h};
    SDL_FillRect(surface, &left, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
    SDL_FillRect(surface, &right, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    return path;
}

class SpriteTest : public harness::HeadlessTest {};

TEST_F(SpriteTest, ContentSizeIsImagePixelsOverTheContentScaleFactor) {
    const std::string png = writeTwoColourPng(env().tempPath("sprite.png"), 64, 32);
    for (float factor : {1.f, 2.f, 0.5f}) {
        SCOPED_TRACE(factor);
        pf::Director::getInstance()->setContentScaleFactor(factor);
        auto sprite = pf::Sprite::create(png);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), pf::Size(64 / factor, 32 / factor));
        EXPECT_EQ(sprite->getTextureSize(), sprite->getContentSize());
        EXPECT_FALSE(sprite->isBlank());
    }
}

TEST_F(SpriteTest, AnImageThatCannotBeLoadedGivesNoSprite) {
    harness::LogCapture log(true);
    EXPECT_EQ(pf::Sprite::create("res/no-such-image.png"), nullptr);
    EXPECT_TRUE(log.contains("no-such-image.png"));

    const std::string broken = env().tempPath("broken.png");
    ASSERT_TRUE(pf::FileUtils::getInstance().writeStringToFile("not a png", broken));
    EXPECT_EQ(pf::Sprite::create(broken), nullptr);

    auto sprite = pf::Sprite::create(writeTwoColourPng(env().tempPath("ok.png"), 8, 8));
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->setTexture(broken));
    EXPECT_EQ(sprite->getContentSize(), pf::Size(8, 8));  // the old image stays
}

TEST_F(SpriteTest, TextureRectSetsTheContentSize) {
    auto blank = pf::Sprite::create();
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->isBlank());
    EXPECT_EQ(blank->getTextureSize(), pf::Size::ZERO);
    blank->setTextureRect(pf::Rect(0, 0, 120, 30));
    EXPECT_EQ(blank->getContentSize(), pf::Size(120, 30));

    auto tiled = pf::Sprite::create(writeTwoColourPng(env().tempPath("tile.png"), 16, 16));
    ASSERT_NE(tiled, nullptr);
    tiled->setTextureRepeat(true);
    tiled->setTextureRect(pf::Rect(0, 0, 100, 50));
    EXPECT_EQ(tiled->getContentSize(), pf::Size(100, 50));
    EXPECT_EQ(tiled->getTextureSize(), pf::Size(16, 16));
}

}  // namespace

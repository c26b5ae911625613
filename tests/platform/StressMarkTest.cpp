// The stress mark (U+0301), which the bundled fonts lack: drawn by the text
// layer over its vowel, taking no width, never cut from its letter.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Label.h"
#include "platform/TextWrap.h"
#include "platform/src/Font.h"
#include "platform/src/Texture.h"
#include "support/HeadlessTest.h"

namespace {

const std::string BOLD = "fonts/Ubuntu-Bold.ttf";

class StressMarkTest : public harness::HeadlessTest {};

// Copies just as many bytes as the format has per pixel, which also avoids an unaligned read, and
// lets SDL_GetRGBA decode them for whatever format the font rendered.
Uint8 alphaAt(SDL_Surface* surface, int x, int y) {
    Uint32 pixel = 0;
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
    return a;
}

// The width of `before` gives the pen position of the vowel. The vowel must be a single letter of
// two UTF-8 bytes, since the test decodes exactly two.
struct Case {
    std::string marked;  // one U+0301
    std::string plain;
    std::string before;  // the text before the stressed vowel
    std::string vowel;
};

TEST_F(StressMarkTest, TheMarkSitsCentredOverItsVowelInCapitalsAndSmallLettersAtEverySize) {
    const std::vector<Case> cases = {
        {"ма́ма", "мама", "м", "а"},  {"МА́МА", "МАМА", "М", "А"},       {"заво́д", "завод", "зав", "о"},
        {"Ю́ла", "Юла", "", "Ю"},     {"щаве́ль", "щавель", "щав", "е"}, {"вы́ход", "выход", "в", "ы"},
        {"ИЗЮ́М", "ИЗЮМ", "ИЗ", "Ю"}, {"и́ва", "ива", "", "и"},
    };
    for (int pixels : {12, 24, 48, 96}) {
        pf::Ptr<pf::Font> font = pf::Font::get(BOLD, pixels);
        ASSERT_TRUE(font);
        // The same face opened apart, for the letters' metrics.
        TTF_Font* ttf = TTF_OpenFont(pf::FileUtils::getInstance().fullPathForFilename(BOLD).c_str(), pixels);
        ASSERT_TRUE(ttf);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.marked + " at " + std::to_string(pixels) + " px");
            // The mark adds no width. The two images must then have the same size as well, or they
            // could not be compared pixel by pixel below.
            EXPECT_EQ(font->measure(c.marked), font->measure(c.plain));
            pf::Ptr<pf::Texture> marked = font->render(c.marked), plain = font->render(c.plain);
            ASSERT_TRUE(marked && plain);
            SDL_Surface* a = marked->surface();
            SDL_Surface* b = plain->surface();
            ASSERT_EQ(a->w, b->w);
            ASSERT_EQ(a->h, b->h);
            // The vowel's ink, from the font's own metrics.
            const Uint32 code = (Uint32(c.vowel[0] & 0x1F) << 6) | Uint32(c.vowel[1] & 0x3F);
            int minX, maxX, minY, maxY, advance;
            ASSERT_EQ(TTF_GlyphMetrics32(ttf, code, &minX, &maxX, &minY, &maxY, &advance), 0);
            const int pen = font->measure(c.before);
            // maxY is measured upwards from the baseline, while image rows count downwards from
            // the top.
            const int glyphTop = font->ascent() - maxY;
            double sum = 0, weight = 0;
            int lowest = -1;
            for (int y = 0; y < a->h; ++y)
                for (int x = 0; x < a->w; ++x) {
                    // Both images hold the same letters, so additional alpha belongs to the mark.
                    // Its weighted mean gives the mark's centre, with 0.5 added for the middle of
                    // a pixel.
                    const int added = int(alphaAt(a, x, y)) - int(alphaAt(b, x, y));
                    if (added <= 0) continue;
                    sum += (x + 0.5) * added;
                    weight += added;
                    lowest = std::max(lowest, y);
                }
            // The least amount of ink grows with the size: at 48 px it is 510, two fully covered
            // pixels. It also rules out a division by zero in the next line.
            ASSERT_GT(weight, 255.0 * pixels / 24.0) << "no mark drawn";
            const double centre = sum / weight;
            const double inkLeft = pen + minX, inkRight = pen + maxX;
            // The centre has to lie in the middle half of the vowel's ink: for ink from 10 to 20,
            // between 12.5 and 17.5.
            EXPECT_GT(centre, inkLeft + (inkRight - inkLeft) * 0.25);
            EXPECT_LT(centre, inkRight - (inkRight - inkLeft) * 0.25);
            EXPECT_LT(lowest, glyphTop) << "the mark touches its letter";
        }
        TTF_CloseFont(ttf);
    }
}

TEST_F(StressMarkTest, AMarkIsNeverCutFromItsLetterAndIsNotAMissingGlyph) {
    // The letter and the mark take two bytes each, so the pair counts as one character of 4 bytes,
    // and a break between letters cannot fall inside it.
    EXPECT_EQ(pf::TextWrap::charLength("а́б", 0), 4u);
    EXPECT_EQ(pf::TextWrap::charLength("аб", 0), 2u);
    EXPECT_EQ(pf::missingGlyphs("за́мо́к", BOLD), "");
    EXPECT_NEAR(pf::measureText("за́мо́к", BOLD, 30).width, pf::measureText("замок", BOLD, 30).width, 0.01f);
}

}  // namespace

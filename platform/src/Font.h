// TrueType fonts opened with SDL_ttf, cached per (file, pixel size). Sizes
// here are device pixels; callers convert design points with the canvas's
// pixels per point (or currentPixelsPerPoint() outside drawing).
#pragma once

#include <string>

#include "Texture.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace pf {

class Font {
public:
    // The font at that pixel size; nothing when the file cannot be opened
    // (logged once per file).
    static Ptr<Font> get(const std::string& fontFile, int pixelSize);
    // Closes every cached font (before TTF_Quit, and in tests).
    static void clearCache();
    // The pixel size for a font size in points at a scale.
    static int pixelSizeFor(float fontSize, float pixelsPerPoint);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int pixelSize() const { return m_pixelSize; }
    int height() const;  // ascent + descent, pixels
    int ascent() const;
    // Width in pixels of one line of UTF-8 text. A stress mark (U+0301) or a
    // diaeresis (U+0308), which the bundled fonts lack, takes no width.
    int measure(const std::string& utf8) const;
    // One line rendered white on transparent (modulate to colour it), with an
    // acute accent drawn over every letter that a U+0301 follows and two dots
    // over one that a U+0308 follows, centred on the letter's ink. Nothing
    // for an empty text.
    Ptr<Texture> render(const std::string& utf8) const;

private:
    void drawMark(SDL_Surface* surface, const std::string& plain, size_t start, bool diaeresis) const;
    friend std::string missingGlyphs(const std::string& utf8, const std::string& fontFile);
    Font() = default;
    TTF_Font* m_font = nullptr;
    int m_pixelSize = 0;
};

// Device pixels per design point of the view on the Director, 1 without one.
float currentPixelsPerPoint();

}  // namespace pf

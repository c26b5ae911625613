#include "tools/diction-assets/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL_ttf.h>

namespace assets {

namespace {

const char* fileOf(FontFace face) { return face == FontFace::Bold ? "Ubuntu-Bold.ttf" : "Ubuntu-Regular.ttf"; }

}  // namespace

TextPainter::TextPainter(std::string fontDir) : m_fontDir(std::move(fontDir)) {
    if (!m_fontDir.empty() && m_fontDir.back() != '/') m_fontDir += '/';
}

TextPainter::~TextPainter() {
    for (auto& [key, handle] : m_fonts)
        if (handle) TTF_CloseFont(handle);
}

bool TextPainter::ready() { return font(FontFace::Regular, 16) && font(FontFace::Bold, 16); }

TTF_Font* TextPainter::font(FontFace face, int pixelSize) {
    auto key = std::make_pair(face, pixelSize);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end()) return found->second;
    std::string path = m_fontDir + fileOf(face);
    TTF_Font* handle = TTF_OpenFont(path.c_str(), pixelSize);
    if (!handle) std::fprintf(stderr, "diction-assets: cannot open font %s: %s\n", path.c_str(), TTF_GetError());
    m_fonts[key] = handle;
    return handle;
}

int TextPainter::fittingSize(const std::string& text, FontFace face, int pixelSize, float maxWidth) {
    for (int size = pixelSize; size > 6; --size) {
        int w = 0, h = 0;
        TTF_Font* handle = font(face, size);
        if (handle && TTF_SizeUTF8(handle, text.c_str(), &w, &h) == 0 && float(w) <= maxWidth) return size;
    }
    return 6;
}

Raster TextPainter::render(const std::string& text, FontFace face, int pixelSize, Color color) {
    TTF_Font* handle = font(face, pixelSize);
    if (!handle || text.empty()) return {};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(handle, text.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    Raster out = Raster::fromSurface(surface);
    SDL_FreeSurface(surface);
    return out;
}

void TextPainter::drawCentred(Raster& target, const std::string& text, FontFace face, int pixelSize, float cx, float cy,
                              float maxWidth, Color color) {
    int size = fittingSize(text, face, pixelSize, maxWidth);
    Raster caption = render(text, face, size, color);
    TTF_Font* handle = font(face, size);
    if (!handle || caption.width() == 0) return;
    // The cap height of Cyrillic capitals: the top of "Н" above the baseline.
    int minX = 0, maxX = 0, minY = 0, capHeight = 0, advance = 0;
    TTF_GlyphMetrics32(handle, 0x041D, &minX, &maxX, &minY, &capHeight, &advance);
    float middleFromTop = float(TTF_FontAscent(handle)) - float(capHeight) / 2.f;
    int x = int(std::lround(cx - float(caption.width()) / 2.f));
    int y = int(std::lround(cy - middleFromTop));
    target.draw(caption, x, y, color.a);
}

void TextPainter::drawAt(Raster& target, const std::string& text, FontFace face, int pixelSize, int x, int y,
                         Color color) {
    target.draw(render(text, face, pixelSize, color), x, y, color.a);
}

}  // namespace assets

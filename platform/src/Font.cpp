#include "Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <set>

#include "DirectorAccess.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace pf {

namespace {

std::map<std::pair<std::string, int>, Ptr<Font>>& fontCache() {
    static std::map<std::pair<std::string, int>, Ptr<Font>> cache;
    return cache;
}

bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log("Font: cannot start the font engine: %s", TTF_GetError());
        return false;
    }
    return true;
}

}  // namespace

Ptr<Font> Font::get(const std::string& fontFile, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    std::string path = FileUtils::getInstance().fullPathForFilename(fontFile);
    auto key = std::make_pair(path, pixelSize);
    auto& cache = fontCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (!ensureTtf()) return nullptr;
    TTF_Font* ttf = FileUtils::getInstance().isFileExist(path) ? TTF_OpenFont(path.c_str(), pixelSize) : nullptr;
    if (!ttf) {
        static std::set<std::string> reported;
        if (reported.insert(path).second) log("Font: cannot open font \"%s\": %s", fontFile.c_str(), TTF_GetError());
        return nullptr;
    }
    Ptr<Font> font(new Font());
    font->m_font = ttf;
    font->m_pixelSize = pixelSize;
    cache[key] = font;
    return font;
}

void Font::clearCache() { fontCache().clear(); }

int Font::pixelSizeFor(float fontSize, float pixelsPerPoint) {
    return std::max(1, int(std::lround(fontSize * pixelsPerPoint)));
}

Font::~Font() {
    if (m_font && TTF_WasInit()) TTF_CloseFont(m_font);
}

int Font::height() const { return TTF_FontHeight(m_font); }
int Font::ascent() const { return TTF_FontAscent(m_font); }

int Font::measure(const std::string& utf8) const {
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(m_font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

Ptr<Texture> Font::render(const std::string& utf8) const {
    if (utf8.empty()) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(m_font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        log("Font: cannot render text: %s", TTF_GetError());
        return nullptr;
    }
    return Texture::fromSurface(surface);
}

float currentPixelsPerPoint() {
    Director* director = directorIfExists();
    View* view = director ? director->getOpenGLView() : nullptr;
    if (!view || view->getScaleX() <= 0.f) return 1.f;
    return view->getScaleX();
}

}  // namespace pf

#include "Font.h"

#include <cmath>
#include <map>
#include <set>

#include <SDL.h>
#include <SDL_ttf.h>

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

std::set<std::string>& reportedFonts() {
    static std::set<std::string> reported;
    return reported;
}

// Why a font file cannot be opened; SDL_ttf's own text says nothing useful
// about a file that is not there.
std::string whyNotOpened(const std::string& path) {
    FileUtils::ReadResult probe = FileUtils::getInstance().readFile(path);
    if (probe.status == FileUtils::ReadResult::Status::MISSING) return "no such file in the asset folders";
    if (!probe.ok()) return probe.error;
    const char* error = TTF_GetError();
    return error && error[0] ? std::string(error) : std::string("not a usable TrueType font");
}

}  // namespace

std::string fontProblem(const std::string& fontFile) {
    if (!ensureTtf()) return "the font engine did not start";
    std::string path = FileUtils::getInstance().fullPathForFilename(fontFile);
    TTF_Font* ttf = FileUtils::getInstance().isFileExist(path) ? TTF_OpenFont(path.c_str(), 16) : nullptr;
    if (ttf) {
        TTF_CloseFont(ttf);
        return {};
    }
    reportedFonts().insert(path);  // said now; Font::get stays quiet about it
    return whyNotOpened(path);
}

std::string missingGlyphs(const std::string& utf8, const std::string& fontFile) {
    Ptr<Font> font = Font::get(fontFile, 16);
    if (!font) return {};
    std::string missing;
    std::set<Uint32> asked;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        Uint32 code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (code >= 0x20 && code != 0x7F && asked.insert(code).second && !TTF_GlyphIsProvided32(font->m_font, code))
            missing += utf8.substr(i, length);
        i += length;
    }
    return missing;
}

Ptr<Font> Font::get(const std::string& fontFile, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    std::string path = FileUtils::getInstance().fullPathForFilename(fontFile);
    auto key = std::make_pair(path, pixelSize);
    auto& cache = fontCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (!ensureTtf()) return nullptr;
    TTF_Font* ttf = FileUtils::getInstance().isFileExist(path) ? TTF_OpenFont(path.c_str(), pixelSize) : nullptr;
    if (!ttf) {
        if (reportedFonts().insert(path).second)
            log("Font: cannot open font \"%s\": %s", fontFile.c_str(), whyNotOpened(path).c_str());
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

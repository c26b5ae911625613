#include "Font.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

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

constexpr char kAcute[] = "\xCC\x81";      // U+0301 COMBINING ACUTE ACCENT: the stress
constexpr char kDiaeresis[] = "\xCC\x88";  // U+0308 COMBINING DIAERESIS: ё over a text written with е

bool hasMarks(const std::string& utf8) {
    return utf8.find(kAcute) != std::string::npos || utf8.find(kDiaeresis) != std::string::npos;
}

// The text without its combining marks, and the letters they stand over
// (byte offsets into the plain text).
struct LetterMarks {
    struct Mark {
        size_t letter;
        bool diaeresis;
    };
    std::string plain;
    std::vector<Mark> marks;
};

LetterMarks splitMarks(const std::string& utf8) {
    LetterMarks out;
    out.plain.reserve(utf8.size());
    size_t letterStart = std::string::npos;
    for (size_t i = 0; i < utf8.size();) {
        const bool acute = utf8.compare(i, 2, kAcute) == 0;
        if (acute || utf8.compare(i, 2, kDiaeresis) == 0) {
            if (letterStart != std::string::npos) out.marks.push_back({letterStart, !acute});
            i += 2;
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        length = std::min(length, utf8.size() - i);
        letterStart = out.plain.size();
        out.plain.append(utf8, i, length);
        i += length;
    }
    return out;
}

// Raises the alpha of the white-on-transparent text surface to `coverage`
// at (x, y) where it is lower.
void cover(SDL_Surface* surface, Uint32* row, int x, float coverage) {
    if (coverage <= 0.f) return;
    Uint8 r, g, b, a;
    SDL_GetRGBA(row[x], surface->format, &r, &g, &b, &a);
    const Uint8 alpha = std::max<Uint8>(a, Uint8(std::lround(std::min(coverage, 1.f) * 255.f)));
    row[x] = SDL_MapRGBA(surface->format, 255, 255, 255, alpha);
}

// An anti-aliased round dot of `radius` pixels centred at (cx, cy).
void drawDot(SDL_Surface* surface, float cx, float cy, float radius) {
    const int left = std::max(0, int(std::floor(cx - radius - 1)));
    const int right = std::min(surface->w - 1, int(std::ceil(cx + radius + 1)));
    const int top = std::max(0, int(std::floor(cy - radius - 1)));
    const int bottom = std::min(surface->h - 1, int(std::ceil(cy + radius + 1)));
    SDL_LockSurface(surface);
    for (int y = top; y <= bottom; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = left; x <= right; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            cover(surface, row, x, radius + 0.5f - std::sqrt(dx * dx + dy * dy));
        }
    }
    SDL_UnlockSurface(surface);
}

Uint32 codePointAt(const std::string& utf8, size_t i) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    Uint32 code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    return code;
}

// An anti-aliased stroke from (x0, y0) to (x1, y1), `width` pixels wide, laid
// into the white-on-transparent text surface by raising its alpha.
void drawStroke(SDL_Surface* surface, float x0, float y0, float x1, float y1, float width) {
    const float half = width / 2.f;
    const int left = std::max(0, int(std::floor(std::min(x0, x1) - half - 1)));
    const int right = std::min(surface->w - 1, int(std::ceil(std::max(x0, x1) + half + 1)));
    const int top = std::max(0, int(std::floor(std::min(y0, y1) - half - 1)));
    const int bottom = std::min(surface->h - 1, int(std::ceil(std::max(y0, y1) + half + 1)));
    const float dx = x1 - x0, dy = y1 - y0;
    const float lengthSquared = std::max(dx * dx + dy * dy, 1e-6f);
    SDL_LockSurface(surface);
    for (int y = top; y <= bottom; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = left; x <= right; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float t = std::clamp(((px - x0) * dx + (py - y0) * dy) / lengthSquared, 0.f, 1.f);
            const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
            cover(surface, row, x, half + 0.5f - std::sqrt(ex * ex + ey * ey));
        }
    }
    SDL_UnlockSurface(surface);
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

std::string missingGlyphs(const std::string& text, const std::string& fontFile) {
    const std::string utf8 = splitMarks(text).plain;  // the marks are drawn, not taken from the font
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

int Font::measure(const std::string& text) const {
    if (text.empty()) return 0;
    const bool marked = hasMarks(text);
    const std::string utf8 = marked ? splitMarks(text).plain : text;
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(m_font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

Ptr<Texture> Font::render(const std::string& text) const {
    if (text.empty()) return nullptr;
    LetterMarks marks;
    const bool marked = hasMarks(text);
    if (marked) marks = splitMarks(text);
    const std::string& utf8 = marked ? marks.plain : text;
    if (utf8.empty()) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(m_font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        log("Font: cannot render text: %s", TTF_GetError());
        return nullptr;
    }
    for (const LetterMarks::Mark& mark : marks.marks) drawMark(surface, utf8, mark.letter, mark.diaeresis);
    return Texture::fromSurface(surface);
}

// The accent of Russian dictionaries: a short stroke rising to the right,
// its foot a little above the letter's top, centred on the letter's ink so it
// sits over the vowel in capitals as in small letters, at any size.
void Font::drawMark(SDL_Surface* surface, const std::string& plain, size_t start, bool diaeresis) const {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(m_font, codePointAt(plain, start), &minX, &maxX, &minY, &maxY, &advance) != 0) return;
    const float em = float(m_pixelSize);
    const float centre = float(measure(plain.substr(0, start))) + (minX + maxX) / 2.f;
    if (diaeresis) {
        // The dots of ё, over the top of е.
        const float radius = std::max(0.75f, em * 0.05f);
        const float y = float(ascent() - maxY) - std::max(1.f, em * 0.05f) - radius;
        if (y < radius) return;
        const float apart = std::max(2.5f * radius, (maxX - minX) * 0.45f);
        drawDot(surface, centre - apart / 2.f, y, radius);
        drawDot(surface, centre + apart / 2.f, y, radius);
        return;
    }
    const float width = std::max(1.f, em * 0.075f);
    const float gap = std::max(1.f, em * 0.04f);
    const float foot = float(ascent() - maxY) - gap;
    // A capital leaves less room under the line's top than a small letter:
    // the mark gets shorter rather than leave the line or touch its letter.
    const float height = std::min(em * 0.17f, foot - width / 2.f);
    if (height < width) return;
    const float head = foot - height;
    const float slant = height * 0.45f;
    drawStroke(surface, centre - slant / 2.f, foot, centre + slant / 2.f, head, width);
}

float currentPixelsPerPoint() {
    Director* director = directorIfExists();
    View* view = director ? director->getOpenGLView() : nullptr;
    if (!view || view->getScaleX() <= 0.f) return 1.f;
    return view->getScaleX();
}

}  // namespace pf

#include "Texture.h"

#include <map>
#include <set>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Files.h"
#include "platform/Log.h"

namespace pf {

namespace {

// Every live texture, so a dying renderer can take its copies back. Textures
// are made and drawn on the main thread only.
std::set<const Texture*>& liveTextures() {
    static std::set<const Texture*> textures;
    return textures;
}

std::map<std::string, Ptr<Texture>>& fileCache() {
    // NOTE: the set must be built before the cache so that it is destroyed
    // after it: the cached textures erase themselves from it at exit.
    liveTextures();
    static std::map<std::string, Ptr<Texture>> cache;
    return cache;
}

bool allOpaque(const SDL_Surface* rgba) {
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[4 * x + 3] != 255) return false;  // RGBA32: alpha is the fourth byte
        }
    }
    return true;
}

}  // namespace

Ptr<Texture> Texture::fromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) {
            log("Texture: cannot convert an image to RGBA: %s", SDL_GetError());
            return nullptr;
        }
    }
    Ptr<Texture> texture(new Texture());
    texture->m_surface = rgba;
    texture->m_width = rgba->w;
    texture->m_height = rgba->h;
    texture->m_opaque = allOpaque(rgba);
    liveTextures().insert(texture.get());
    return texture;
}

Ptr<Texture> Texture::createTarget(SDL_Renderer* renderer, uint32_t format, int width, int height) {
    SDL_Texture* target = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) {
        log("Texture: cannot make a %dx%d render target: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    Ptr<Texture> texture(new Texture());
    texture->m_width = width;
    texture->m_height = height;
    texture->m_renderer = renderer;
    texture->m_texture = target;
    texture->m_appliedLinear = !texture->m_linear;
    liveTextures().insert(texture.get());
    return texture;
}

Ptr<Texture> Texture::white() {
    static Ptr<Texture> white = [] {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface) SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
        return fromSurface(surface);
    }();
    return white;
}

Ptr<Texture> Texture::load(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    auto& cache = fileCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    if (!FileUtils::getInstance().isFileExist(path)) {
        log("Texture: image \"%s\" not found", file.c_str());
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        log("Texture: cannot load image \"%s\": %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    Ptr<Texture> texture = fromSurface(surface);
    if (texture) cache[path] = texture;
    return texture;
}

void Texture::clearCache() { fileCache().clear(); }

SDL_Surface* Texture::stretched(int x, int y, int w, int h, int width, int height) const {
    if (!m_surface) return nullptr;
    for (const Stretched& entry : m_stretched)
        if (entry.x == x && entry.y == y && entry.w == w && entry.h == h && entry.width == width &&
            entry.height == height) {
            return entry.surface;
        }
    // NOTE: an image scaled by an action gets a new size every frame; only a
    // few are kept.
    constexpr size_t KEPT = 4;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, m_surface->format->format);
    SDL_Rect from{x, y, w, h};
    if (!surface || SDL_SoftStretchLinear(m_surface, &from, surface, nullptr) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    if (m_stretched.size() == KEPT) {
        SDL_FreeSurface(m_stretched.front().surface);
        m_stretched.erase(m_stretched.begin());
    }
    m_stretched.push_back(Stretched{x, y, w, h, width, height, surface});
    return surface;
}

Texture::~Texture() {
    for (const Stretched& entry : m_stretched) SDL_FreeSurface(entry.surface);
    liveTextures().erase(this);
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_surface) SDL_FreeSurface(m_surface);
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer) const {
    if (!m_surface && m_renderer != renderer) return nullptr;  // a target of another (or a lost) renderer
    if (m_renderer != renderer) {
        if (m_texture) SDL_DestroyTexture(m_texture);
        m_texture = SDL_CreateTextureFromSurface(renderer, m_surface);
        m_renderer = renderer;
        if (!m_texture) {
            log("Texture: cannot upload a %dx%d image: %s", m_width, m_height, SDL_GetError());
            m_renderer = nullptr;
            return nullptr;
        }
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        m_blended = true;
        m_appliedLinear = !m_linear;
    }
    if (m_appliedLinear != m_linear) {
        SDL_SetTextureScaleMode(m_texture, m_linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        m_appliedLinear = m_linear;
    }
    return m_texture;
}

void Texture::setBlended(bool blended) const {
    if (!m_texture || m_blended == blended) return;
    SDL_SetTextureBlendMode(m_texture, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    m_blended = blended;
}

void Texture::releaseRenderer(SDL_Renderer* renderer) {
    for (const Texture* texture : liveTextures()) {
        if (texture->m_renderer != renderer) continue;
        if (texture->m_texture) SDL_DestroyTexture(texture->m_texture);
        texture->m_texture = nullptr;
        texture->m_renderer = nullptr;
    }
}

}  // namespace pf

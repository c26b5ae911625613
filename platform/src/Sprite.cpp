#include "platform/Sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Canvas.h"
#include "DirectorAccess.h"
#include "Texture.h"
#include "platform/Director.h"

namespace pf {

namespace {

float contentScale() {
    Director* director = directorIfExists();
    float factor = director ? director->getContentScaleFactor() : 1.f;
    return factor > 0.f ? factor : 1.f;
}

Color4B modulation(const Color3B& color, uint8_t opacity) { return Color4B(color, opacity); }

// Walks the source rectangle in image pixels, one tile per image repetition,
// each mapped to its share of the content rectangle.
std::vector<TextureTile> tilesOf(const Rect& src, const Size& size, const Size& image) {
    std::vector<TextureTile> tiles;
    float sx = size.width / std::max(src.size.width, 1e-3f);
    float sy = size.height / std::max(src.size.height, 1e-3f);
    for (float y = src.getMinY(); y < src.getMaxY() - 1e-3f;) {
        float ty = std::fmod(y, image.height);
        if (ty < 0) ty += image.height;
        float h = std::min(image.height - ty, src.getMaxY() - y);
        for (float x = src.getMinX(); x < src.getMaxX() - 1e-3f;) {
            float tx = std::fmod(x, image.width);
            if (tx < 0) tx += image.width;
            float w = std::min(image.width - tx, src.getMaxX() - x);
            // Image rows grow downwards, node y upwards: the first source row
            // is at the top of the content rectangle.
            Rect dest((x - src.getMinX()) * sx, size.height - (y - src.getMinY() + h) * sy, w * sx, h * sy);
            tiles.push_back(TextureTile{Rect(tx, ty, w, h), dest});
            x += w;
        }
        y += h;
    }
    return tiles;
}

}  // namespace

Ptr<Sprite> Sprite::create(const std::string& file) { return createNode<Sprite>(file); }

Ptr<Sprite> Sprite::create() { return createNode<Sprite>(); }

bool Sprite::init() {
    m_texture = Texture::white();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return m_texture != nullptr;
}

bool Sprite::init(const std::string& file) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return setTexture(file);
}

bool Sprite::setTexture(const std::string& file) {
    Ptr<Texture> texture = Texture::load(file);
    if (!texture) return false;
    m_texture = texture;
    m_tileCache = nullptr;  // NOTE: a new image may reuse the old one's address
    m_file = file;
    setTextureRect(Rect(Vec2::ZERO, getTextureSize()));
    return true;
}

Size Sprite::getTextureSize() const {
    if (isBlank() || !m_texture) return Size::ZERO;
    return m_texture->getPixelSize() * (1.f / contentScale());
}

void Sprite::setTextureRect(const Rect& rect) {
    m_textureRect = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity) {
    if (!m_texture || opacity == 0) return;
    const Size& size = getContentSize();
    Color4B modulate = modulation(getColor(), opacity);
    if (isBlank()) {
        canvas.drawSolidRect(toWorld, Rect(Vec2::ZERO, size), modulate);
        return;
    }
    m_texture->setLinearFiltering(m_linear);
    float scale = contentScale();
    Rect src(m_textureRect.origin * scale, m_textureRect.size * scale);
    Size image = m_texture->getPixelSize();
    if (!m_repeat) {
        canvas.drawTexture(*m_texture, src, toWorld, Rect(Vec2::ZERO, size), modulate);
        return;
    }
    canvas.drawTiles(*m_texture, tilesOf(src, size, image), toWorld, modulate, m_tileCache);
}

}  // namespace pf

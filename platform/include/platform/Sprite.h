// Sprites: an image from a PNG, or a blank rectangle of one colour.
#pragma once

#include <string>

#include "platform/Node.h"

namespace pf {

class Texture;    // backend-owned image; not visible to the application
class TileCache;  // the canvas's composed image of a repeated texture

class Sprite : public Node {
    PF_NODE_TYPE(Sprite)
    // An image; its content size is the image's pixel size divided by the
    // content scale factor. Nothing when the file cannot be loaded (logged).
    static Ptr<Sprite> create(const std::string& file);
    // A blank (white) sprite; give it a size with setTextureRect and a colour
    // with setColor.
    static Ptr<Sprite> create();

    // Sets the shown part of the image in design points, and the content size
    // to the rectangle's size. With repeat on, a rectangle larger than the
    // image tiles it. For a blank sprite only the size matters.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_textureRect; }
    void setTextureRepeat(bool repeat) { m_repeat = repeat; }
    bool isTextureRepeat() const { return m_repeat; }
    void setLinearFiltering(bool linear) { m_linear = linear; }
    bool isBlank() const { return m_file.empty(); }
    const std::string& getFile() const { return m_file; }
    // The whole image in design points (zero for a blank sprite).
    Size getTextureSize() const;
    // Replaces the image (keeps position, anchor, scale). False on failure.
    bool setTexture(const std::string& file);

    void draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity) override;

protected:
    Sprite() = default;
    bool init() override;
    bool init(const std::string& file);

private:
    std::string m_file;
    Ptr<Texture> m_texture;
    std::shared_ptr<TileCache> m_tileCache;  // kept across frames while repeat is on
    Rect m_textureRect;
    bool m_repeat = false;
    bool m_linear = true;
};

}  // namespace pf

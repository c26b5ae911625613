// One picture with every image on a checkerboard (so transparency shows),
// each captioned with its name and pixel size, for a person to look over.
// The spinner rings sit on a dark backdrop like the overlay's shade, and the
// background pattern is tiled at full size so a seam would show.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/diction-assets/TextPainter.h"

namespace assets {

class ContactSheet {
public:
    explicit ContactSheet(TextPainter& text) : m_text(text) {}
    void add(const std::string& name, const Raster& image) { m_items.emplace_back(name, image); }
    Raster compose();

    static constexpr int kColumns = 6, kCell = 340, kImageBox = 300, kCaption = 44;

private:
    enum class Backdrop {
        Checker,
        Dark,
        Tiled
    };
    static Backdrop backdropFor(const std::string& name);
    static void paintBackdrop(Raster& sheet, int x, int y, Backdrop backdrop, const Raster& image);
    void paintCell(Raster& sheet, int x, int y, const std::string& name, const Raster& image);

    TextPainter& m_text;
    std::vector<std::pair<std::string, Raster>> m_items;
};

}  // namespace assets

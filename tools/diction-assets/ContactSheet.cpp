#include "tools/diction-assets/ContactSheet.h"

#include <cmath>

#include "tools/diction-assets/Style.h"

namespace assets {

namespace {

Sdf checkerboard(int x0, int y0, int size, float square) {
    return [=](float x, float y) {
        bool inside = x >= float(x0) && y >= float(y0) && x < float(x0 + size) && y < float(y0 + size);
        int parity = int(std::floor((x - float(x0)) / square) + std::floor((y - float(y0)) / square)) & 1;
        return inside && parity ? -1.f : 1.f;
    };
}

}  // namespace

ContactSheet::Backdrop ContactSheet::backdropFor(const std::string& name) {
    if (name.starts_with("res/Loader/")) return Backdrop::Dark;
    return name == "res/bg_pattern.png" ? Backdrop::Tiled : Backdrop::Checker;
}

void ContactSheet::paintBackdrop(Raster& sheet, int x, int y, Backdrop backdrop, const Raster& image) {
    Sdf box = sdf::roundedBox({float(x) + kImageBox / 2.f, float(y) + kImageBox / 2.f}, kImageBox / 2.f,
                              kImageBox / 2.f, 0.f);
    if (backdrop == Backdrop::Dark) {
        sheet.fill(box, Color{62, 60, 59});
        return;
    }
    sheet.fill(box, Color{255, 255, 255});
    sheet.fill(checkerboard(x, y, kImageBox, 12.f), Color{222, 222, 222});
    if (backdrop != Backdrop::Tiled || image.width() == 0 || image.height() == 0) return;
    // Tiles start half an image off, so the joins cross the middle of the
    // box; the view clips them to the box.
    Raster view(kImageBox, kImageBox);
    for (int ty = -image.height() / 2; ty < kImageBox; ty += image.height())
        for (int tx = -image.width() / 2; tx < kImageBox; tx += image.width()) view.draw(image, tx, ty);
    sheet.draw(view, x, y);
}

void ContactSheet::paintCell(Raster& sheet, int x, int y, const std::string& name, const Raster& image) {
    int boxX = x + (kCell - kImageBox) / 2, boxY = y + 10;
    Backdrop backdrop = backdropFor(name);
    paintBackdrop(sheet, boxX, boxY, backdrop, image);
    if (backdrop != Backdrop::Tiled) {
        Raster shown = image.scaledToFit(kImageBox, kImageBox);
        sheet.draw(shown, boxX + (kImageBox - shown.width()) / 2, boxY + (kImageBox - shown.height()) / 2);
    }

    std::string shortName = name.substr(name.find('/') + 1);
    std::string size = std::to_string(image.width()) + " x " + std::to_string(image.height());
    float cx = float(x) + kCell / 2.f;
    m_text.drawCentred(sheet, shortName, FontFace::Regular, 17, cx, float(boxY + kImageBox + 14), kCell - 8, kGrey);
    m_text.drawCentred(sheet, size, FontFace::Regular, 15, cx, float(boxY + kImageBox + 34), kCell - 8, kDarkRed);
}

Raster ContactSheet::compose() {
    int rows = (int(m_items.size()) + kColumns - 1) / kColumns;
    Raster sheet(kColumns * kCell, rows * (kImageBox + kCaption + 20));
    sheet.clear(Color{236, 236, 236});
    for (size_t i = 0; i < m_items.size(); ++i) {
        int column = int(i) % kColumns, row = int(i) / kColumns;
        paintCell(sheet, column * kCell, row * (kImageBox + kCaption + 20), m_items[i].first, m_items[i].second);
    }
    return sheet;
}

}  // namespace assets

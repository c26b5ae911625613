// Renders captions with SDL_ttf into Rasters and places them optically
// centred: vertically on the band between the baseline and the cap height, so
// a caption with a descender ("Да") sits where one without it ("Нет") does.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "tools/diction-assets/Raster.h"

typedef struct _TTF_Font TTF_Font;

namespace assets {

enum class FontFace {
    Regular,
    Bold
};

class TextPainter {
public:
    // fontDir holds Ubuntu-Regular.ttf and Ubuntu-Bold.ttf.
    explicit TextPainter(std::string fontDir);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // False (with a message) when a font cannot be opened.
    bool ready();

    // Draws `text` centred on (cx, cy) of `target`, at `pixelSize` or smaller
    // so that it is at most maxWidth wide.
    void drawCentred(Raster& target, const std::string& text, FontFace face, int pixelSize, float cx, float cy,
                     float maxWidth, Color color);
    // Draws `text` with its top left corner at (x, y).
    void drawAt(Raster& target, const std::string& text, FontFace face, int pixelSize, int x, int y, Color color);

private:
    TTF_Font* font(FontFace face, int pixelSize);
    int fittingSize(const std::string& text, FontFace face, int pixelSize, float maxWidth);
    Raster render(const std::string& text, FontFace face, int pixelSize, Color color);

    std::string m_fontDir;
    std::map<std::pair<FontFace, int>, TTF_Font*> m_fonts;
};

}  // namespace assets

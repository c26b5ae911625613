// The pictograms drawn on buttons, as shapes inside a square of side `size`
// centred on `centre` (screen orientation: y grows downwards).
#pragma once

#include "tools/diction-assets/Sdf.h"

namespace assets {

enum class Glyph {
    Bars,       // settings menu
    ArrowLeft,  // back
    Cross,      // close, and the mark of the delete key
    Shuffle,
    Star,          // favorites
    Plus,          // new pattern
    SpeechBubble,  // tongue twisters
    TextLines,     // liguria: one long text
    BarChart,      // progress: three rising bars on a base line
    Check,         // check box mark
    ChevronLeft,   // help pages; mirrored by the engine for "next"
};

class Glyphs {
public:
    static Sdf shape(Glyph glyph, Point centre, float size);

private:
    static Sdf shuffle(Point c, float s);
    static Sdf star(Point c, float s);
    static Sdf speechBubble(Point c, float s);
    static Sdf textLines(Point c, float s);
};

}  // namespace assets

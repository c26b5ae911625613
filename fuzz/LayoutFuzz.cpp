// The layout reader on arbitrary bytes: no crash, and every position it
// gives is a fraction of the screen.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/LayoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LayoutFile layout;
    layout.parse(std::string(reinterpret_cast<const char*>(data), size));
    for (const char* name : {"backButton", "menuButton", "wordsButton", "", "x"}) {
        const pf::Vec2 f = layout.fraction(name);
        for (float v : {f.x, f.y})
            if (!std::isfinite(v) || v < 0.f || v > 1.f) fuzz::fail("a position outside the screen");
    }
    return 0;
}

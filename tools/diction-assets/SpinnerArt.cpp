#include "tools/diction-assets/SpinnerArt.h"

namespace assets {

namespace {

// `count` equal arcs with equal gaps, each covering `fill` of its share.
Sdf brokenRing(Point centre, float radius, int count, float fill, float width) {
    float share = 360.f / float(count);
    Sdf all = sdf::arc(centre, radius, -90.f, share * fill, width);
    for (int i = 1; i < count; ++i)
        all = sdf::unite(all, sdf::arc(centre, radius, -90.f + share * float(i), share * fill, width));
    return all;
}

}  // namespace

Raster SpinnerArt::external() {
    Raster out(kExternalSize, kExternalSize);
    Point centre{kExternalSize / 2.f, kExternalSize / 2.f};
    float radius = kExternalSize / 2.f - 24;
    out.fill(sdf::stroke(sdf::circle(centre, radius), 30.f), kDarkRed.withAlpha(0.4f), 16.f);  // glow
    out.fill(sdf::stroke(sdf::circle(centre, radius), 4.f), kIvory.withAlpha(0.35f));
    out.fill(brokenRing(centre, radius, 3, 0.62f, 26.f), kDarkRed);
    out.fill(brokenRing(centre, radius, 3, 0.62f, 10.f), Color{214, 70, 92});
    return out;
}

Raster SpinnerArt::inner() {
    Raster out(kInnerSize, kInnerSize);
    Point centre{kInnerSize / 2.f, kInnerSize / 2.f};
    float radius = kInnerSize / 2.f - 20;
    out.fill(brokenRing(centre, radius, 2, 0.7f, 16.f), kIvory);
    out.fill(brokenRing(centre, radius - 26, 4, 0.35f, 8.f), kIvory.withAlpha(0.7f));
    return out;
}

}  // namespace assets

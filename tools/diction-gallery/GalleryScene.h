// The gallery: one scene that shows every kind of node the scene layer
// offers, each named "gallery.*" so dumps and scripts can find it.
#pragma once

#include <memory>
#include <string>

#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Scene.h"

namespace gallery {

// Puts the view on the Director with the design the gallery is laid out
// for: the medium design size (768 x 1024, no border) with the content scale
// of images authored for the large one (2), on a white clear colour.
void installView(const std::shared_ptr<pf::View>& view);

class GalleryScene : public pf::Scene {
    PF_NODE_TYPE(GalleryScene)
    static pf::Ptr<GalleryScene> create() { return pf::createNode<GalleryScene>(); }
    // Taps on the normal button, shown by the "gallery.clicks" label.
    int getClicks() const { return m_clicks; }

protected:
    GalleryScene() = default;
    bool init() override;

private:
    // Each adds one group below the previous one and returns its bottom (y).
    float addFonts(float top);
    float addRichText(float top);
    float addSprites(float top);
    float addButtons(float top);
    float addCheckBox(float top);
    float addListAndLines(float top);
    void addBackground();
    pf::Ptr<pf::Label> addLabel(const std::string& name, const std::string& text, const std::string& font, float size,
                                float top);

    float m_left = 0.f;   // the visible area's left edge plus the margin
    float m_width = 0.f;  // the visible width minus the margins
    int m_clicks = 0;
    pf::Ptr<pf::Label> m_clicksLabel;
};

}  // namespace gallery

// Every image the application loads from res/, by name, with the painter that
// draws it. The names are the application's contract: scenes refer to them
// as literals, so a rename here must be matched there (the asset test reads
// both sides).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/diction-assets/Raster.h"
#include "tools/diction-assets/TextPainter.h"

namespace assets {

struct AssetEntry {
    std::string name;  // relative to the output folder, e.g. "res/bg_pattern.png"
    std::function<Raster()> paint;
};

class AssetCatalog {
public:
    explicit AssetCatalog(TextPainter& text);
    const std::vector<AssetEntry>& entries() const { return m_entries; }

private:
    void addCaptionButtons();
    void addIconButtons();
    void addMainMenu();
    void addTilesAndControls();
    // Adds name_normal, name_pressed and (when withDisabled) name_disabled.
    void addStates(const std::string& stem, bool withDisabled, const std::function<Raster(int state)>& paint);

    TextPainter& m_text;
    std::vector<AssetEntry> m_entries;
};

}  // namespace assets

// diction-assets OUTPUT_DIR [--fonts DIR] [--sheet FILE.png] [--icons DIR] [--list]
// Draws every image the application loads from res/ into OUTPUT_DIR (as
// OUTPUT_DIR/res/...). --sheet also writes all of them on one captioned
// contact sheet; --icons writes the desktop icon as DIR/hicolor/NxN/apps/
// diction.png at the usual sizes; --list prints the names and draws nothing.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "app/ImagePaths.h"
#include "tools/diction-assets/AssetCatalog.h"
#include "tools/diction-assets/ContactSheet.h"
#include "tools/diction-assets/IconArt.h"

namespace {

struct Options {
    std::string outputDir;
    std::string fontDir = DICTION_SOURCE_DIR "/fonts";
    std::string sheet;
    std::string iconDir;
    bool listOnly = false;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--list") {
            options.listOnly = true;
        } else if ((arg == "--fonts" || arg == "--sheet") && i + 1 < argc) {
            (arg == "--fonts" ? options.fontDir : options.sheet) = argv[++i];
        } else if (arg == "--icons" && i + 1 < argc) {
            options.iconDir = argv[++i];
        } else if (!arg.starts_with("--") && options.outputDir.empty()) {
            options.outputDir = arg;
        } else {
            std::fprintf(stderr, "diction-assets: unexpected argument '%s'\n", arg.c_str());
            return false;
        }
    }
    if (options.outputDir.empty() && !options.listOnly) {
        std::fprintf(stderr,
                     "usage: diction-assets OUTPUT_DIR [--fonts DIR] [--sheet FILE.png] [--icons DIR] [--list]\n");
        return false;
    }
    return true;
}

bool writeImage(const std::filesystem::path& path, const assets::Raster& image) {
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        std::fprintf(stderr, "diction-assets: cannot create %s: %s\n", path.parent_path().c_str(),
                     error.message().c_str());
        return false;
    }
    return image.savePng(path.string());
}

// The catalogue must draw exactly the images the application names; a
// difference means a renamed or forgotten image.
bool matchesImageList(const assets::AssetCatalog& catalog) {
    std::set<std::string> drawn;
    for (const assets::AssetEntry& entry : catalog.entries()) drawn.insert(entry.name);
    const std::set<std::string> named(std::begin(img::ALL), std::end(img::ALL));
    bool same = true;
    for (const std::string& name : named)
        if (!drawn.count(name)) {
            std::fprintf(stderr, "diction-assets: %s is in app/ImagePaths.h but nothing draws it\n", name.c_str());
            same = false;
        }
    for (const std::string& name : drawn)
        if (!named.count(name)) {
            std::fprintf(stderr, "diction-assets: %s is drawn but missing from app/ImagePaths.h\n", name.c_str());
            same = false;
        }
    return same;
}

int drawAll(const Options& options) {
    assets::TextPainter text(options.fontDir);
    if (!options.listOnly && !text.ready()) return 1;
    assets::AssetCatalog catalog(text);
    if (!matchesImageList(catalog)) return 1;
    assets::ContactSheet sheet(text);
    int failures = 0;
    for (const assets::AssetEntry& entry : catalog.entries()) {
        if (options.listOnly) {
            std::printf("%s\n", entry.name.c_str());
            continue;
        }
        assets::Raster image = entry.paint();
        if (!writeImage(std::filesystem::path(options.outputDir) / entry.name, image)) ++failures;
        if (!options.sheet.empty()) sheet.add(entry.name, image);
    }
    if (!options.sheet.empty() && !options.listOnly && !writeImage(options.sheet, sheet.compose())) ++failures;
    if (!options.iconDir.empty() && !options.listOnly) {
        for (int size : assets::IconArt::kAppIconSizes) {
            const std::string folder = std::to_string(size) + "x" + std::to_string(size);
            const auto path = std::filesystem::path(options.iconDir) / "hicolor" / folder / "apps" / "diction.png";
            if (!writeImage(path, assets::IconArt::appIcon(size))) ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "diction-assets: SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    int status = drawAll(options);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return status;
}

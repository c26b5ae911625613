// The gallery scene. Groups are stacked from the top of the visible area
// down; every node gets a "gallery.*" name for dumps and scripts.
//
// NOTE: the images come from the generated assets (res/...). When one is
// missing the gallery still starts: a blank sprite of a plain colour takes
// its place and the log names the file.
#include "tools/diction-gallery/GalleryScene.h"

#include <algorithm>

#include "platform/DrawNode.h"
#include "platform/Files.h"
#include "platform/ListView.h"
#include "platform/Log.h"
#include "platform/RichText.h"
#include "platform/Sprite.h"
#include "platform/Widget.h"

namespace gallery {

namespace {

constexpr float MARGIN = 24.f;
constexpr float GAP = 18.f;
const pf::Color3B GREY(66, 66, 66);
const pf::Color3B DARK_RED(142, 0, 28);
const pf::Color3B BLUE(30, 80, 190);
const pf::Color3B GREEN(20, 130, 60);

const char* const FONT_LIGHT = "fonts/Ubuntu-Light.ttf";
const char* const FONT_REGULAR = "fonts/Ubuntu-Regular.ttf";
const char* const FONT_BOLD = "fonts/Ubuntu-Bold.ttf";
const char* const FONT_MONO = "fonts/PTM55F.ttf";

const char* const SPRITE_IMAGE = "res/buttons/helpDirection.png";
const char* const BUTTON_NORMAL = "res/buttons/save_normal.png";
const char* const BUTTON_PRESSED = "res/buttons/save_pressed.png";
const char* const BUTTON_DISABLED = "res/buttons/save_disabled.png";

bool assetExists(const std::string& file) {
    pf::FileUtils& files = pf::FileUtils::getInstance();
    return files.isFileExist(files.fullPathForFilename(file));
}

pf::Ptr<pf::Sprite> blankSprite(pf::Size size, pf::Color3B color) {
    pf::Ptr<pf::Sprite> sprite = pf::Sprite::create();
    sprite->setTextureRect(pf::Rect(0, 0, size.width, size.height));
    sprite->setColor(color);
    return sprite;
}

// The image, or a blank stand-in of `fallback` size when it cannot be loaded.
pf::Ptr<pf::Sprite> imageOrBlank(const std::string& file, pf::Size fallback, pf::Color3B color) {
    if (assetExists(file)) {
        if (pf::Ptr<pf::Sprite> sprite = pf::Sprite::create(file)) return sprite;
    }
    pf::log("gallery: image %s is missing; showing a blank sprite", file.c_str());
    return blankSprite(fallback, color);
}

// The scale that fits the node's content into the box without enlarging it.
float fitScale(const pf::Node& node, float maxWidth, float maxHeight) {
    const pf::Size size = node.getContentSize();
    if (size.width <= 0 || size.height <= 0) return 1.f;
    return std::min({1.f, maxWidth / size.width, maxHeight / size.height});
}

pf::Ptr<pf::Widget> listItem(int index, float width) {
    const pf::Size size(width, 40);
    pf::Ptr<pf::Widget> item = pf::Widget::create();
    item->setName("gallery.list.item" + std::to_string(index));
    item->setContentSize(size);
    pf::Ptr<pf::Sprite> face = blankSprite(size, index % 2 ? pf::Color3B(242, 237, 229) : pf::Color3B(242, 218, 173));
    face->setAnchorPoint(pf::Vec2::ANCHOR_BOTTOM_LEFT);
    item->addChild(face);
    pf::Ptr<pf::Label> label = pf::Label::createWithTTF("Строка " + std::to_string(index), FONT_REGULAR, 22);
    if (label) {
        label->setTextColor(pf::Color4B(GREY));
        label->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
        label->setPosition(size.width / 2, size.height / 2);
        item->addChild(label);
    }
    return item;
}

}  // namespace

void installView(const std::shared_ptr<pf::View>& view) {
    view->setDesignResolutionSize(768, 1024, pf::ResolutionPolicy::NO_BORDER);
    pf::Director* director = pf::Director::getInstance();
    director->setOpenGLView(view);
    director->setContentScaleFactor(2.f);
    director->setClearColor(pf::Color4F(1, 1, 1, 1));
}

bool GalleryScene::init() {
    if (!Scene::init()) return false;
    setName("gallery");
    pf::Director* director = pf::Director::getInstance();
    const pf::Vec2 origin = director->getVisibleOrigin();
    const pf::Size visible = director->getVisibleSize();
    m_left = origin.x + MARGIN;
    m_width = visible.width - 2 * MARGIN;
    addBackground();
    float top = origin.y + visible.height - MARGIN;
    top = addFonts(top);
    top = addRichText(top - GAP);
    top = addSprites(top - GAP);
    top = addButtons(top - GAP);
    top = addCheckBox(top - GAP);
    addListAndLines(top - GAP);
    return true;
}

void GalleryScene::addBackground() {
    pf::Director* director = pf::Director::getInstance();
    const pf::Size visible = director->getVisibleSize();
    pf::Ptr<pf::Sprite> background = imageOrBlank("res/bg_pattern.png", visible, pf::Color3B(250, 247, 240));
    background->setTextureRepeat(true);
    background->setTextureRect(pf::Rect(0, 0, visible.width, visible.height));
    background->setAnchorPoint(pf::Vec2::ANCHOR_BOTTOM_LEFT);
    background->setPosition(director->getVisibleOrigin());
    background->setName("gallery.background");
    addChild(background, -1);
}

pf::Ptr<pf::Label> GalleryScene::addLabel(const std::string& name, const std::string& text, const std::string& font,
                                          float size, float top) {
    pf::Ptr<pf::Label> label = pf::Label::createWithTTF(text, font, size, pf::Size(m_width, 0));
    if (!label) return nullptr;  // the font is missing; Label has logged it
    label->setName(name);
    label->setTextColor(pf::Color4B(GREY));
    label->setAnchorPoint(pf::Vec2(0, 1));
    label->setPosition(m_left, top);
    addChild(label);
    return label;
}

float GalleryScene::addFonts(float top) {
    enum Style {
        PLAIN,
        TITLE,
        UNDERLINED,
        STRUCK
    };
    struct Line {
        const char* name;
        const char* text;
        const char* font;
        Style style;
    };
    static const Line lines[] = {
        {"gallery.title", "Галерея виджетов", FONT_BOLD, TITLE},
        {"gallery.font.light", "Ubuntu Light: съешь ещё этих булок", FONT_LIGHT, PLAIN},
        {"gallery.font.regular", "Ubuntu Regular: съешь ещё этих булок", FONT_REGULAR, PLAIN},
        {"gallery.font.bold", "Ubuntu Bold: подчёркнутый текст", FONT_BOLD, UNDERLINED},
        {"gallery.font.mono", "PT Mono: зачёркнутый текст", FONT_MONO, STRUCK},
    };
    for (const Line& line : lines) {
        pf::Ptr<pf::Label> label = addLabel(line.name, line.text, line.font, 26, top);
        if (!label) continue;
        if (line.style == TITLE) label->setTextColor(pf::Color4B(DARK_RED));
        if (line.style == UNDERLINED) label->enableUnderline();
        if (line.style == STRUCK) label->enableStrikethrough();
        top -= label->getContentSize().height + 6;
    }
    // A label that is there but hidden: scripts check that it can be neither
    // seen nor tapped.
    if (pf::Ptr<pf::Label> hidden = addLabel("gallery.hidden", "Скрытая надпись", FONT_REGULAR, 26, top))
        hidden->setVisible(false);
    return top;
}

float GalleryScene::addRichText(float top) {
    pf::Ptr<pf::RichText> rich = pf::RichText::create();
    rich->setName("gallery.richText");
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(pf::Size(m_width * 0.75f, 0));
    using E = pf::RichElementText;
    rich->pushBackElement(E::create(1, DARK_RED, 255, "Тёмно-красный, ", FONT_BOLD, 24));
    rich->pushBackElement(E::create(2, BLUE, 255, "синий, ", FONT_REGULAR, 24));
    rich->pushBackElement(E::create(3, GREEN, 255, "зелёный подчёркнутый ", FONT_REGULAR, 24, E::UNDERLINE));
    rich->pushBackElement(
        E::create(4, GREY, 160, "и полупрозрачный серый текст, перенесённый по ширине.", FONT_LIGHT, 24));
    rich->formatText();
    rich->setAnchorPoint(pf::Vec2(0, 1));
    rich->setPosition(m_left, top);
    addChild(rich);
    return top - rich->getContentSize().height;
}

float GalleryScene::addSprites(float top) {
    constexpr float CELL = 96.f;
    struct Variant {
        const char* name;
        float rotation;
        float mirror;
    };
    static const Variant variants[] = {
        {"gallery.sprite", 0, 1}, {"gallery.sprite.rotated", 30, 1}, {"gallery.sprite.mirrored", 0, -1}};
    float x = m_left + CELL / 2;
    for (const Variant& variant : variants) {
        pf::Ptr<pf::Sprite> sprite = imageOrBlank(SPRITE_IMAGE, pf::Size(CELL * 0.8f, CELL * 0.5f), BLUE);
        const float scale = fitScale(*sprite, CELL * 0.9f, CELL * 0.9f);
        sprite->setName(variant.name);
        sprite->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
        sprite->setScale(scale * variant.mirror, scale);
        sprite->setRotation(variant.rotation);
        sprite->setPosition(x, top - CELL / 2);
        addChild(sprite);
        x += CELL + GAP;
    }
    pf::Ptr<pf::Sprite> blank = blankSprite(pf::Size(CELL * 0.8f, CELL * 0.6f), DARK_RED);
    blank->setName("gallery.blank");
    blank->setOpacity(200);
    blank->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    blank->setPosition(x, top - CELL / 2);
    addChild(blank);
    return top - CELL;
}

float GalleryScene::addButtons(float top) {
    const float cell = (m_width - 2 * GAP) / 3;
    const bool haveImages = assetExists(BUTTON_NORMAL) && assetExists(BUTTON_PRESSED) && assetExists(BUTTON_DISABLED);
    if (!haveImages) pf::log("gallery: button images res/buttons/save_*.png are missing; showing blank buttons");
    static const char* const names[] = {"gallery.button.normal", "gallery.button.pressed", "gallery.button.disabled"};
    float height = 0.f;
    for (int i = 0; i < 3; ++i) {
        pf::Ptr<pf::Button> button =
            haveImages ? pf::Button::create(BUTTON_NORMAL, BUTTON_PRESSED, BUTTON_DISABLED) : pf::Button::create();
        if (!haveImages) {
            button->setContentSize(pf::Size(cell, 60));
            pf::Ptr<pf::Sprite> face = blankSprite(pf::Size(cell, 60), i == 2 ? pf::Color3B(200, 200, 200) : DARK_RED);
            face->setAnchorPoint(pf::Vec2::ANCHOR_BOTTOM_LEFT);
            button->addChild(face);
        }
        const float scale = fitScale(*button, cell, 120);
        button->setName(names[i]);
        button->setScale(scale);
        button->setAnchorPoint(pf::Vec2(0.5f, 1));
        button->setPosition(m_left + cell / 2 + i * (cell + GAP), top);
        if (i == 1) button->setHighlighted(true);
        if (i == 2) button->setEnabled(false);
        addChild(button);
        height = std::max(height, button->getContentSize().height * scale);
    }
    pf::nodeCast<pf::Button>(getChildByName(names[0]))->addClickEventListener([this](pf::Widget*) {
        ++m_clicks;
        if (m_clicksLabel) m_clicksLabel->setString("Нажатий: " + std::to_string(m_clicks));
    });
    return top - height;
}

float GalleryScene::addCheckBox(float top) {
    constexpr float BOX = 56.f;
    pf::Ptr<pf::CheckBox> box =
        pf::CheckBox::create("res/checkbox/bgNormal.png", "res/checkbox/bgPressed.png", "res/checkbox/logoNormal.png",
                             "res/checkbox/bgDisabled.png", "res/checkbox/logoDisabled.png");
    pf::Ptr<pf::Node> shown = box;
    if (box) {
        box->setSelected(true);
        box->setScale(fitScale(*box, BOX, BOX));
    } else {
        pf::log("gallery: the check box images res/checkbox/*.png are missing; showing a blank sprite");
        shown = blankSprite(pf::Size(BOX, BOX), GREEN);
    }
    shown->setName("gallery.checkBox");
    shown->setAnchorPoint(pf::Vec2(0, 0.5f));
    shown->setPosition(m_left, top - BOX / 2);
    addChild(shown);
    if (pf::Ptr<pf::Label> caption = addLabel("gallery.checkBox.caption", "Флажок выбран", FONT_REGULAR, 24, top)) {
        caption->setPosition(m_left + BOX + GAP, top - (BOX - caption->getContentSize().height) / 2);
    }
    m_clicksLabel = addLabel("gallery.clicks", "Нажатий: 0", FONT_MONO, 24, top);
    if (m_clicksLabel) {
        m_clicksLabel->setDimensions(0, 0);
        m_clicksLabel->setAnchorPoint(pf::Vec2(1, 1));
        m_clicksLabel->setPosition(m_left + m_width, top - (BOX - m_clicksLabel->getContentSize().height) / 2);
    }
    return top - BOX;
}

float GalleryScene::addListAndLines(float top) {
    const float listWidth = m_width * 0.55f;
    const float listHeight = 300.f;
    pf::Ptr<pf::ListView> list = pf::ListView::create();
    list->setName("gallery.list");
    list->setContentSize(pf::Size(listWidth, listHeight));
    list->setItemsMargin(4);
    list->setGravity(pf::ListView::Gravity::CENTER_HORIZONTAL);
    for (int i = 1; i <= 12; ++i) list->pushBackCustomItem(listItem(i, listWidth - 16));
    list->doLayout();
    // Part-way down, so the clipping at both edges shows.
    list->setScrollOffset(list->getInnerHeight() / 3 + 10);
    list->setAnchorPoint(pf::Vec2::ANCHOR_BOTTOM_LEFT);
    list->setPosition(m_left, top - listHeight);
    addChild(list);

    pf::Ptr<pf::DrawNode> lines = pf::DrawNode::create();
    lines->setName("gallery.lines");
    const float x0 = m_left + listWidth + GAP;
    const float x1 = m_left + m_width;
    const struct {
        float width;
        pf::Color4F color;
    } styles[] = {{1, pf::Color4F(GREY)},
                  {2, pf::Color4F(DARK_RED)},
                  {4, pf::Color4F(BLUE, 0.8f)},
                  {8, pf::Color4F(GREEN, 0.5f)}};
    float y = top - 20;
    for (const auto& style : styles) {
        lines->setLineWidth(style.width);
        lines->drawLine(pf::Vec2(x0, y), pf::Vec2(x1, y), style.color);
        y -= 36;
    }
    lines->setLineWidth(3);
    lines->drawLine(pf::Vec2(x0, top - listHeight), pf::Vec2(x1, y + 20), pf::Color4F(DARK_RED));
    addChild(lines);
    return top - listHeight;
}

}  // namespace gallery

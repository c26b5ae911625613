// Where the builder puts its nodes on screens of other shapes; a frame
// narrower than the design has a visible origin away from 0, which shows a
// position that counts the origin twice.
#include <gtest/gtest.h>

#include "builder/BuilderSceneTest.h"
#include "platform/Director.h"
#include "ui/ScreenParts.h"

namespace {

struct Frame {
    pf::Size size;
    // The way on stays centred under the slot; where not, it stands beside
    // the wildcard captions, in their row (a 3:4 tablet has the room there).
    bool toTrainingsCentred;
};

void PrintTo(const Frame& frame, std::ostream* os) { *os << frame.size.width << "x" << frame.size.height; }

float worldScale(const pf::Node* node, bool x) {
    float scale = 1.f;
    for (const pf::Node* n = node; n; n = n->getParent()) scale *= x ? n->getScaleX() : n->getScaleY();
    return scale;
}

class BuilderLayoutTest : public BuilderSceneTest, public ::testing::WithParamInterface<Frame> {
protected:
    pf::Size frame() const override { return GetParam().size; }
    // The node's box as it shows once its page is on screen.
    static pf::Rect onScreen(pf::Node* node, pf::Node* page) {
        pf::Rect box = node->getWorldBoundingBox();
        box.origin = box.origin - page->getPosition();
        return box;
    }
    static bool inside(const pf::Rect& box, const pf::Rect& area) {
        const float slack = 0.5f;
        return box.getMinX() >= area.getMinX() - slack && box.getMaxX() <= area.getMaxX() + slack &&
               box.getMinY() >= area.getMinY() - slack && box.getMaxY() <= area.getMaxY() + slack;
    }
};

TEST_P(BuilderLayoutTest, PagesButtonsAndLabelsSitWhereTheyBelongOnScreen) {
    press("р");
    const VisibleArea area = VisibleArea::current();
    SceneSyllableBuilder* b = builder();
    EXPECT_EQ(b->getTrainWordsButton()->getPosition(), area.at(0.75f, 0.15f));
    EXPECT_FLOAT_EQ(b->getTrainSyllablesButton()->getPositionY(), b->getTrainWordsButton()->getPositionY());
    EXPECT_FLOAT_EQ(b->getTrainSyllablesButton()->getPositionX(), area.at(0.25f, 0).x);
    const SyllablePlaceholder* slot = b->getSlot();
    EXPECT_EQ(slot->getPosition(), area.at(0.5f, 0.7f));
    EXPECT_NEAR(b->getSaveButton()->getPositionY(),
                slot->getPositionY() - 0.5f * slot->getContentSize().height -
                    1.5f * b->getSaveButton()->getContentSize().height,
                0.01f);
    EXPECT_FLOAT_EQ(b->getSaveButton()->getPositionX(), area.centre().x);
    pf::Node* back = b->getChildByName("BuilderBack");
    EXPECT_FLOAT_EQ(b->getWordsCountLabel()->getPositionX(), area.at(0.02f, 0).x);
    EXPECT_NEAR(b->getWordsCountLabel()->getPositionY(), back->getPositionY() - 2 * back->getContentSize().height,
                0.01f);

    const pf::Rect screen = area.rect();
    for (pf::Node* node :
         std::vector<pf::Node*>{b->getTrainWordsButton(), b->getTrainSyllablesButton(), b->getSaveButton()})
        EXPECT_TRUE(inside(onScreen(node, b->getFiltersPage()), screen)) << node->getName();
    for (OptionWithCheckBox* option : b->getOptions())
        EXPECT_TRUE(inside(onScreen(option, b->getFiltersPage()), screen)) << option->getName();
    for (const auto& tile : b->getKeys())
        EXPECT_TRUE(inside(onScreen(tile->getContainer(), b->getKeyboardPage()), screen)) << tile->getContent();
    EXPECT_TRUE(inside(onScreen(b->getToTrainingsButton(), b->getKeyboardPage()), screen));
    for (pf::Node* node : std::vector<pf::Node*>{b->getWordsCountLabel(), b->getSyllablesCountLabel(), back,
                                                 b->getChildByName("BuilderMenu"), b->getChildByName("BuilderHelp")})
        EXPECT_TRUE(inside(node->getWorldBoundingBox(), screen)) << node->getName();

    // One font size for every caption, each fitting its row.
    const float captionSize = b->getOptions().front()->getLabel()->getRenderedFontSize();
    for (OptionWithCheckBox* option : b->getOptions()) {
        EXPECT_FLOAT_EQ(option->getLabel()->getRenderedFontSize(), captionSize) << option->getName();
        EXPECT_LE(pf::measureText(option->getName(), FONT_LIGHT, captionSize).width,
                  option->getLabel()->getDimensions().width + 0.5f)
            << option->getName();
    }
    // The lowest option stays above the training buttons.
    EXPECT_GT(onScreen(b->getOptions().back(), b->getFiltersPage()).getMinY(),
              onScreen(b->getTrainWordsButton(), b->getFiltersPage()).getMaxY());
    // The way on stands between the slot and the keys and runs into no
    // wildcard tile or caption, nor a wildcard into a letter key; the
    // captions read about as well as the counts above them (nearly as tall:
    // in the narrowest window they give up a little rather than run over Б;
    // never narrowed alone; the full text colour) and stay on screen.
    const pf::Rect toTrainings = onScreen(b->getToTrainingsButton(), b->getKeyboardPage());
    const pf::Rect slotBox = slot->getWorldBoundingBox();
    EXPECT_LE(toTrainings.getMaxY(), slotBox.getMinY());
    if (GetParam().toTrainingsCentred) EXPECT_NEAR(toTrainings.getMidX(), slotBox.getMidX(), 0.01f);
    else EXPECT_GT(toTrainings.getMinX(), slotBox.getMidX() - 0.5f * toTrainings.size.width);
    const float countHeight = b->getWordsCountLabel()->getContentSize().height;
    for (const auto& tile : b->getKeys()) {
        if (tile->getKind() != SYLLABLE_ELEMENT_LETTER) {
            EXPECT_FALSE(onScreen(tile.get(), b->getKeyboardPage()).intersectsRect(toTrainings)) << "wildcard tile";
            for (const auto& key : b->getKeys()) {
                if (key->getKind() != SYLLABLE_ELEMENT_LETTER) continue;
                EXPECT_FALSE(tile->getWorldBoundingBox().intersectsRect(key->getWorldBoundingBox()))
                    << "wildcard tile over " << key->getContent();
            }
        }
        for (const auto& child : tile->getChildren()) {
            if (child->getName() == "WildcardCaption") {
                const pf::Rect caption = onScreen(child.get(), b->getKeyboardPage());
                EXPECT_FALSE(caption.intersectsRect(toTrainings))
                    << "caption to " << caption.getMaxX() << ", button from " << toTrainings.getMinX();
                EXPECT_GE(caption.size.height, 0.9f * countHeight);
                EXPECT_GE(worldScale(child.get(), true), 0.85f * worldScale(child.get(), false));
                for (const auto& key : b->getKeys()) {
                    if (key->getKind() != SYLLABLE_ELEMENT_LETTER) continue;
                    EXPECT_FALSE(child->getWorldBoundingBox().intersectsRect(key->getWorldBoundingBox()))
                        << "caption over " << key->getContent();
                }
                EXPECT_EQ(child->getDisplayedOpacity(), 255);
                EXPECT_TRUE(inside(caption, screen));
            }
        }
        // Every letter stays inside its tile's border (Щ and Ю are the widest).
        const pf::Rect letter = tile->getLabel()->getWorldBoundingBox();
        const pf::Rect face = tile->getContainer()->getWorldBoundingBox();
        EXPECT_LE(letter.size.width, 0.7f * face.size.width + 0.5f) << tile->getContent();
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, BuilderLayoutTest,
                         ::testing::Values(Frame{{1080, 1920}, true}, Frame{{768, 1024}, false},
                                           Frame{{480, 800}, true}, Frame{{320, 480}, true}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.size.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.size.height));
                         });

}  // namespace

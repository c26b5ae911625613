// Every screen of the application, walked as a user reaches it, at the
// smallest window, a common laptop screen and a full HD one: every text a
// user reads is large enough to read, no two controls overlap and no
// control is cut by the window's edge.
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/BaseHolder.h"
#include "launch/AppDelegate.h"
#include "platform/Director.h"
#include "platform/Driver.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "platform/RichText.h"
#include "platform/Widget.h"
#include "support/HeadlessTest.h"
#include "trainer/RecordingControls.h"

namespace {

// The height of a capital over the font size: the Ubuntu faces and PT Mono
// both draw their capitals at about 0.69 of the em.
constexpr float kCapitalShare = 0.69f;

struct Frame {
    pf::Size size;
    float minCapitalPixels;
};

void PrintTo(const Frame& frame, std::ostream* os) { *os << frame.size.width << "x" << frame.size.height; }

float worldScaleY(const pf::Node* node) {
    float scale = 1.f;
    for (const pf::Node* n = node; n; n = n->getParent()) scale *= std::fabs(n->getScaleY());
    return scale;
}

float worldScaleX(const pf::Node* node) {
    float scale = 1.f;
    for (const pf::Node* n = node; n; n = n->getParent()) scale *= std::fabs(n->getScaleX());
    return scale;
}

bool shown(const pf::Node* node) {
    if (!node->isVisibleInTree()) return false;
    for (const pf::Node* n = node; n; n = n->getParent())
        if (n->getOpacity() == 0) return false;
    return true;
}

void collect(pf::Node* node, std::vector<pf::Node*>& out) {
    out.push_back(node);
    for (const auto& child : node->getChildren()) collect(child.get(), out);
}

// What of a control is on screen: a list's row only within its list (a row
// scrolled out of the list is clipped away, whatever lies beneath it).
pf::Rect shownBox(const pf::Node* control) {
    const pf::Rect box = control->getWorldBoundingBox();
    const pf::ListView* list = pf::ListView::enclosing(control);
    if (!list) return box;
    const pf::Rect view = list->getWorldBoundingBox();
    const float minX = std::max(box.getMinX(), view.getMinX()), maxX = std::min(box.getMaxX(), view.getMaxX());
    const float minY = std::max(box.getMinY(), view.getMinY()), maxY = std::min(box.getMaxY(), view.getMaxY());
    return pf::Rect(minX, minY, std::max(0.f, maxX - minX), std::max(0.f, maxY - minY));
}

bool isAncestor(const pf::Node* a, const pf::Node* b) {
    for (const pf::Node* n = b; n; n = n->getParent())
        if (n == a) return true;
    return false;
}

// How far a text may be narrowed (its width's scale over its height's) and
// still read as the font it is drawn in. Two fits are narrower on purpose,
// each with a floor of its own, so that a layout narrowing them further is
// still found: a key's letter, a single bold capital, narrowed to stay
// inside its tile's face (Щ and Ю), and the caption of a trainer's pill,
// a word or two that stay whole inside the outline. Nothing else is let
// off, the builder's wildcard captions least of all.
float leastSqueezeOf(const pf::Node* node) {
    const pf::Node* parent = node->getParent();
    const auto* key = dynamic_cast<const BaseHolder*>(parent);
    if (key && key->getLabel() == node) return 0.7f;
    if (dynamic_cast<const PillButton*>(parent)) return 0.7f;
    return 0.85f;
}

class ReadabilityTest : public harness::HeadlessTest, public ::testing::WithParamInterface<Frame> {
protected:
    harness::EnvironmentOptions environmentOptions() const override { return {GetParam().size}; }

    void go(const std::string& name) {
        const auto failure = driver().tapNodeChecked(name);
        ASSERT_FALSE(failure) << *failure;
        ASSERT_TRUE(driver().waitIdle());
    }
    void press(const std::string& text) {
        const auto failure = driver().tapText(text);
        ASSERT_FALSE(failure) << *failure;
        ASSERT_TRUE(driver().waitIdle());
    }

    // Every fault of the screen in front, one line each.
    std::vector<std::string> faults(const std::string& screen) const {
        pf::Director* director = pf::Director::getInstance();
        const float pixelsPerPoint = director->getOpenGLView()->getScaleY();
        const pf::Rect window(director->getVisibleOrigin(), director->getVisibleSize());
        std::vector<pf::Node*> nodes;
        collect(director->getRunningScene(), nodes);
        std::vector<std::string> found;
        const auto fault = [&](const std::string& what) { found.push_back(screen + ": " + what); };
        const auto checkText = [&](const pf::Node* node, const std::string& text, float fontSize) {
            if (text.empty() || text.find_first_not_of(" ") == std::string::npos) return;
            const float capitals = kCapitalShare * fontSize * worldScaleY(node) * pixelsPerPoint;
            if (capitals + 0.05f < GetParam().minCapitalPixels) {
                std::ostringstream line;
                line.precision(2);
                line << std::fixed << '"' << text << "\" (" << node->getName() << ") has " << capitals
                     << " px capitals";
                fault(line.str());
            }
            const float squeeze = worldScaleX(node) / worldScaleY(node);
            if (squeeze + 0.005f < leastSqueezeOf(node)) {
                std::ostringstream line;
                line.precision(2);
                line << std::fixed << '"' << text << "\" (" << node->getName() << ") is squeezed to " << squeeze;
                fault(line.str());
            }
        };
        std::vector<const pf::Node*> controls;
        std::vector<const pf::Node*> texts;
        for (pf::Node* node : nodes) {
            if (!shown(node)) continue;
            const pf::Rect box = node->getWorldBoundingBox();
            // Off the window altogether (a page that waits beside it, touching
            // the edge at most).
            const float inX = std::min(box.getMaxX(), window.getMaxX()) - std::max(box.getMinX(), window.getMinX());
            const float inY = std::min(box.getMaxY(), window.getMaxY()) - std::max(box.getMinY(), window.getMinY());
            if (inX <= 0.5f || inY <= 0.5f) continue;
            if (auto* label = pf::nodeCast<pf::Label>(node)) {
                checkText(node, label->getString(), label->getFontSize());
                if (!label->getString().empty()) texts.push_back(node);
            }
            if (auto* rich = pf::nodeCast<pf::RichText>(node))
                for (const auto& element : rich->getElements()) checkText(node, element->text, element->fontSize);
            // A widget that takes taps, or a key of the builder's keyboards.
            auto* widget = dynamic_cast<const pf::Widget*>(node);
            const bool key = pf::nodeCast<BaseHolder>(node) != nullptr;
            if (!key && (!widget || !widget->isTouchEnabled())) continue;
            if (box.size.width <= 0 || box.size.height <= 0) continue;
            // A row scrolled partly out of its list is clipped by the list,
            // which is checked itself.
            if (!pf::ListView::enclosing(node) &&
                (box.getMinX() < window.getMinX() - 0.5f || box.getMaxX() > window.getMaxX() + 0.5f ||
                 box.getMinY() < window.getMinY() - 0.5f || box.getMaxY() > window.getMaxY() + 0.5f))
                fault("\"" + node->getName() + "\" is cut by the window's edge");
            controls.push_back(node);
        }
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                if (isAncestor(controls[i], controls[j]) || isAncestor(controls[j], controls[i])) continue;
                const pf::Rect a = shownBox(controls[i]), b = shownBox(controls[j]);
                const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
                const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
                if (w > 1.f && h > 1.f)
                    fault("\"" + controls[i]->getName() + "\" overlaps \"" + controls[j]->getName() + "\"");
            }
        // A text over a control it does not belong to hides the one or the other.
        for (const pf::Node* text : texts)
            for (const pf::Node* control : controls) {
                // A hint may stand in an empty list.
                if (isAncestor(control, text) || isAncestor(text, control) ||
                    dynamic_cast<const pf::ListView*>(control))
                    continue;
                const pf::Rect a = text->getWorldBoundingBox(), b = shownBox(control);
                const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
                const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
                if (w > 1.f && h > 1.f)
                    fault("\"" + pf::nodeCast<pf::Label>(const_cast<pf::Node*>(text))->getString() + "\" lies over \"" +
                          control->getName() + "\"");
            }
        return found;
    }

    AppDelegate m_delegate;
};

TEST_P(ReadabilityTest, EveryScreenIsReadableWithoutOverlapsOrCuts) {
    ASSERT_TRUE(env().startApplication(m_delegate));
    ASSERT_TRUE(driver().waitIdle());
    std::vector<std::string> all;
    const auto look = [&](const std::string& screen) {
        const std::vector<std::string> found = faults(screen);
        all.insert(all.end(), found.begin(), found.end());
    };
    look("the builder's keyboard");
    press("Р");
    press("[•]");
    look("the builder with counts");
    go("ToTrainings");
    look("the filter page");
    go("TrainWords");
    look("the words trainer");
    go("TrainerMenu");
    look("the words' settings");
    go("SettingsBack");
    go("TrainerBack");
    go("BuilderBack");  // from the filter page to the keyboard
    go("BuilderBack");
    look("the main menu");
    go("MainMenuFavorites");
    look("the favorites");
    go("FavoritesBack");
    go("MainMenuTwisters");
    look("the twisters");
    go("TrainerBack");
    go("MainMenuLiguria");
    look("the liguria text");
    go("TrainerBack");
    go("MainMenuSettings");
    look("the main settings");
    std::string report;
    for (const std::string& line : all) report += "\n  " + line;
    EXPECT_TRUE(all.empty()) << all.size() << " faults:" << report;
}

INSTANTIATE_TEST_SUITE_P(Windows, ReadabilityTest,
                         ::testing::Values(Frame{{360, 480}, 9.f}, Frame{{1366, 768}, 12.f}, Frame{{1920, 1080}, 12.f},
                                           Frame{{372, 662}, 9.f}, Frame{{360, 640}, 9.f}, Frame{{1366, 749}, 12.f},
                                           Frame{{1920, 1061}, 12.f}, Frame{{1280, 720}, 12.f},
                                           Frame{{1024, 768}, 12.f},
                                           // Low wide windows, common desktop sizes among them. Their bound is
                                           // readableCapitalPixels() at the frame's height, rounded down to 0.1 px.
                                           Frame{{640, 480}, 9.f}, Frame{{800, 600}, 10.5f}, Frame{{900, 480}, 9.f},
                                           Frame{{700, 500}, 9.2f}),
                         [](const ::testing::TestParamInfo<Frame>& info) {
                             return std::to_string(int(info.param.size.width)) + "x" +
                                    std::to_string(int(info.param.size.height));
                         });

}  // namespace

#include "trainer/CellContent.h"

#include "app/Common.h"
#include "app/Constants.h"
#include "platform/Settings.h"
#include "trainer/TrainerScene.h"

int CellContent::setting(const char* key, int defaultValue) {
    return pf::Settings::getInstance().getIntegerForKey(key, defaultValue);
}

void CellContent::describe(const TrainerScene& scene, TrainingRecord& record) const {
    record.pattern = scene.patternName();
}

void CellContent::textSizeChanged(TrainerScene& scene) {
    scene.buildCells(static_cast<int>(itemCount()), scene.page().start());
}

void CellContent::rearranged(TrainerScene& scene) { scene.buildCells(static_cast<int>(itemCount()), scene.keptItem()); }

void CellContent::fillPage(TrainerScene& scene) {
    readStyle();
    const float fontSize = scene.wordFontSize();
    const float textWidth = scene.cellTextWidth();
    const size_t first = static_cast<size_t>(scene.page().start());
    std::vector<TrainerScene::Cell>& cells = scene.cells();
    for (size_t row = 0; row < cells.size(); ++row) {
        TrainerScene::Cell& cell = cells[row];
        pf::RichText& text = *cell.text;
        text.removeAllElements();
        text.setScaleX(1);
        const size_t index = first + row;
        if (index >= itemCount()) {
            cell.word.clear();  // blank and silent
            continue;
        }
        cell.word = item(index);
        for (const TextRun& run : runs(index))
            text.pushBackElement(pf::RichElementText::create(0, run.marked ? COLOR_DARK_RED : COLOR_GREY, 255,
                                                             ws2s(run.text), FONT_BOLD, fontSize));
        text.formatText();
        const float width = text.getTextWidth();
        if (width > textWidth && width > 0) text.setScaleX(textWidth / width);
    }
}

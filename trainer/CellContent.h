// The content of the modes that show one item a cell (words, syllables): the
// page's cells filled in the trainer's bold font, marked runs in the mark
// colour, a text wider than the screen squeezed, never wrapped or cut.
#pragma once

#include <string>
#include <vector>

#include "trainer/TrainerMode.h"
#include "trainer/TrainerText.h"

class CellContent : public TrainerContent {
public:
    void fillPage(TrainerScene& scene) override;
    void describe(const TrainerScene& scene, TrainingRecord& record) const override;
    // New cells for the new rows, on the page that holds the first item shown.
    void textSizeChanged(TrainerScene& scene) override;
    // New cells for the arrangement's rows and columns, on the page that
    // holds the scene's kept item.
    void rearranged(TrainerScene& scene) override;

protected:
    virtual size_t itemCount() const = 0;
    // Reads the display settings; called once before each page is filled.
    virtual void readStyle() = 0;
    // The item as stored (a cell keeps it as its word) and as shown.
    virtual std::string item(size_t index) const = 0;
    virtual std::vector<TextRun> runs(size_t index) const = 0;

    static int setting(const char* key, int defaultValue);
};

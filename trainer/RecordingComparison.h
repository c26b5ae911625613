// RecordingComparison: the model and the take one above the other on a
// common time axis (the loudness envelope as bars, the pitch of the voiced
// frames as dots, the pauses shaded), with the figures beneath in Russian.
// Drawn with the scene layer; the drawing is rebuilt only when a new
// comparison is shown.
#pragma once

#include <string>
#include <vector>

#include "audio/Analysis.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Node.h"

class RecordingComparison : public pf::Node {
    PF_NODE_TYPE(RecordingComparison)
    static pf::Ptr<RecordingComparison> create(const pf::Size& size, float fontSize);

    void show(const audio::Analysis& model, const audio::Analysis& take);
    // The figure lines as shown, for tests and scripts.
    std::vector<std::string> figureTexts() const;
    // The lines for a model and a take, with decimal commas.
    static std::vector<std::string> figureLines(const audio::Analysis& model, const audio::Analysis& take);
    // "1,4" for 1.4: one decimal, a comma, a true minus sign.
    static std::string decimal(double value);

protected:
    RecordingComparison() = default;
    bool init(const pf::Size& size, float fontSize);

private:
    void drawTrack(const audio::Analysis& analysis, const pf::Rect& box, double axisSeconds, double startSeconds);
    float m_fontSize = 0;
    pf::Ptr<pf::DrawNode> m_drawing;
    std::vector<pf::Ptr<pf::Label>> m_figures;
    std::vector<pf::Ptr<pf::Label>> m_axisLabels;
    pf::Ptr<pf::Label> m_modelTitle, m_takeTitle;
};

// A button whose caption is a label over a caption-less image (the main menu's
// four buttons, yes and no), in the ink of the image's state: grey on the
// normal face, ivory on the pressed one, pale when disabled. Being a label,
// the caption scales with the button, stays crisp at any size and shows in
// scripts and dumps.
#pragma once

#include <string>

#include "app/CaptionLayout.h"
#include "app/ImagePaths.h"
#include "platform/Label.h"
#include "platform/Widget.h"

class CaptionButton : public pf::Button {
    PF_NODE_TYPE(CaptionButton)
    // fontSize 0: the size the image's drawing used for its box. A caption
    // wider than the box is shrunk into it. Nothing when an image or the
    // font cannot be loaded.
    static pf::Ptr<CaptionButton> create(const img::ImageSet& images, const std::string& caption,
                                         const caption::Box& box, float fontSize = 0);
    // The same, grown round its centre where the drawn size of the caption
    // would be under leastFontSize (design points): the caption then has it.
    static pf::Ptr<CaptionButton> createReadable(const img::ImageSet& images, const std::string& caption,
                                                 const caption::Box& box, float leastFontSize);
    pf::Label* getCaption() const { return m_caption.get(); }

protected:
    CaptionButton() = default;
    bool init(const img::ImageSet& images, const std::string& caption, const caption::Box& box, float fontSize);
    void onPressStateChanged(bool pressed) override;
    void onEnabledChanged(bool enabled) override;

private:
    void recolour();

    pf::Ptr<pf::Label> m_caption;
};

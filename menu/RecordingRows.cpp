#include "menu/RecordingRows.h"

#include "app/Common.h"
#include "audio/Recorder.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "ui/InfoPopUp.h"
#include "ui/PopUp.h"

namespace {

void showNotice(const std::string& text) {
    pf::Scene* scene = pf::Director::getInstance()->getRunningScene();
    if (!scene) return;
    auto notice = InfoPopUp::create(text, Common::getInstance()->popupFontSize,
                                    pf::Size(0.8f * pf::Director::getInstance()->getVisibleSize().width, 0));
    if (!notice) return;
    notice->setName("RecordingsRemovedNotice");
    notice->setupAutoClose(2.5f);
    scene->addChild(notice, 100);
}

void removeAllTakes() {
    pf::Scene* scene = pf::Director::getInstance()->getRunningScene();
    auto question = PopUp::create();
    if (!scene || !question) return;
    question->setName("RemoveRecordingsQuestion");
    question->setupMessage("Удалить все записи?");
    std::weak_ptr<PopUp> weak = question;
    question->setupYesCallback([weak](pf::Widget*) {
        if (auto self = weak.lock()) self->close();
        audio::Recorder& recorder = audio::Recorder::get();
        recorder.setFolder(pf::FileUtils::getInstance().getWritablePath() + "recordings/");
        // Said only once the files are gone.
        recorder.removeAll([](bool ok) { showNotice(ok ? "Все записи удалены" : "Не все записи удалось удалить"); });
    });
    scene->addChild(question, 100);
}

}  // namespace

void addRecordingRows(SettingsRows& rows) {
    rows.addRadioRow("speech_rate", "Скорость речи: медленная", 120, false);
    rows.addRadioRow("speech_rate", "Скорость речи: обычная", 175, false);
    rows.addRadioRow("speech_rate", "Скорость речи: быстрая", 230, false);
    rows.addActionRow("remove_recordings", "Удалить все записи", removeAllTakes);
}

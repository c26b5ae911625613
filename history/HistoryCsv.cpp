#include "history/HistoryCsv.h"

#include <ctime>

#include "history/PatternCaption.h"

namespace {

void appendField(std::string& out, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string localTimeText(int64_t unixSeconds, int32_t utcOffset) {
    const std::time_t shifted = static_cast<std::time_t>(unixSeconds + utcOffset);
    std::tm tm{};
    gmtime_r(&shifted, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

std::string historyCsv(const std::vector<TrainingRecord>& records) {
    std::string out = "Начало,Конец,Время тренировки (с),Режим,Шаблон или звук,Страниц,Слов,Записей\n";
    out.reserve(out.size() + records.size() * 96);
    for (const TrainingRecord& record : records) {
        const std::string what = record.mode == kModeTwisters || record.mode == kModeLiguria
                                     ? (record.sound.empty() ? std::string("все звуки") : upperRussian(record.sound))
                                     : patternCaption(record.pattern);
        const std::string fields[] = {localTimeText(record.startedAt, record.utcOffset),
                                      localTimeText(record.endedAt, record.utcOffset),
                                      std::to_string(record.duration),
                                      modeCaption(record.mode),
                                      what,
                                      std::to_string(record.pages),
                                      std::to_string(record.words),
                                      std::to_string(record.takes)};
        bool first = true;
        for (const std::string& field : fields) {
            if (!first) out += ',';
            first = false;
            appendField(out, field);
        }
        out += '\n';
    }
    return out;
}

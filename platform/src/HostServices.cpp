// Host service stand-ins. Sections: analytics, speech, utility.
#include "platform/HostServices.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include <espeak-ng/speak_lib.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "JournalFile.h"
#include "StressedSpeech.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace pf {

// --- Analytics ---------------------------------------------------------------

namespace {

std::mutex g_analyticsMutex;

std::string eventLine(const std::string& name, const std::string* param, const std::string* value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("time");
    writer.String(utcTimestamp().c_str());
    writer.Key("name");
    writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    if (param && value) {
        writer.Key("param");
        writer.String(param->c_str(), static_cast<rapidjson::SizeType>(param->size()));
        writer.Key("value");
        writer.String(value->c_str(), static_cast<rapidjson::SizeType>(value->size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// NOTE: an append, not a whole-file write: the file is a journal that only
// grows, and a torn last line costs one event at most.
void appendEventLine(const std::string& line) {
    const std::string path = Analytics::filePath();
    if (path.empty()) {
        log("analytics: no state directory; event dropped");
        return;
    }
    std::lock_guard lock(g_analyticsMutex);
    JournalFile file;
    std::string error;
    if (!file.open(path, error)) {
        log("analytics: cannot open %s (%s); event dropped", path.c_str(), error.c_str());
        return;
    }
    if (!file.append(line)) log("analytics: writing %s failed", path.c_str());
}

}  // namespace

std::string Analytics::filePath() {
    const std::string state = FileUtils::getInstance().getStatePath();
    return state.empty() ? std::string() : state + "analytics.jsonl";
}

namespace {
std::vector<std::string>& loggedEventList() {
    static std::vector<std::string> events;
    return events;
}
}  // namespace

void Analytics::logEvent(const std::string& name) {
    loggedEventList().push_back(name);
    appendEventLine(eventLine(name, nullptr, nullptr));
}

void Analytics::logEvent(const std::string& name, const std::string& param, const std::string& value) {
    loggedEventList().push_back(name + " " + param + "=" + value);
    appendEventLine(eventLine(name, &param, &value));
}

const std::vector<std::string>& Analytics::loggedEvents() { return loggedEventList(); }

void Analytics::clearLoggedEvents() { loggedEventList().clear(); }

// --- Speech ------------------------------------------------------------------

namespace {

enum SpeechState {
    SPEECH_IDLE,
    SPEECH_STARTING,
    SPEECH_READY,
    SPEECH_FAILED
};

// NOTE: the start-up thread is detached and may still run when the process
// exits, so it touches nothing with a destructor: only espeak-ng and these
// atomics.
std::atomic<int> g_speechState{SPEECH_IDLE};
std::atomic<int> g_sampleRate{0};
std::atomic<bool> g_forcedNotReady{false};

constexpr int kDefaultRate = 175;  // espeak-ng's own default, words per minute

// Main thread only (speak and the tests' readers).
struct SpeechOutput {
    std::mutex mutex;
    std::vector<short> samples;
    std::string lastWord;
    double lastSeconds = 0;
    bool soundFailed = false;
    int rate = kDefaultRate;
    int appliedRate = 0;
    // The word events of the last synthesis: the word's first character in
    // espeak-ng's input (counted from 1) and its first sample.
    std::vector<std::pair<int, size_t>> wordEvents;
};

SpeechOutput& output() {
    static SpeechOutput* instance = new SpeechOutput();  // never freed: used until exit
    return *instance;
}

int collectSamples(short* wav, int count, espeak_EVENT* events) {
    for (; events && events->type != espeakEVENT_LIST_TERMINATED; ++events)
        if (events->type == espeakEVENT_WORD && events->sample >= 0)
            output().wordEvents.emplace_back(events->text_position, static_cast<size_t>(events->sample));
    if (wav && count > 0) output().samples.insert(output().samples.end(), wav, wav + count);
    return 0;  // go on synthesising
}

void startSpeechEngine() {
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (rate <= 0) {
        log("speech: espeak-ng could not start; speaking is off");
        g_speechState.store(SPEECH_FAILED);
        return;
    }
    if (espeak_SetVoiceByName("ru") != EE_OK) {
        log("speech: espeak-ng has no Russian voice; speaking is off");
        g_speechState.store(SPEECH_FAILED);
        return;
    }
    espeak_SetSynthCallback(collectSamples);
    g_sampleRate.store(rate);
    g_speechState.store(SPEECH_READY);
    log("speech: ready, %d Hz", rate);
}

}  // namespace

void SpeachWords::init() {
    int expected = SPEECH_IDLE;
    if (!g_speechState.compare_exchange_strong(expected, SPEECH_STARTING)) return;
    std::thread(startSpeechEngine).detach();
}

bool SpeachWords::getState() { return !g_forcedNotReady.load() && g_speechState.load() == SPEECH_READY; }

void SpeachWords::setForcedNotReady(bool notReady) { g_forcedNotReady.store(notReady); }

namespace {

// espeak-ng's phonemes of one word. NOTE: the caller holds the output's mutex.
std::string phonemesLocked(const std::string& word) {
    const void* next = word.c_str();
    std::string phonemes;
    while (next) {
        const char* part = espeak_TextToPhonemes(&next, espeakCHARS_UTF8, 0);
        if (!part) break;
        phonemes += part;
    }
    return phonemes;
}

// The text as espeak-ng reads it: words with a stress mark as phonemes.
std::string speechInputLocked(const std::string& text) {
    if (text.find("\xCC\x81") == std::string::npos && text.find("\xCC\x88") == std::string::npos) return text;
    return speechInputFor(text, phonemesLocked);
}

// NOTE: the caller holds the output's mutex; espeak-ng is not reentrant.
bool synthesizeLocked(SpeechOutput& out, const std::string& text, int wordsPerMinute,
                      std::string* spokenInput = nullptr) {
    out.samples.clear();
    out.wordEvents.clear();
    if (wordsPerMinute != out.appliedRate) {
        espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
        out.appliedRate = wordsPerMinute;
    }
    const std::string input = speechInputLocked(text);
    if (spokenInput) *spokenInput = input;
    // Phoneme input only where a word was turned into phonemes: any other
    // "[[" of a text stays text.
    const unsigned flags = input == text ? espeakCHARS_UTF8 : espeakCHARS_UTF8 | espeakPHONEMES;
    const espeak_ERROR result =
        espeak_Synth(input.c_str(), input.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
    if (result == EE_OK) return true;
    log("speech: synthesis of \"%s\" failed (%d)", text.c_str(), static_cast<int>(result));
    return false;
}

}  // namespace

// NOTE: synthesis runs on the calling (main) thread; a word or a line takes a
// few milliseconds with espeak-ng, short enough not to warrant a queue.
void SpeachWords::speak(const std::string& word) {
    if (!getState()) {
        log("speech: not ready; \"%s\" not spoken", word.c_str());
        return;
    }
    SpeechOutput& out = output();
    std::lock_guard lock(out.mutex);
    synthesizeLocked(out, word, out.rate);
    out.lastWord = word;
    const int rate = g_sampleRate.load();
    out.lastSeconds = rate > 0 ? static_cast<double>(out.samples.size()) / rate : 0;
    out.soundFailed = false;
    if (AudioPlayer::enabled())
        out.soundFailed = !AudioPlayer::play(std::vector<int16_t>(out.samples.begin(), out.samples.end()), rate);
}

bool SpeachWords::soundUnavailable() {
    std::lock_guard lock(output().mutex);
    return output().soundFailed;
}

double SpeachWords::lastDuration() {
    std::lock_guard lock(output().mutex);
    return output().lastSeconds;
}

void SpeachWords::setRate(int wordsPerMinute) {
    std::lock_guard lock(output().mutex);
    output().rate = std::clamp(wordsPerMinute, kMinimumRate, kMaximumRate);
}

int SpeachWords::rate() {
    std::lock_guard lock(output().mutex);
    return output().rate;
}

std::string SpeachWords::speechInput(const std::string& text) {
    if (!getState()) return text;
    std::lock_guard lock(output().mutex);
    return speechInputLocked(text);
}

int SpeachWords::synthesize(const std::string& text, int wordsPerMinute, std::vector<int16_t>& samples) {
    samples.clear();
    if (!getState()) return 0;
    SpeechOutput& out = output();
    std::lock_guard lock(out.mutex);
    if (!synthesizeLocked(out, text, std::clamp(wordsPerMinute, kMinimumRate, kMaximumRate))) return 0;
    samples.assign(out.samples.begin(), out.samples.end());
    return g_sampleRate.load();
}

int SpeachWords::synthesize(const std::string& text, int wordsPerMinute, std::vector<int16_t>& samples,
                            std::vector<WordOnset>& onsets) {
    samples.clear();
    onsets.clear();
    if (!getState()) return 0;
    SpeechOutput& out = output();
    std::lock_guard lock(out.mutex);
    // The input keeps the text's spaces (a stressed word becomes one
    // "[[phonemes]]" part), so its parts are the text's.
    std::string input;
    if (!synthesizeLocked(out, text, std::clamp(wordsPerMinute, kMinimumRate, kMaximumRate), &input)) return 0;
    samples.assign(out.samples.begin(), out.samples.end());
    std::vector<size_t> partOfCharacter{0};  // espeak-ng counts characters from 1
    size_t part = 0;
    bool inSpace = false, seenPart = false;
    for (size_t i = 0; i < input.size(); ++i) {
        const auto byte = static_cast<unsigned char>(input[i]);
        if ((byte & 0xC0) == 0x80) continue;
        const bool space = std::isspace(byte) != 0;
        if (!space && inSpace && seenPart) ++part;
        if (!space) seenPart = true;
        inSpace = space;
        partOfCharacter.push_back(part);
    }
    for (const auto& [character, sample] : out.wordEvents) {
        if (character <= 0 || static_cast<size_t>(character) >= partOfCharacter.size()) continue;
        const size_t of = partOfCharacter[static_cast<size_t>(character)];
        if (!onsets.empty() && onsets.back().part >= of) continue;  // a second event in one part
        onsets.push_back({of, std::min(sample, samples.size())});
    }
    return g_sampleRate.load();
}

std::string SpeachWords::lastSpokenWord() {
    std::lock_guard lock(output().mutex);
    return output().lastWord;
}

size_t SpeachWords::lastSampleCount() {
    std::lock_guard lock(output().mutex);
    return output().samples.size();
}

bool SpeachWords::waitUntilStarted(double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const int state = g_speechState.load();
        if (state == SPEECH_READY || state == SPEECH_FAILED) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// --- Utility -----------------------------------------------------------------

namespace {
std::atomic<int> g_versionCalls{0};
}

std::string Utility::getVersion() {
    g_versionCalls.fetch_add(1);
    return DICTION_VERSION_TEXT;
}

void Utility::minimizeApp() {
    log("Utility::minimizeApp: a desktop application leaves the screen by quitting");
    Application::getInstance().quit();
}

int Utility::getVersionCallCount() { return g_versionCalls.load(); }

}  // namespace pf

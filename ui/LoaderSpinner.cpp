#include "ui/LoaderSpinner.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include "app/Common.h"
#include "app/Constants.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/Events.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "ui/ScreenParts.h"

std::atomic<LoaderSpinner*> LoaderSpinner::s_current{nullptr};
std::atomic<LoaderSpinner*> LoaderSpinner::s_ready{nullptr};
std::function<void()> LoaderSpinner::s_abortHook;

void LoaderSpinner::setAbortHook(std::function<void()> hook) { s_abortHook = std::move(hook); }

void LoaderSpinner::requestAbort() {
    if (s_abortHook) s_abortHook();
    else pf::log("LoaderSpinner: no worker abort is installed");
}

namespace {

constexpr float SHOW_DELAY_SECONDS = 0.15f;

// The first characters of the newest word a worker reported: the status
// shows four characters, at most 16 bytes of UTF-8, so a report copies only
// those into a sequence-locked slot instead of the whole word under a lock.
// The bytes are atomics (no torn read is a data race to the sanitizers); the
// sequence is odd while a write is under way, and a reader keeps what it read
// only when the sequence was even and unchanged around it.
// NOTE: one writer at a time, which the one worker guarantees; two writers
// at once could interleave their halves.
class WordSlot {
public:
    static constexpr size_t BYTES = 16;

    void write(std::string_view text) {
        uint64_t parts[2];
        const size_t available = std::min(text.size(), BYTES);
        load(parts, text.data(), available);
        // Bytes past the length are never read.
        const size_t length = prefixLength(parts, available, text);
        const uint32_t sequence = m_sequence.load(std::memory_order_relaxed);
        m_sequence.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        m_parts[0].store(parts[0], std::memory_order_relaxed);
        m_parts[1].store(parts[1], std::memory_order_relaxed);
        m_length.store(uint8_t(length), std::memory_order_relaxed);
        m_sequence.store(sequence + 2, std::memory_order_release);
    }

    // The word of the newest complete write, when one completed after the
    // write numbered `seen` (updated). False when there is none, or when the
    // writer kept overtaking the reader: the next frame reads it then.
    bool readNewer(uint32_t& seen, std::string& out) const {
        for (int attempt = 0; attempt < 64; ++attempt) {
            const uint32_t before = m_sequence.load(std::memory_order_acquire);
            if (before == seen) return false;
            if (before & 1u) continue;
            uint64_t parts[2] = {m_parts[0].load(std::memory_order_relaxed),
                                 m_parts[1].load(std::memory_order_relaxed)};
            const size_t length = std::min<size_t>(m_length.load(std::memory_order_relaxed), BYTES);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (m_sequence.load(std::memory_order_relaxed) != before) continue;
            out.assign(reinterpret_cast<const char*>(parts), length);
            seen = before;
            return true;
        }
        return false;
    }

    uint32_t sequence() const { return m_sequence.load(std::memory_order_acquire); }

private:
    // The first n bytes (n <= BYTES) in little-endian words, zeros after
    // them, by whole-word loads that may overlap (a copy of a varying length
    // is a library call that cost more than the rest of the report).
    static void load(uint64_t (&parts)[2], const char* p, size_t n) {
        if (n >= 8) {
            std::memcpy(&parts[0], p, 8);
            uint64_t tail;
            std::memcpy(&tail, p + n - 8, 8);
            parts[1] = n == 8 ? 0 : tail >> (8 * (BYTES - n));
            return;
        }
        uint64_t value = 0;
        if (n >= 4) {
            uint32_t head, tail;
            std::memcpy(&head, p, 4);
            std::memcpy(&tail, p + n - 4, 4);
            value = head | uint64_t(tail) << (8 * (n - 4));
        } else {
            for (size_t i = 0; i < n; ++i) value |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
        }
        parts[0] = value;
        parts[1] = 0;
    }

    static bool isLead(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

    // The bytes of the first four characters (lead bytes counted, as the
    // status does) among the first `available` bytes of the text, which
    // `parts` holds: up to its fifth lead byte. The lead bytes are found
    // eight at a time (a byte is one unless it is 10xxxxxx; the zeros after
    // a short text count as leads, past its end). NOTE: only a text that is
    // not UTF-8 has four characters in more than 16 bytes; it is cut back to
    // a lead byte.
    static size_t prefixLength(const uint64_t (&parts)[2], size_t available, std::string_view text) {
        static_assert(std::endian::native == std::endian::little, "byte i of the text is bits 8i.. of its word");
        constexpr uint64_t HIGH = 0x8080808080808080ull;
        int skip = 4;
        for (size_t k = 0; k < 2; ++k) {
            const uint64_t flipped = parts[k] ^ HIGH;
            uint64_t leads = (flipped | (flipped << 1)) & HIGH;
            for (; skip > 0 && leads; --skip) leads &= leads - 1;
            if (leads) return std::min(available, k * 8 + size_t(std::countr_zero(leads)) / 8);
        }
        // Four characters fill the 16 bytes (or the text ends there).
        if (available < BYTES || text.size() == BYTES || isLead(text[BYTES])) return available;
        size_t i = BYTES;
        while (i > 0 && !isLead(text[i])) --i;
        return i > 0 ? i : BYTES;
    }

    std::atomic<uint32_t> m_sequence{0};
    std::atomic<uint64_t> m_parts[2] = {0, 0};
    std::atomic<uint8_t> m_length{0};
};

// What the workers reported since the last main-thread task. The one-off
// reports are flags, so none is lost when several arrive within a frame; the
// progress values and the word are simply the newest.
// NOTE: a five-wildcard search reports progress about a million times. The
// values therefore live in atomics and the word in its slot, and a report
// only takes the mutex to post the task, once per frame: through the mutex
// every time, the reports alone cost some 20 ms per key press.
struct PendingReports {
    std::mutex mutex;
    bool posted = false;
    bool setupInfo = false;
    int setupSyllables = 0;
    int setupWords = 0;
    bool cacheReading = false;
    bool filtersApplying = false;
    // Set by the report that finds no progress queued, which then posts the
    // task; the task clears it before reading the values. Each report stores
    // its values before this exchange, so the task sees them or a later
    // report posts again.
    std::atomic<bool> progressQueued{false};
    // Whether the overlay has shown itself: before that reports only store
    // their values (no task, no frame to draw), and showing applies them.
    // Written under the mutex; the atomic copy is what a progress report reads.
    bool shown = false;
    std::atomic<bool> shownForProgress{false};
    std::atomic<float> percent{0.f};
    std::atomic<unsigned long> words{0};
    std::atomic<unsigned long> syllables{0};
    WordSlot word;
    // Main thread: the slot's write the status shows, or the one it stood at
    // when the overlay was built.
    uint32_t wordShown = 0;
};

// The reports one main-thread task applies.
struct AppliedReports {
    bool setupInfo = false;
    int setupSyllables = 0;
    int setupWords = 0;
    bool cacheReading = false;
    bool filtersApplying = false;
    bool progress = false;
    float percent = 0.f;
    unsigned long words = 0;
    unsigned long syllables = 0;
    bool newWord = false;
    std::string word;
};

// Built before any code runs (no guard on the reports' path).
constinit PendingReports g_pending;

PendingReports& pending() { return g_pending; }

std::string format(const char* fmt, unsigned long value) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, fmt, value);
    return buffer;
}

std::string format(const char* fmt, int value) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, fmt, value);
    return buffer;
}

// Hands the pending reports to the main thread unless a task is on its way.
// Called with the pending mutex held.
void postApplyLocked(PendingReports& reports, void (*apply)()) {
    if (reports.posted) return;
    reports.posted = true;
    pf::Director::getInstance()->getScheduler()->performFunctionInMainThread(apply);
}

}  // namespace

pf::Ptr<LoaderSpinner> LoaderSpinner::create() { return pf::createNode<LoaderSpinner>(); }

LoaderSpinner* LoaderSpinner::getIncstance() { return s_current.load(); }

LoaderSpinner::~LoaderSpinner() {
    LoaderSpinner* self = this;
    s_ready.compare_exchange_strong(self, nullptr);
    self = this;
    s_current.compare_exchange_strong(self, nullptr);
}

bool LoaderSpinner::init() {
    if (!pf::Layer::init()) return false;
    setName("LoaderSpinner");
    // Not ready while this one is built: a worker must not take it for the
    // overlay it reported to.
    s_ready.store(nullptr);
    s_current.store(this);
    m_ready = false;
    m_abortRequested = false;
    {
        // Reports stored for an earlier overlay must not leak into this one.
        auto& reports = pending();
        std::lock_guard<std::mutex> lock(reports.mutex);
        reports.setupInfo = reports.cacheReading = reports.filtersApplying = false;
        reports.progressQueued.store(false);
        reports.shown = false;
        reports.shownForProgress.store(false);
        reports.wordShown = reports.word.sequence();
    }

    m_shade = makeVeil(pf::Color3B::BLACK, 0);
    m_shade->setName("LoaderShade");
    addChild(m_shade);

    if (!buildSpinner()) return false;
    buildLabels();

    // The button is our child, so it cannot outlive us; a raw this is safe.
    m_close = makeButton(img::CLOSE, "LoaderClose", [this] { onClosePressed(); });
    if (!m_close) return false;
    m_close->setPosition(Common::getInstance()->getLayoutPosition("menuButton"));
    addChild(m_close);

    addListeners();
    // NOTE: most searches end within a few frames; an overlay drawn for those
    // only flickers. It stays fully transparent for a moment (it swallows
    // input all the same) and then fades in. Until then nothing of it moves
    // and the reports post no task, so the frame loop draws no frame for it
    // and the main thread stays free for the search's result.
    setCascadeOpacityEnabled(true);
    setOpacity(0);
    runAction(pf::Sequence::create(pf::DelayTime::create(SHOW_DELAY_SECONDS),
                                   pf::CallFunc::create([this] { startShowing(); }), pf::FadeIn::create(0.2f)));
    m_ready = true;
    s_ready.store(this);
    return true;
}

bool LoaderSpinner::acceptsReports() {
    // Set only at the end of the current overlay's construction, and cleared
    // before a newer one starts and when it is freed.
    return s_ready.load(std::memory_order_acquire) != nullptr;
}

bool LoaderSpinner::buildSpinner() {
    const pf::Vec2 centre = VisibleArea::current().centre();

    static std::mt19937 random{std::random_device{}()};
    const float angle = static_cast<float>(std::uniform_int_distribution<int>(-360, 360)(random));

    m_inner = pf::Sprite::create(img::SPINNER_INNER);
    m_external = pf::Sprite::create(img::SPINNER_EXTERNAL);
    if (!m_inner || !m_external) return false;
    m_inner->setName("LoaderInner");
    m_external->setName("LoaderExternal");
    for (const auto& ring : {m_inner, m_external}) {
        ring->setPosition(centre);
        ring->setRotation(angle);
        addChild(ring);
    }
    return true;
}

// The end of the first moment: the rings turn, the shade darkens (from
// where a fade begun at the start would be by now), and what the workers
// reported meanwhile is shown. Main thread, from the overlay's own action.
void LoaderSpinner::startShowing() {
    m_inner->runAction(pf::RepeatForever::create(pf::RotateBy::create(2.0f, 360)));
    m_external->runAction(pf::RepeatForever::create(pf::RotateBy::create(6.0f, -360)));
    constexpr float kShadeSeconds = 1.0f;
    constexpr float kShadeOpacity = 192.f;
    m_shade->setOpacity(uint8_t(kShadeOpacity * SHOW_DELAY_SECONDS / kShadeSeconds));
    m_shade->runAction(pf::FadeTo::create(kShadeSeconds - SHOW_DELAY_SECONDS, uint8_t(kShadeOpacity)));
    auto& reports = pending();
    {
        std::lock_guard<std::mutex> lock(reports.mutex);
        reports.shown = true;
        reports.shownForProgress.store(true);
        // Whatever progress came meanwhile is read by the task below.
        reports.progressQueued.store(true);
    }
    applyPending();
}

void LoaderSpinner::rearrange() {
    const VisibleArea area = VisibleArea::current();
    // The shade keeps its fade; only its size and place change.
    m_shade->setTextureRect(pf::Rect(0, 0, area.width(), area.height()));
    m_shade->setPosition(area.centre());
    const pf::Vec2 shift = area.centre() - m_external->getPosition();
    for (pf::Node* node : {static_cast<pf::Node*>(m_inner.get()), static_cast<pf::Node*>(m_external.get()),
                           static_cast<pf::Node*>(m_percent.get()), static_cast<pf::Node*>(m_status.get()),
                           static_cast<pf::Node*>(m_words.get()), static_cast<pf::Node*>(m_syllables.get())})
        node->setPosition(node->getPosition() + shift);
    m_close->setPosition(Common::getInstance()->getLayoutPosition("menuButton"));
}

void LoaderSpinner::buildLabels() {
    const Common* common = Common::getInstance();
    const float titleSize = static_cast<float>(common->spinnerTitleFontSize);
    const float infoSize = static_cast<float>(common->spinnerInfoFontSize);
    auto addInfoLabel = [&](const char* name, const std::string& text, float size) {
        auto label = makeLabel(text, FONT_MONO, size, COLOR_DARK_RED);
        label->setAlignment(pf::TextHAlignment::CENTER, pf::TextVAlignment::CENTER);
        label->setName(name);
        addChild(label);
        return label;
    };

    const pf::Vec2 ring = m_external->getPosition();
    m_percent = addInfoLabel("LoaderPercent", "", titleSize);
    m_percent->setPosition(ring.x, ring.y - (m_external->getContentSize().height / 2 + titleSize));

    m_status = addInfoLabel("LoaderStatus", "Поиск новых шаблонов", infoSize);
    const float statusH = m_status->getContentSize().height;
    // An empty label has no height of its own yet; a line of the font does.
    const float percentH = std::max(m_percent->getContentSize().height, pf::fontLineHeight(FONT_MONO, titleSize));
    m_status->setPosition(m_percent->getPositionX(), m_percent->getPositionY() - (percentH + 1.5f * statusH));
    m_status->setOpacity(0);

    m_words = addInfoLabel("LoaderWords", "Слов для проверки", infoSize);
    m_words->setPosition(m_status->getPositionX(), m_status->getPositionY() - 2.5f * statusH);
    m_words->setOpacity(0);

    m_syllables = addInfoLabel("LoaderSyllables", "Слогов для проверки", infoSize);
    m_syllables->setPosition(m_words->getPositionX(),
                             m_words->getPositionY() - 1.3f * m_syllables->getContentSize().height);
    m_syllables->setOpacity(0);
}

void LoaderSpinner::addListeners() {
    swallowTouches(this);
    // The overlay takes the back key before the scene below it.
    onBackKey(this, [] { requestAbort(); });
}

void LoaderSpinner::onClosePressed() {
    if (m_abortRequested) return;
    pf::log("WARNING!! abort parse");
    m_abortRequested = true;
    requestAbort();
}

void LoaderSpinner::close() {
    // NOTE: the removal runs with the next frame's tasks, so the frame that
    // draws the result would still draw the overlay over it (the shade and
    // the turning rings are the heaviest part of a frame): it is hidden now.
    // Hidden, it no longer takes touches, so a tap before the removal may
    // open a new overlay; the task therefore removes this one, not whichever
    // is current by then.
    setVisible(false);
    pf::Director::getInstance()->getScheduler()->performFunctionInMainThread([self = weakSelf(this)] {
        if (auto done = self.lock(); done && done->getParent()) done->removeFromParent();
    });
}

// --- Worker-side reports ----------------------------------------------------

void LoaderSpinner::setProgress(float percent, unsigned long words, unsigned long syllables, std::string_view text) {
    if (!acceptsReports()) return;
    auto& reports = pending();
    reports.percent.store(percent, std::memory_order_relaxed);
    reports.words.store(words, std::memory_order_relaxed);
    reports.syllables.store(syllables, std::memory_order_relaxed);
    // An empty text leaves the status as it is.
    if (!text.empty()) reports.word.write(text);
    if (!reports.shownForProgress.load(std::memory_order_relaxed)) return;
    // While a frame's task is queued it will show the values just stored, so
    // a plain load ends the report without the exchange on the line the main
    // thread also touches. The fence keeps the stores above from being seen
    // after that load: without it the task could clear "queued" and read the
    // older values while this report still saw it set, and the last report
    // of a search would never be shown. The search reports every 256th step,
    // so the fence costs little.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (reports.progressQueued.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lock(reports.mutex);
    if (reports.progressQueued.exchange(true, std::memory_order_acq_rel)) return;
    postApplyLocked(reports, &LoaderSpinner::applyPending);
}

void LoaderSpinner::setupInfo(int syllables, int words) {
    if (!acceptsReports()) return;
    auto& reports = pending();
    std::lock_guard<std::mutex> lock(reports.mutex);
    reports.setupInfo = true;
    reports.setupSyllables = syllables;
    reports.setupWords = words;
    if (reports.shown) postApplyLocked(reports, &LoaderSpinner::applyPending);
}

void LoaderSpinner::setCacheReading() { reportStatus(Status::CACHE_READING); }

void LoaderSpinner::setFiltresApplying() { reportStatus(Status::FILTERS_APPLYING); }

void LoaderSpinner::reportStatus(Status status) {
    if (!acceptsReports()) return;
    auto& reports = pending();
    std::lock_guard<std::mutex> lock(reports.mutex);
    // The newer status wins over one not shown yet.
    reports.cacheReading = status == Status::CACHE_READING;
    reports.filtersApplying = status == Status::FILTERS_APPLYING;
    if (reports.shown) postApplyLocked(reports, &LoaderSpinner::applyPending);
}

void LoaderSpinner::applyPending() {
    AppliedReports copy;
    {
        auto& reports = pending();
        std::lock_guard<std::mutex> lock(reports.mutex);
        copy.setupInfo = reports.setupInfo;
        copy.setupSyllables = reports.setupSyllables;
        copy.setupWords = reports.setupWords;
        copy.cacheReading = reports.cacheReading;
        copy.filtersApplying = reports.filtersApplying;
        copy.progress = reports.progressQueued.exchange(false, std::memory_order_seq_cst);
        // Pairs with the reporter's fence: values stored before a report saw
        // "queued" set are read below.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        copy.percent = reports.percent.load(std::memory_order_relaxed);
        copy.words = reports.words.load(std::memory_order_relaxed);
        copy.syllables = reports.syllables.load(std::memory_order_relaxed);
        // Read only for a progress task: another task taking the word would
        // leave the progress task without it.
        if (copy.progress) copy.newWord = reports.word.readNewer(reports.wordShown, copy.word);
        reports.setupInfo = reports.cacheReading = reports.filtersApplying = false;
        reports.posted = false;
    }
    LoaderSpinner* self = getIncstance();
    if (!self || !self->isReady()) return;

    if (copy.setupInfo) {
        self->fadeInfoLabels();
        self->m_syllables->setString(format("Найдено активных слогов: %i", copy.setupSyllables));
        self->m_words->setString(format("Найдено слов: %i", copy.setupWords));
    }
    if (copy.cacheReading) self->showStatus("Чтение данных");
    if (copy.filtersApplying) self->showStatus("Применение фильтра");
    if (copy.progress) {
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.1f%s", copy.percent, "%");
        self->m_percent->setString(percent);
        if (copy.newWord) self->m_status->setString(copy.word + "...");
        self->m_words->setString(format("Найдено слов: %lu", copy.words));
        self->m_syllables->setString(format("Найдено активных слогов: %lu", copy.syllables));
    }
}

void LoaderSpinner::showStatus(const std::string& text) {
    m_status->runAction(pf::FadeTo::create(1.0f, 255));
    m_status->setString(text);
}

void LoaderSpinner::fadeInfoLabels() {
    for (const auto& label : {m_words, m_syllables, m_status}) label->runAction(pf::FadeTo::create(1.0f, 255));
}

#include "history/History.h"

#include <ctime>

#include "history/HistoryCsv.h"
#include "history/HistoryStore.h"
#include "history/ProgressStats.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace {

History* g_current = nullptr;

constexpr const char* kUnwritableNotice =
    "История тренировок не записывается: на диске нет места или папка данных закрыта для записи. "
    "Тренировки идут как обычно.";
constexpr const char* kNewerNotice =
    "История тренировок записана более новой версией программы; эта версия её не меняет.";

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

History* History::current() { return g_current; }

void History::setCurrent(History* history) { g_current = history; }

History::History(std::string path, Post post, Notice notice)
    : m_path(std::move(path)), m_post(std::move(post)), m_shared(std::make_shared<Shared>()) {
    m_shared->notice = std::move(notice);
    queue([this](HistoryStore& store) {
        const HistoryStore::Opened opened = store.open(m_path);
        using Outcome = HistoryStore::Opened::Outcome;
        if (opened.outcome == Outcome::REPLACED)
            pf::log("history %s was damaged (%s); it is kept as %s and a new one started", m_path.c_str(),
                    opened.reason.c_str(), opened.aside.c_str());
        else if (opened.outcome != Outcome::OPENED)
            pf::log("history %s cannot be written (%s); trainings are not recorded", m_path.c_str(),
                    opened.reason.c_str());
        std::vector<TrainingRecord> rows;
        std::string reason;
        if (store.isOpen() && !store.readAll(rows, reason)) pf::log("history rows not read: %s", reason.c_str());
        const std::string aside = fileNameOf(opened.aside);
        deliver([outcome = opened.outcome, aside, rows = std::move(rows)](Shared& shared) mutable {
            shared.records = std::move(rows);
            shared.loaded = true;
            if (outcome == Outcome::REPLACED && shared.notice)
                shared.notice("История тренировок была повреждена. Она сохранена как " + aside +
                              ", начата новая история.");
            else if (outcome == Outcome::UNWRITABLE) tellUnwritable(shared, "");
            else if (outcome == Outcome::NEWER && shared.notice) {
                shared.toldUnwritable = true;
                shared.notice(kNewerNotice);
            }
            if (shared.changed) shared.changed();
        });
    });
    m_thread = std::thread([this] { run(); });
}

History::~History() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
    if (g_current == this) g_current = nullptr;
}

void History::queue(Task task) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

bool History::busy() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_tasks.empty() || m_running > 0;
}

// NOTE: the queued writes are finished even while stopping: a training that
// ended just before the window closed must still reach the file.
void History::run() {
    HistoryStore store;
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty()) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            ++m_running;
        }
        task(store);
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_running;
    }
}

void History::deliver(std::function<void(Shared&)> apply) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return;
    }
    std::weak_ptr<Shared> weak = m_shared;
    m_post([weak, apply = std::move(apply)] {
        if (auto shared = weak.lock()) apply(*shared);
    });
}

void History::tellUnwritable(Shared& shared, const std::string& reason) {
    if (!reason.empty()) pf::log("history not written: %s", reason.c_str());
    if (shared.toldUnwritable) return;
    shared.toldUnwritable = true;
    if (shared.notice) shared.notice(kUnwritableNotice);
}

void History::record(TrainingRecord record) {
    queue([this, record = std::move(record)](HistoryStore& store) mutable {
        std::string reason;
        const bool written = store.isOpen() && store.add(record, reason);
        if (!written && store.isOpen()) {
            // The disk may have filled up since the start; the next training
            // tries again, the user hears of it once.
            deliver([reason](Shared& shared) { tellUnwritable(shared, reason); });
            return;
        }
        if (!written) return;  // told at start-up
        deliver([record = std::move(record)](Shared& shared) mutable {
            shared.records.push_back(std::move(record));
            if (shared.changed) shared.changed();
        });
    });
}

std::string History::exportFileName(int64_t unixSeconds, int32_t utcOffset) {
    std::string stamp = localTimeText(unixSeconds, utcOffset);  // "2027-01-04 14:03:05"
    for (char& c : stamp)
        if (c == ' ') c = '_';
        else if (c == ':') c = '-';
    return "diction-history-" + stamp + ".csv";
}

void History::exportCsv(const std::string& folder, std::function<void(bool, const std::string&)> done) {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += exportFileName(now, systemUtcOffset(now));
    queue([this, path, done = std::move(done)](HistoryStore& store) {
        std::vector<TrainingRecord> rows;
        std::string reason;
        bool ok = store.isOpen() && store.readAll(rows, reason);
        if (!store.isOpen()) reason = "история недоступна";
        if (ok) {
            ok = pf::FileUtils::getInstance().writeStringToFile(historyCsv(rows), path);
            if (!ok) reason = "не удалось записать " + path;
        }
        deliver([done, ok, result = ok ? path : reason](Shared&) { done(ok, result); });
    });
}

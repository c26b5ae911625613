// The practice history of the running application: a writer thread that
// owns the database (HistoryStore) and a main-thread copy of its rows.
//
// The main thread never waits on the database: record() and exportCsv()
// queue a task and return; the writer thread runs the tasks in order and
// hands every result back through `post` (the main-thread queue). The rows
// are read once at start-up on the writer thread; a training appears in
// records() when its row is on disk.
//
// Problems are told through `notice` once each: a damaged file moved aside
// (a new one is started), or a history that cannot be written this run
// (full disk, read-only folder), after which trainings go on unrecorded.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "history/TrainingRecord.h"

class HistoryStore;

class History {
public:
    using Post = std::function<void(std::function<void()>)>;
    using Notice = std::function<void(const std::string&)>;

    // Starts the writer thread, which opens (or creates) the file at `path`
    // and reads its rows.
    History(std::string path, Post post, Notice notice);
    // Finishes every queued write, then stops the thread. Results not yet
    // handed over are dropped.
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // The history of the running application, or nothing (tests, tools).
    static History* current();
    static void setCurrent(History* history);

    // --- Main thread --------------------------------------------------------
    // Queues the row; it reaches records() once written.
    void record(TrainingRecord record);
    // Writes the rows on disk as CSV to `folder`/<file name> and calls `done`
    // with true and the file's path, or false and the reason.
    void exportCsv(const std::string& folder, std::function<void(bool, const std::string&)> done);
    // Whether the rows have been read (records() is then the whole history).
    bool loaded() const { return m_shared->loaded; }
    const std::vector<TrainingRecord>& records() const { return m_shared->records; }
    // Called on the main thread after records() changed; one listener.
    void setChangeListener(std::function<void()> listener) { m_shared->changed = std::move(listener); }
    // Tasks queued or running (wait-idle in scripts waits for them).
    bool busy() const;

    // The file name an export on that local date and time gets.
    static std::string exportFileName(int64_t unixSeconds, int32_t utcOffset);

private:
    // What the main thread owns; the posted results reach it through a weak
    // reference, so a result arriving after the history is gone is dropped.
    struct Shared {
        bool loaded = false;
        bool toldUnwritable = false;
        std::vector<TrainingRecord> records;
        std::function<void()> changed;
        Notice notice;
    };
    using Task = std::function<void(HistoryStore&)>;
    void queue(Task task);
    void run();
    // Posts `apply` to the main thread with the shared state, unless stopping.
    void deliver(std::function<void(Shared&)> apply);
    static void tellUnwritable(Shared& shared, const std::string& reason);

    std::string m_path;
    Post m_post;
    std::shared_ptr<Shared> m_shared;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    int m_running = 0;  // tasks taken but not finished
    bool m_stopping = false;
    std::thread m_thread;  // last: started when everything above is ready
};

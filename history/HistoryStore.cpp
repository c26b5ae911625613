#include "history/HistoryStore.h"

#include <cstdio>
#include <ctime>

#include <sys/stat.h>

namespace {

// Each step takes the schema from the version before it to its own; a file
// of version N runs the steps after N, each in its own transaction with the
// new user_version, so a crash between two steps leaves a consistent file.
struct Migration {
    int version;
    const char* sqlText;
};
constexpr Migration kMigrations[] = {
    {1,
     "CREATE TABLE trainings ("
     " id INTEGER PRIMARY KEY,"
     " started_at INTEGER NOT NULL,"
     " ended_at INTEGER NOT NULL,"
     " utc_offset INTEGER NOT NULL DEFAULT 0,"
     " duration INTEGER NOT NULL,"
     " mode TEXT NOT NULL,"
     " pattern TEXT NOT NULL DEFAULT '',"
     " sound TEXT NOT NULL DEFAULT '',"
     " pages INTEGER NOT NULL DEFAULT 0,"
     " words INTEGER NOT NULL DEFAULT 0,"
     " takes INTEGER NOT NULL DEFAULT 0)"},
    // The progress screen and the export read by time.
    {2, "CREATE INDEX trainings_by_end ON trainings(ended_at)"},
};

constexpr const char* kColumns =
    "id, started_at, ended_at, utc_offset, duration, mode, pattern, sound, pages, words, takes";

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string damagedName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string name = path + ".damaged-" + stamp;
    // Two damaged files within one second must not overwrite each other.
    std::string candidate = name;
    for (int n = 2; exists(candidate); ++n) candidate = name + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

int HistoryStore::schemaVersion() { return kMigrations[std::size(kMigrations) - 1].version; }

HistoryStore::Opened HistoryStore::open(const std::string& path) {
    close();
    Opened opened;
    for (int attempt = 0; attempt < 2; ++attempt) {
        sql::Status status;
        m_db = sql::Database::open(path, true, status);
        m_newer = false;
        if (m_db && configure(status) && quickCheck(status) && migrate(status)) {
            // What an earlier run (or a kill) left in the journal goes into
            // the file now, before any training is written.
            m_db->exec("PRAGMA wal_checkpoint(PASSIVE)");
            // One small write now makes the journal file (its creation is the
            // slowest part of a first write), so a training's write only
            // appends to it.
            const std::string touch = "PRAGMA user_version=" + std::to_string(schemaVersion());
            m_db->exec(touch.c_str());
            prepareInsert(status);
            return opened;
        }
        const bool newer = m_newer;
        close();
        if (newer) {
            opened.outcome = Opened::Outcome::NEWER;
            opened.reason = status.message;
            return opened;
        }
        if (!status.damaged() || attempt == 1) {
            opened.outcome = Opened::Outcome::UNWRITABLE;
            opened.reason = status.message.empty() ? "code " + std::to_string(status.code) : status.message;
            return opened;
        }
        opened.aside = moveAside(path);
        opened.reason = status.message;
        if (opened.aside.empty()) {
            opened.outcome = Opened::Outcome::UNWRITABLE;
            return opened;
        }
        opened.outcome = Opened::Outcome::REPLACED;
    }
    return opened;
}

void HistoryStore::close() {
    m_insert.reset();
    m_db.reset();
}

bool HistoryStore::configure(sql::Status& status) {
    // NOTE: journal_mode is the first statement that reads the file, so a
    // file that is not a database fails here with SQLITE_NOTADB.
    auto mode = m_db->prepare("PRAGMA journal_mode=WAL", status);
    if (!mode) return false;
    status = mode->step();
    if (!status.ok()) return false;
    mode.reset();
    status = m_db->exec("PRAGMA synchronous=NORMAL");
    if (!status.ok()) return false;
    // NOTE: no checkpoint after a commit: the automatic one (every 1,000
    // pages) copies the journal into the file and syncs it inside the
    // training's write, some 10 ms once in a few hundred trainings. The
    // journal is copied at the start instead (below) and when the file
    // closes.
    status = m_db->exec("PRAGMA wal_autocheckpoint=0");
    return status.ok();
}

bool HistoryStore::quickCheck(sql::Status& status) {
    auto check = m_db->prepare("PRAGMA quick_check", status);
    if (!check) return false;
    status = check->step();
    if (status.code != 100) return false;
    const std::string verdict = check->columnText(0);
    if (verdict == "ok") return true;
    status.code = 11;  // SQLITE_CORRUPT
    status.message = "quick check: " + verdict;
    return false;
}

bool HistoryStore::migrate(sql::Status& status) {
    const int64_t version = m_db->queryInt("PRAGMA user_version", -1, status);
    if (!status.ok()) return false;
    if (version > schemaVersion()) {
        m_newer = true;
        status.message =
            "schema version " + std::to_string(version) + " is newer than " + std::to_string(schemaVersion());
        return false;
    }
    for (const Migration& step : kMigrations) {
        if (step.version <= version) continue;
        sql::Transaction transaction(*m_db);
        if (!transaction.began().ok()) {
            status = transaction.began();
            return false;
        }
        status = m_db->exec(step.sqlText);
        if (!status.ok()) return false;
        const std::string setVersion = "PRAGMA user_version=" + std::to_string(step.version);
        status = m_db->exec(setVersion.c_str());
        if (!status.ok()) return false;
        status = transaction.commit();
        if (!status.ok()) return false;
    }
    return true;
}

std::string HistoryStore::moveAside(const std::string& path) {
    const std::string aside = damagedName(path);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
    // The journal files belong to the damaged file; left in place, the new
    // file would take them for its own.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (exists(from)) std::rename(from.c_str(), (aside + suffix).c_str());
    }
    return aside;
}

// Prepared when the file opens, so a training's write only binds and steps.
bool HistoryStore::prepareInsert(sql::Status& status) {
    m_insert = m_db->prepare(
        "INSERT INTO trainings (started_at, ended_at, utc_offset, duration, mode, pattern, sound, pages, words, "
        "takes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        status);
    return m_insert != nullptr;
}

bool HistoryStore::add(TrainingRecord& record, std::string& reason) {
    if (!m_db) {
        reason = "the history is not open";
        return false;
    }
    sql::Status status;
    if (!m_insert && !prepareInsert(status)) {
        reason = status.message;
        return false;
    }
    sql::Statement& insert = *m_insert;
    insert.bind(1, record.startedAt);
    insert.bind(2, record.endedAt);
    insert.bind(3, int64_t{record.utcOffset});
    insert.bind(4, int64_t{record.duration});
    insert.bind(5, record.mode);
    insert.bind(6, record.pattern);
    insert.bind(7, record.sound);
    insert.bind(8, int64_t{record.pages});
    insert.bind(9, int64_t{record.words});
    insert.bind(10, int64_t{record.takes});
    // One statement outside BEGIN is its own transaction: the row is there
    // whole or not at all.
    status = insert.step();
    insert.reset();
    if (status.code != 101) {
        reason = status.message;
        return false;
    }
    record.id = m_db->lastInsertId();
    return true;
}

bool HistoryStore::readAll(std::vector<TrainingRecord>& out, std::string& reason) {
    out.clear();
    if (!m_db) {
        reason = "the history is not open";
        return false;
    }
    sql::Status status;
    const std::string query = std::string("SELECT ") + kColumns + " FROM trainings ORDER BY id";
    auto select = m_db->prepare(query.c_str(), status);
    if (!select) {
        reason = status.message;
        return false;
    }
    for (status = select->step(); status.code == 100; status = select->step()) {
        TrainingRecord record;
        record.id = select->columnInt(0);
        record.startedAt = select->columnInt(1);
        record.endedAt = select->columnInt(2);
        record.utcOffset = static_cast<int32_t>(select->columnInt(3));
        record.duration = static_cast<int32_t>(select->columnInt(4));
        record.mode = select->columnText(5);
        record.pattern = select->columnText(6);
        record.sound = select->columnText(7);
        record.pages = static_cast<int32_t>(select->columnInt(8));
        record.words = static_cast<int32_t>(select->columnInt(9));
        record.takes = static_cast<int32_t>(select->columnInt(10));
        out.push_back(std::move(record));
    }
    if (status.code != 101) {
        reason = status.message;
        return false;
    }
    return true;
}

void HistoryStore::limitPages(int pages) {
    if (!m_db) return;
    const std::string pragma = "PRAGMA max_page_count=" + std::to_string(pages);
    sql::Status status;
    m_db->queryInt(pragma.c_str(), 0, status);
}

// The practice history on disk: the SQLite file "history.sqlite3" in the data
// folder, WAL journal, synchronous=NORMAL, its schema version in
// PRAGMA user_version and migrated step by step from version 1 on.
//
// Used by one thread (the history's writer thread, a test, the crash
// helper). Nothing here talks to the user: open() says what happened and the
// caller tells.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "history/Sqlite.h"
#include "history/TrainingRecord.h"

class HistoryStore {
public:
    // The newest schema this program writes.
    static int schemaVersion();

    struct Opened {
        enum class Outcome {
            OPENED,      // usable (new or existing, migrated if it was older)
            REPLACED,    // the file was damaged: moved aside as `aside`, a new one started
            UNWRITABLE,  // no history this run: full disk, read-only folder, unusable file
            NEWER,       // written by a newer program (its schema is unknown): left alone, not written
        };
        Outcome outcome = Outcome::OPENED;
        std::string aside;   // REPLACED: where the damaged file went
        std::string reason;  // anything but OPENED: the library's words
    };
    // Opens or creates `path`. A damaged file (not a database, damaged pages,
    // a failed quick check) is renamed to "<path>.damaged-<time>" with its
    // -wal and -shm files, and a new file started in its place.
    Opened open(const std::string& path);
    bool isOpen() const { return m_db != nullptr; }
    void close();

    // One short transaction; sets record.id. False (with the reason) when it
    // could not be written.
    bool add(TrainingRecord& record, std::string& reason);
    // Every row, in the order they were written. False when reading failed.
    bool readAll(std::vector<TrainingRecord>& out, std::string& reason);
    // Tests: the file counts as full at that many pages, as on a full disk.
    void limitPages(int pages);

private:
    bool configure(sql::Status& status);
    bool migrate(sql::Status& status);
    bool quickCheck(sql::Status& status);
    bool prepareInsert(sql::Status& status);
    std::string moveAside(const std::string& path);

    std::unique_ptr<sql::Database> m_db;
    std::unique_ptr<sql::Statement> m_insert;
    bool m_newer = false;  // the last open met a schema newer than schemaVersion()
};

// A small owning layer over the SQLite C library: a connection and a
// prepared statement that close themselves, and errors as values with the
// library's code and message (never exceptions). Everything else of SQLite
// stays inside history/.
//
// A connection is used by one thread at a time (the history's writer thread,
// or a test); the library is built thread-safe, but nothing here locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

// The outcome of one library call: code 0 (SQLITE_OK), 100 (SQLITE_ROW) and
// 101 (SQLITE_DONE) are no failure.
struct Status {
    int code = 0;
    std::string message;
    bool ok() const { return code == 0 || code == 100 || code == 101; }
    // The primary code, without the extended bits (SQLITE_IOERR_WRITE is SQLITE_IOERR).
    int primary() const { return code & 0xff; }
    // The file is not a database or its pages are damaged.
    bool damaged() const;
    // The disk is full, the file or folder is read-only, or the file cannot be
    // opened or written: the data may be fine, it just cannot be written now.
    bool unwritable() const;
};

class Statement;

class Database {
public:
    // Opens (and with `create` makes) the file. A file that is not a database
    // opens without complaint: the first statement reports it.
    static std::unique_ptr<Database> open(const std::string& path, bool create, Status& status);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one or more statements without results.
    Status exec(const char* sqlText);
    // One integer from a one-row query (PRAGMA user_version); `fallback` when
    // it gives no row or fails (status says which).
    int64_t queryInt(const char* sqlText, int64_t fallback, Status& status);
    std::unique_ptr<Statement> prepare(const char* sqlText, Status& status);
    int64_t lastInsertId() const;
    // The status of the last failed call on this connection.
    Status lastStatus() const;
    sqlite3* handle() const { return m_db; }

private:
    explicit Database(sqlite3* db) : m_db(db) {}
    sqlite3* m_db;
};

class Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as in the SQL text's ?1, ?2 ...
    void bind(int index, int64_t value);
    void bind(int index, std::string_view text);
    // SQLITE_ROW (100) while rows come, SQLITE_DONE (101) at the end, else a failure.
    Status step();
    // Ready to run again with new parameters.
    void reset();

    int64_t columnInt(int index) const;
    std::string columnText(int index) const;

private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
};

// BEGIN IMMEDIATE at construction; rolled back at destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    const Status& began() const { return m_began; }
    Status commit();

private:
    Database& m_db;
    Status m_began;
    bool m_open = false;
};

}  // namespace sql

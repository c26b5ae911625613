/*
 * Wraps SQLite connections, statements and transactions so that destructors release them and
 * failures come back as Status values. A Database prepares a Statement, which is bound, stepped,
 * read by column and reset before its next run. The Statement borrows the connection for its error
 * texts and must be destroyed before the Database. Transaction sends its BEGIN, COMMIT and
 * ROLLBACK through exec.
 */
#include "history/Sqlite.h"

#include <sqlite3.h>

namespace sql {

namespace {

Status statusOf(sqlite3* db, int code) {
    Status status;
    status.code = code;
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return status;
    // The text is copied at once, since a later call on the connection can replace it; without a
    // connection the code alone gives a general text.
    status.message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return status;
}

}  // namespace

bool Status::damaged() const { return primary() == SQLITE_CORRUPT || primary() == SQLITE_NOTADB; }

bool Status::unwritable() const {
    const int p = primary();
    return p == SQLITE_FULL || p == SQLITE_READONLY || p == SQLITE_CANTOPEN || p == SQLITE_IOERR || p == SQLITE_PERM ||
           p == SQLITE_AUTH;
}

std::unique_ptr<Database> Database::open(const std::string& path, bool create, Status& status) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // Taken before the close below, because the message belongs to the handle.
    status = statusOf(db, code);
    if (code != SQLITE_OK) {
        sqlite3_close(db);  // a handle comes back even on failure
        return nullptr;
    }
    // Failures now carry detail in the higher bits: SQLITE_IOERR_READ is 266, and primary() masks
    // it back to 10, SQLITE_IOERR.
    sqlite3_extended_result_codes(db, 1);
    // A reader of the other process (sqlite3 in a test, an export) may hold
    // the file for a moment; wait briefly rather than fail the write.
    sqlite3_busy_timeout(db, 2000);
    return std::unique_ptr<Database>(new Database(db));
}

// sqlite3_close refuses while a statement is still unfinalized, and the connection would then
// leak.
Database::~Database() { sqlite3_close(m_db); }

Status Database::exec(const char* sqlText) {
    char* message = nullptr;
    const int code = sqlite3_exec(m_db, sqlText, nullptr, nullptr, &message);
    Status status;
    status.code = code;
    if (message) {
        status.message = message;
        sqlite3_free(message);
    }
    return status;
}

int64_t Database::queryInt(const char* sqlText, int64_t fallback, Status& status) {
    auto statement = prepare(sqlText, status);
    if (!statement) return fallback;
    status = statement->step();
    // A query without rows ends with SQLITE_DONE, so the fallback can come with a status that is
    // ok().
    if (status.code != SQLITE_ROW) return fallback;
    const int64_t value = statement->columnInt(0);
    status = Status{};
    return value;
}

std::unique_ptr<Statement> Database::prepare(const char* sqlText, Status& status) {
    sqlite3_stmt* stmt = nullptr;
    const int code = sqlite3_prepare_v2(m_db, sqlText, -1, &stmt, nullptr);
    status = statusOf(m_db, code);
    if (code != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return std::unique_ptr<Statement>(new Statement(m_db, stmt));
}

int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

Status Database::lastStatus() const { return statusOf(m_db, sqlite3_extended_errcode(m_db)); }

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::bind(int index, int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }

void Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text need not live until
    // step().
    sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

Status Statement::step() { return statusOf(m_db, sqlite3_step(m_stmt)); }

void Statement::reset() {
    // Resetting alone keeps the old parameters; clearing them makes one that is not bound again
    // NULL instead of a leftover from the previous row.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int64_t Statement::columnInt(int index) const { return sqlite3_column_int64(m_stmt, index); }

std::string Statement::columnText(int index) const {
    const unsigned char* text = sqlite3_column_text(m_stmt, index);
    // An SQL NULL reads as an empty string.
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(m_stmt, index)));
}

Transaction::Transaction(Database& db) : m_db(db) {
    // IMMEDIATE asks for the write lock now, so a competing writer shows up here and not at the
    // first write.
    m_began = m_db.exec("BEGIN IMMEDIATE");
    m_open = m_began.ok();
}

Transaction::~Transaction() {
    if (m_open) m_db.exec("ROLLBACK");
}

Status Transaction::commit() {
    // After a failed BEGIN no COMMIT is sent and the caller gets the BEGIN's failure.
    if (!m_open) return m_began;
    Status status = m_db.exec("COMMIT");
    // A failed COMMIT leaves the transaction open; the destructor rolls it back.
    if (status.ok()) m_open = false;
    return status;
}

}  // namespace sql

/*
 * Wraps one prepared statement through its cycle of Bind, Step and column reads, with Reset before
 * it is used again. Errors from preparing and stepping become SqliteError, with the text taken
 * from the connection, so the database must outlive the statement.
 */
#include "engine/platform/eventstore/SqliteStatement.h"

#include <sqlite3.h>

#include "engine/platform/eventstore/SqliteDatabase.h"

namespace engine::eventstore {

SqliteStatement::SqliteStatement(SqliteDatabase& db, std::string_view sql) : _db(db) {
    int rc = sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &_stmt, nullptr);
    if (rc != SQLITE_OK) {
        throw SqliteError(db.Path().string() + ": cannot prepare statement: " + db.LastError(), rc & 0xff);
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(_stmt);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(_stmt, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go away
    // before Step.
    sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    sqlite3_bind_null(_stmt, index);
    return *this;
}

bool SqliteStatement::Step() {
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The message is copied before the reset, since later calls on the connection can replace it.
    std::string reason = _db.LastError();
    sqlite3_reset(_stmt);
    throw SqliteError(_db.Path().string() + ": " + reason, rc & 0xff);
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

void SqliteStatement::Reset() {
    sqlite3_reset(_stmt);
    // sqlite3_reset alone keeps the old values, so a parameter left unbound would carry over from
    // the previous run.
    sqlite3_clear_bindings(_stmt);
}

std::int64_t SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(_stmt, column);
}

// The view points into SQLite's memory and ends with the next Step, Reset or destruction; NULL
// gives an empty view.
std::string_view SqliteStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(_stmt, column))};
}

bool SqliteStatement::ColumnIsNull(int column) const {
    return sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}

}  // namespace engine::eventstore

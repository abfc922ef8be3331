#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace engine::eventstore {

class SqliteDatabase;

/// A prepared statement; every value is bound as a parameter, never spliced into the SQL text.
class SqliteStatement {
public:
    /// Prepares fixed SQL text; throws SqliteError on failure.
    SqliteStatement(SqliteDatabase& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    /// Parameters are numbered from 1, as in SQLite.
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& BindNull(int index);

    /// Runs one step: true when a row is available, false when done; throws SqliteError on failure.
    bool Step();
    /// Runs to completion, ignoring rows.
    void Run();
    /// Makes the statement ready for new bindings.
    void Reset();

    std::int64_t ColumnInt(int column) const;
    std::string_view ColumnText(int column) const;
    bool ColumnIsNull(int column) const;

private:
    SqliteDatabase& _db;
    sqlite3_stmt* _stmt = nullptr;
};

}  // namespace engine::eventstore

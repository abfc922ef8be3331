#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine::eventstore {

/// A failed SQLite call; the message names the operation and SQLite's reason.
class SqliteError : public std::runtime_error {
public:
    SqliteError(const std::string& what, int code) : std::runtime_error(what), _code(code) {}
    /// SQLite's primary result code (SQLITE_CORRUPT, SQLITE_FULL, ...).
    int Code() const { return _code; }

private:
    int _code;
};

/// One SQLite connection. Not thread-safe: the owner serialises access.
class SqliteDatabase {
public:
    /// Opens or creates the file; throws SqliteError naming the file on failure.
    explicit SqliteDatabase(const std::filesystem::path& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    /// Runs fixed SQL text written in this code base (schema, pragmas). Never pass outside text here:
    /// everything that carries data goes through SqliteStatement with bound parameters.
    void ExecuteFixed(const char* sql);

    /// Rows changed by the last INSERT, UPDATE or DELETE.
    int Changes() const;

    sqlite3* Handle() const { return _db; }
    const std::filesystem::path& Path() const { return _path; }

    /// SQLite's message for the last failure on this connection.
    std::string LastError() const;

private:
    sqlite3* _db = nullptr;
    std::filesystem::path _path;
};

}  // namespace engine::eventstore

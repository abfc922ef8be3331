/*
 * Owns one SQLite connection from constructor to destructor and turns failed calls into
 * SqliteError carrying the primary result code.
 */
#include "engine/platform/eventstore/SqliteDatabase.h"

#include <sqlite3.h>

namespace engine::eventstore {

SqliteDatabase::SqliteDatabase(const std::filesystem::path& path) : _path(path) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        // SQLite usually hands back a handle even when opening fails, and the destructor does not
        // run after a throwing constructor, so it is closed here.
        sqlite3_close(_db);
        _db = nullptr;
        throw SqliteError("cannot open database " + path.string() + ": " + reason, rc & 0xff);
    }
    sqlite3_extended_result_codes(_db, 0);
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(_db);
}

void SqliteDatabase::ExecuteFixed(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string reason = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        // The low byte is the primary code: 266 (SQLITE_IOERR_READ) becomes 10 (SQLITE_IOERR).
        throw SqliteError(_path.string() + ": " + reason, rc & 0xff);
    }
}

int SqliteDatabase::Changes() const {
    return sqlite3_changes(_db);
}

std::string SqliteDatabase::LastError() const {
    return sqlite3_errmsg(_db);
}

}  // namespace engine::eventstore

#include "engine/platform/eventstore/SqliteTransaction.h"

#include "engine/platform/eventstore/SqliteDatabase.h"

namespace engine::eventstore {

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : _db(db) {
    _db.ExecuteFixed("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (!_open) return;
    try {
        _db.ExecuteFixed("ROLLBACK");
    } catch (const SqliteError&) {
        // SQLite may already have rolled back by itself (for instance after SQLITE_FULL).
    }
}

void SqliteTransaction::Commit() {
    _db.ExecuteFixed("COMMIT");
    _open = false;
}

}  // namespace engine::eventstore

#pragma once

namespace engine::eventstore {

class SqliteDatabase;

/// BEGIN IMMEDIATE on construction; rolled back unless Commit() was reached.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void Commit();

private:
    SqliteDatabase& _db;
    bool _open = true;
};

}  // namespace engine::eventstore

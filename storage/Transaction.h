#pragma once

#include "storage/SQLiteDatabase.h"

namespace sorimo {

// Statements that belong together commit whole or not at all. The connection
// is shared between threads: the transaction holds its write lock, so another
// thread's write waits for the commit instead of landing inside it (reads may
// still run meanwhile and see the uncommitted rows). Writes of learning state
// go through the write queue anyway, which keeps them in the user's order.
class Transaction {
public:
    explicit Transaction(SQLiteDatabase& db) : db_(db), lock_(db.writeLock()) { db_.exec("BEGIN IMMEDIATE"); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (!open_) return;
        try {
            db_.exec("ROLLBACK");
        } catch (const SqlError&) {
            // A destructor must not throw; SQLite has already rolled back on most failures.
        }
    }
    void commit() {
        db_.exec("COMMIT");
        open_ = false;
    }

private:
    SQLiteDatabase& db_;
    std::unique_lock<std::recursive_mutex> lock_;
    bool open_ = true;
};

}  // namespace sorimo

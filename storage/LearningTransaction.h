#pragma once

#include "storage/SorimoDatabase.h"
#include "storage/Transaction.h"

namespace sorimo {

// A transaction that writes only learning tables (scores, the answer log,
// sessions, snapshots). Its commit leaves the dictionary's caches valid
// (SorimoDatabase::dictionaryStamp): an answer must not cost the next
// question a fresh read of every record and same-kind list.
class LearningTransaction {
public:
    explicit LearningTransaction(SorimoDatabase& db)
        : db_(db), transaction_(db.sql), changesBefore_(db.sql.totalChanges()) {}
    void commit() {
        transaction_.commit();
        // Still under the write lock: nothing else wrote in between.
        db_.keepDictionaryStamp(changesBefore_, db_.sql.totalChanges());
    }

private:
    SorimoDatabase& db_;
    Transaction transaction_;
    std::int64_t changesBefore_;
};

}  // namespace sorimo

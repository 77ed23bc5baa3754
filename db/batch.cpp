/*
 * Groups units of work into batch transactions: unit() opens the outer transaction when none is
 * open and returns an inner one for each unit, unitDone() commits once the unit count or the
 * batch's age reaches its limit, and finish() or keepDone() commits what is still open.
 */
#include "db/batch.h"

namespace db {

Batch::Batch(Connection& connection, int unitsPerBatch, std::chrono::milliseconds longest)
    : connection_(connection), unitsPerBatch_(unitsPerBatch), longest_(longest) {}

Transaction Batch::unit() {
    if (!batch_) {
        batch_ = std::make_unique<Transaction>(connection_);
        opened_ = std::chrono::steady_clock::now();
        units_ = 0;
    }
    return Transaction(connection_);
}

bool Batch::unitDone() {
    if (!batch_) return false;
    ++units_;
    // With unitsPerBatch 500 and 200 ms, the batch commits after the 500th unit or at the first
    // unit done 200 ms after it opened, whichever comes first.
    if (units_ < unitsPerBatch_ && std::chrono::steady_clock::now() - opened_ < longest_) return false;
    finish();
    return true;
}

bool Batch::keepDone() noexcept {
    try {
        finish();
        return true;
    } catch (...) {
        batch_.reset();  // rolled back: the file took no commit
        return false;
    }
}

void Batch::finish() {
    if (!batch_) return;
    batch_->commit();
    batch_.reset();
}

}  // namespace db

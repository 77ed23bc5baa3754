#pragma once
// A long run of small writes committed a batch at a time. One commit (and disk sync) per
// write would cost more than the writes; one transaction for the whole run would keep
// other programs waiting on the file and lose everything to a crash. Each unit of work
// still stays whole: it runs in a savepoint of its own inside the batch.
#include <chrono>
#include <memory>
#include <optional>

#include "db/transaction.h"

namespace db {

class Batch {
public:
    explicit Batch(Connection& connection, int unitsPerBatch = 500,
                   std::chrono::milliseconds longest = std::chrono::milliseconds(200));

    // One unit of work: a savepoint inside the open batch (a batch is opened when none is).
    // Commit it when the unit is done; destroyed uncommitted, it is undone alone.
    Transaction unit();
    // After a unit: commits the batch when it is full or has been open long enough. True
    // when it committed.
    bool unitDone();
    // Commits the open batch, if any: the run is over, or is about to wait.
    void finish();
    // After an error in a unit (already undone alone): keeps the units done before it, if
    // the file still takes a commit, and answers whether it did. Never throws, so the error
    // itself can go on.
    bool keepDone() noexcept;
    bool isOpen() const { return batch_ != nullptr; }

private:
    Connection& connection_;
    int unitsPerBatch_;
    std::chrono::milliseconds longest_;
    std::unique_ptr<Transaction> batch_;  // rolled back when dropped uncommitted
    std::chrono::steady_clock::time_point opened_;
    int units_ = 0;
};

}  // namespace db

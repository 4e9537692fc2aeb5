#pragma once

#include <map>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace qnvex {

/// Lies between SQLite and the disk for every store that is opened while it lives, and fails when it is told to.
/// Those stores must be closed before it goes.
class FailingDisk {
public:
    enum class Fault {
        once, // one operation fails
        full, // no write succeeds from then on
        gone, // nothing does, not even undoing the work: the network is down
    };
    static constexpr Fault faults[] = {Fault::once, Fault::full, Fault::gone};
    enum class Operation { write, sync, truncate, remove };

    FailingDisk() : real_(sqlite3_vfs_find(nullptr)), vfs_(*real_) {
        instance = this;
        vfs_.zName = "failing";
        vfs_.xOpen = open;
        vfs_.xDelete = [](sqlite3_vfs*, const char* path, int) {
            const int failure = instance->attempt(Operation::remove, SQLITE_IOERR_DELETE);
            return failure ? failure : instance->real_->xDelete(instance->real_, path, false);
        };
        sqlite3_vfs_register(&vfs_, true);
    }
    FailingDisk(const FailingDisk&) = delete;
    ~FailingDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, true);
    }

    /// Counts the operations afresh, from 0.
    void failAt(size_t operation, Fault fault) {
        operations.clear();
        plan_ = {operation, fault};
    }
    void mend() { plan_.reset(); }

    std::vector<Operation> operations;

private:
    struct Methods : sqlite3_io_methods {
        const sqlite3_io_methods* real;
    };

    int attempt(Operation operation, int failure) {
        const size_t number = operations.size();
        operations.push_back(operation);
        if (!plan_ || number < plan_->first)
            return SQLITE_OK;
        if (plan_->second == Fault::full)
            return operation == Operation::write ? SQLITE_FULL : SQLITE_OK;
        return plan_->second == Fault::gone || number == plan_->first ? failure : SQLITE_OK;
    }

    static int open(sqlite3_vfs*, const char* path, sqlite3_file* file, int flags, int* granted) {
        const int result = instance->real_->xOpen(instance->real_, path, file, flags, granted);
        if (!file->pMethods)
            return result;
        Methods& methods = instance->methods_[file->pMethods] = {*file->pMethods, file->pMethods};
        methods.xWrite = [](sqlite3_file* opened, const void* bytes, int size, sqlite3_int64 offset) {
            const int failure = instance->attempt(Operation::write, SQLITE_IOERR_WRITE);
            return failure ? failure
                           : static_cast<const Methods*>(opened->pMethods)->real->xWrite(opened, bytes, size, offset);
        };
        // A commit ends by emptying the journal.
        methods.xTruncate = [](sqlite3_file* opened, sqlite3_int64 size) {
            const int failure = instance->attempt(Operation::truncate, SQLITE_IOERR_TRUNCATE);
            return failure ? failure : static_cast<const Methods*>(opened->pMethods)->real->xTruncate(opened, size);
        };
        // The power stays on, so nothing needs to reach the platter.
        methods.xSync = [](sqlite3_file*, int) { return instance->attempt(Operation::sync, SQLITE_IOERR_FSYNC); };
        file->pMethods = &methods;
        return result;
    }

    static inline FailingDisk* instance = nullptr; // SQLite's file methods carry no context
    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
    std::map<const sqlite3_io_methods*, Methods> methods_;
    std::optional<std::pair<size_t, Fault>> plan_;
};

} // namespace qnvex

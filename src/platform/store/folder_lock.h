#pragma once

#include <QFile>

namespace qnvex {

/// Says "a program is running here" for as long as it lives; an idle store locks nothing. The operating system holds
/// the lock, so it goes when the program is killed. Failures throw StoreError.
class FolderLock {
public:
    /// Fails as `locked` while maintenance holds the folder alone.
    explicit FolderLock(const QString& folder);

    bool othersPresent();

    /// Keeps other programs from starting. Fails as `locked` when one is already running.
    class Alone {
    public:
        explicit Alone(FolderLock& lock);
        Alone(const Alone&) = delete;
        ~Alone();

    private:
        FolderLock& lock_;
    };

private:
    /// Keeps the gate shut if nobody else is inside.
    bool shutOut();
    void reopen();

    QFile file_;
    int shutOuts_ = 0;
};

} // namespace qnvex

/*
 * Reads what a batch's invoices need on a second thread with a store of its own. ask() leaves the
 * headers and raises turn_, the worker reads them and sets done_ to the turn it served, and take()
 * waits until the two meet. The mutex guards this state but not the maker, which belongs to the
 * worker from ask() until take() returns.
 */
#include "invoices/issue/reading_beside.h"

namespace qnvex::invoices {

using trade::invoices::InvoiceMaker;

ReadingBeside::ReadingBeside(std::function<std::unique_ptr<Store>()> open, InvoiceMaker& maker)
    : worker_([this, open = std::move(open), &maker] { work(open, maker); }) {}

ReadingBeside::~ReadingBeside() {
    {
        const std::scoped_lock lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void ReadingBeside::ask(std::vector<Row> headers) {
    {
        const std::scoped_lock lock(mutex_);
        asked_ = std::move(headers);
        ++turn_;
        read_.reset();
    }
    changed_.notify_all();
}

std::optional<InvoiceMaker::Reading> ReadingBeside::take() {
    std::unique_lock lock(mutex_);
    if (taken_ == turn_)
        return std::nullopt;
    taken_ = turn_;
    changed_.wait(lock, [&] { return done_ == turn_ || failed_; });
    if (failed_)
        return std::nullopt;
    return std::exchange(read_, std::nullopt);
}

void ReadingBeside::work(const std::function<std::unique_ptr<Store>()>& open, InvoiceMaker& maker) {
    std::unique_ptr<Store> store;
    try {
        // Opened and closed on this thread, the one that reads through it.
        store = open();
        for (;;) {
            std::vector<Row> headers;
            int turn = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || done_ != turn_; });
                if (stopping_)
                    break;
                headers = std::move(asked_);
                turn = turn_;
            }
            // Done without the lock, so that ask() need not wait for a read to end.
            InvoiceMaker::Reading reading = maker.read(*store, headers);
            {
                const std::scoped_lock lock(mutex_);
                done_ = turn;
                // If turn 1 ends when turn_ is already 2, its result is dropped, and the loop
                // reads again at once because done_ differs from turn_.
                if (turn == turn_)
                    read_ = std::move(reading);
            }
            changed_.notify_all();
        }
    } catch (...) {
        // Read where the run reads its other rows, which says what is wrong where it is.
        const std::scoped_lock lock(mutex_);
        // This lasts: the thread ends, and later calls of take() return none instead of waiting.
        failed_ = true;
    }
    changed_.notify_all();
    store.reset();
}

} // namespace qnvex::invoices

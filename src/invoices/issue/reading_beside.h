#pragma once

#include "trade/invoices/invoices.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qnvex::invoices {

/// What the invoices of a batch read besides their headers, read on a connection of its own while the batch numbers its
/// slips and commits: on a server, where the run would otherwise wait after each commit for the answers of its reads
/// while the server waited for the run. A batch asks once it holds the write lock, so that its reading sees the slips
/// as the batch does, with their lines as their headers stand; what no other connection could read, or what failed
/// there, the batch reads itself once committed.
class ReadingBeside {
public:
    ReadingBeside(std::function<std::unique_ptr<Store>()> open, trade::invoices::InvoiceMaker& maker);
    ReadingBeside(const ReadingBeside&) = delete;
    ReadingBeside& operator=(const ReadingBeside&) = delete;
    ~ReadingBeside();

    /// Reads for the slips of the headers, in place of what was asked before and not taken.
    void ask(std::vector<Row> headers);

    /// What was asked last, once it is read, and nothing more until the next is asked; none where nothing was asked
    /// or it could not be read beside. The maker is this caller's again until the next `ask`.
    std::optional<trade::invoices::InvoiceMaker::Reading> take();

private:
    void work(const std::function<std::unique_ptr<Store>()>& open, trade::invoices::InvoiceMaker& maker);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Row> asked_;
    std::optional<trade::invoices::InvoiceMaker::Reading> read_;
    int turn_ = 0;  // of the last asked
    int done_ = 0;  // the last read
    int taken_ = 0; // the last taken
    bool stopping_ = false;
    bool failed_ = false;
    // Last, so that it starts once the rest is made.
    std::thread worker_;
};

} // namespace qnvex::invoices

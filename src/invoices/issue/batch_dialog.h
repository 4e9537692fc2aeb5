#pragma once

#include "framework/kinds/dialog.h"

namespace qnvex::invoices {

/// The slips that a batch issue takes, as the invoice form's batch list holds them.
struct Batch {
    QString list; // "#" and a slip number for each
    bool goAhead = false;
};

/// Ticks the sales slips that have no invoice number yet. OK hands back the list; 開立 also has it issued at once.
class BatchDialog : public Dialog {
public:
    explicit BatchDialog(FormContext context);

    std::optional<Batch> batch() const { return batch_; }

private:
    void opened() override;
    void accept() override { choose(false); }
    void choose(bool goAhead);
    void tickAll(bool on);

    WorkTable slips_;
    std::optional<Batch> batch_;
};

} // namespace qnvex::invoices

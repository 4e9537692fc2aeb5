#pragma once

#include "core/numbering/numbering.h"

namespace qnvex {

/// What one value of a kind's mode setting stands for.
struct NumberOption {
    NumberMode mode;
    int digits = 0;        // of the serial
    bool rechecked = true; // against the stored numbers, when a number is taken
};

struct NumberedKind {
    Numbered kind;
    const ColumnDef* stored;               // the records' own numbers, for the re-check; null: there is none
    std::span<const NumberOption> options; // by the digit of the mode setting; the last serves all greater ones
    const Setting<int>* modeSetting = nullptr;
    const Setting<QString>* headSetting = nullptr;
    const ColumnDef* counter = nullptr;       // the last continuous number, in a table of one row
    const ColumnDef* periodCounter = nullptr; // a row per day or month, holding its last number without the head
    /// By order: the customer orders' numbers, and the last suffix issued for each.
    const Column<QString>* order = nullptr;
    const Column<int>* orderSuffix = nullptr;
    /// The head of a kind that no setting gives one.
    const char* head = "";
};

const NumberedKind& numberedKind(Numbered kind);

} // namespace qnvex

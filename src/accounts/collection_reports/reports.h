#pragma once

#include "accounts/collection_reports/collection_reports.h"
#include "framework/kinds/report_form.h"

namespace qnvex::accounts {

/// The write-offs of a period by partner, or their amounts in the home currency by department, or under each the
/// slips, returns and cheques that it took.
ReportKind receiptsDetail(const CollectionBook& book);

/// The slips that the write-offs of a period settled and the returns that they offset, a row each.
struct WriteOffLines {
    QString caption;
    QString dateCaption;
    QString slipKind;   // the kind of a slip's row
    QString returnKind; // and of a return's
    QString layout;
    bool bySalesperson; // the receipts of a salesperson range
};
ReportKind writeOffDetail(const CollectionBook& book, const WriteOffLines& lines);

/// The write-offs of a period of the partner whose code begins with the one typed, or of every partner, one row each
/// and live ones with those carried forward in one order of dates.
ReportKind partnerWriteOffs(const CollectionBook& book, const QString& caption, const QString& layout);

/// The write-offs of a period, live and, with 參考歷史 ticked, carried forward, one row each, with subtotals by day or
/// by partner or plain.
struct PeriodListing {
    QString caption;
    QString byPartner;   // the caption of the subtotals by partner
    QStringList layouts; // by day, by partner, plain
};
ReportKind periodReceipts(const CollectionBook& book, const PeriodListing& listing);

/// The receiving slips of a range of accounts months and suppliers, those paid, those not or all.
ReportKind periodPayables();

} // namespace qnvex::accounts

/*
 * Builds the dialogs and windows of a kind of money document from its row of captions, tables and
 * columns. Small helpers first place the shared columns in the kind's own table; the search, list,
 * picker and browse window are then put together from these and the row's extra fields. A kind
 * with carried-forward tables also gets a viewer, which looks up the slips and returns behind each
 * line. Registration stores builders that refer to the row, so a row must live as long as the
 * registry may call them.
 */
#include "accounts/receipt_queries/receipt_queries.h"

#include "framework/forms.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "schema/tables/outp.h"

namespace qnvex::accounts {
namespace {

/// The kind's own column of the name that the customers' write-offs give it.
template <class T>
Column<T> own(const ReceiptQueries& kind, const Column<T>& like) {
    // Keeps the column's name and type and changes its table: for the advances, the number of
    // cashin becomes the column of the same name in preout.
    return in(kind.documents.name, like);
}

Column<QString> numberOf(const ReceiptQueries& kind) {
    return own(kind, cashin::cashino);
}

Column<Date> dateOf(const ReceiptQueries& kind) {
    return own(kind, cashin::datadate);
}

// Unlike number and date, this column is named by the side, so the ledger says which it is and the
// documents' table is put in its place.
Column<QString> partnerOf(const ReceiptQueries& kind) {
    return kind.ledger.of(kind.documents, kind.ledger.partner);
}

QString codeCaption(const ReceiptQueries& kind) {
    return kind.partner.noun + "代號";
}

// A left join, so that a document whose partner is no longer on file is still listed, with an
// empty name. The name is added to the columns already selected.
Query withPartnerName(const ReceiptQueries& kind, const Query& documents) {
    return documents.leftJoin(kind.ledger.partners, kind.ledger.partner == partnerOf(kind))
        .alsoSelect({kind.ledger.partnerName});
}

/// Number, date, partner and its name, under the captions of a list or of the picker; then the kind's own.
std::vector<Field> columnsOf(const ReceiptQueries& kind, QString ReceiptQueries::Captions::*place,
                             const std::vector<Field>& further) {
    // The member pointer picks one of the three captions. For the customers' write-offs the number
    // is headed 收款單號 in the list and 沖款單號 in the picker.
    std::vector<Field> columns{field(numberOf(kind), kind.number.*place), field(dateOf(kind), kind.date.*place),
                               field(partnerOf(kind), codeCaption(kind)),
                               field(kind.ledger.partnerName, kind.listedName).width(24)};
    columns.insert(columns.end(), further.begin(), further.end());
    return columns;
}

// The hook that widens the query runs after this function has returned and reads the row by
// reference. Whether the kind is carried forward decides three settings together: the history
// table, the order, and whether unknown numbers are taken.
DocumentQuery searchOf(const ReceiptQueries& kind) {
    const Column<QString> number = numberOf(kind);
    DocumentQuery query{
        .caption = kind.searchCaption,
        .number = key(number, kind.number.search, {number, kind.names.picker}),
        .date = field(dateOf(kind), kind.date.search),
        .partner = key(partnerOf(kind), codeCaption(kind), kind.partner.code),
        .partnerTip = kind.partnerTip,
        .further = {{lookedUp(kind.ledger.partnerName, kind.partner.noun + "名稱", partnerOf(kind)).width(24)}},
        .list = kind.names.list,
        .widen = [&kind](Session&, const Criteria&, const Query& found) { return withPartnerName(kind, found); },
        .history = kind.carried ? &kind.carried->documents : nullptr,
        // The live documents by date and number, then those carried forward in the same order; a kind that is not
        // carried forward lists by number.
        .order = kind.carried ? std::vector<SortKey>{withHistory, dateOf(kind), number} : std::vector<SortKey>{number},
        .takesUnknown = !kind.carried,
    };
    if (kind.further) {
        // The criterion's field must carry a reference, because the name of its query dialog is
        // read from it without a test.
        const Field& code = kind.further->code;
        query.further.push_back({withQueryButton(code, code.reference->queryDialog, kind.further->tip)});
        query.beforePartner = code.column;
    }
    return query;
}

Picker foundList(const ReceiptQueries& kind) {
    std::vector<Field> further = kind.listed;
    // The search can return live and carried-forward documents in one list, and the mark tells
    // them apart.
    if (kind.carried)
        further.push_back(historyMark());
    return {.caption = kind.listCaption, .columns = columnsOf(kind, &ReceiptQueries::Captions::list, further)};
}

// Needs no join for the partner's name, as the view it reads already supplies it.
Picker pickerOf(const ReceiptQueries& kind) {
    return {kind.pickerCaption, kind.fromNumber, columnsOf(kind, &ReceiptQueries::Captions::picker, kind.picked)};
}

BrowseWindow browseOf(const ReceiptQueries& kind) {
    const auto every = [&kind](Session&, const ViewArguments&) { return withPartnerName(kind, from(kind.documents)); };
    const std::vector<Field> first = columnsOf(kind, &ReceiptQueries::Captions::list, {});
    BrowseWindow window{kind.browseCaption, every, first};
    // The window can be sorted by the four leading columns, not by the kind's own that are
    // appended below. Blanks that space out a heading are dropped for the sort's name: 客  戶  名  稱
    // becomes 客戶名稱.
    for (const Field& column : first)
        window.sorts.push_back({QString(column.caption).remove(u' '), column.column});
    window.columns.insert(window.columns.end(), kind.browsed.begin(), kind.browsed.end());
    return window;
}

/// A column of the slip or return that a line names: carried forward with it, or else still among the live ones.
Field ofSettled(const TableDef& carried, const TableDef& live, const ColumnDef& shown, const QString& caption,
                const Column<QString>& code) {
    // Evaluated for each line shown, at the cost of one query, or two when the carried table has
    // no match. The tables are held by reference and must outlast the field; the column and the
    // code are copies.
    return computed(shown, caption, [&carried, &live, shown, code](Entry& at) {
        for (const TableDef* table : {&carried, &live}) {
            // The same column is read from whichever table is being tried, so both must name it
            // alike. The number is taken by its name in outp, which the tables of returns must
            // therefore share.
            ColumnDef there = shown;
            there.table = table->name;
            const Query settled = from(*table).select({there}).where(in(table->name, outp::tradeno) == at.row[code]);
            if (const auto found = at.session.store.first(settled))
                return found->value(shown.name);
        }
        // A number found in neither table leaves the cell empty and the line still shows.
        return Value();
    });
}

/// A carried-forward document with the slips it settled, the returns it offset and its cheques, to be looked at only.
std::unique_ptr<Form> historyOf(const ReceiptQueries& kind, FormContext context) {
    // The context is this call's own copy, so the rights are withdrawn for this viewer alone. It
    // has to happen before the context is handed to the editor at the end.
    context.rights = context.rights.without(Right::add).without(Right::edit).without(Right::remove);
    // Read without a test: the viewer is registered just for kinds that have these tables.
    const CarriedForward& carried = *kind.carried;
    const trade::Ledger& ledger = kind.ledger;
    const auto mine = [&carried](const auto& like) { return in(carried.documents.name, like); };
    const auto amount = [&](const auto& like, const QString& caption) {
        return sideAmount(ledger, field(mine(like), caption));
    };
    // The source runs later, when a document is shown, so it copies the sort order but refers to
    // the table. It serves slip lines, return lines and cheques alike, which must all hold the
    // document's number as cashino.
    const auto ofDocument = [](const TableDef& table, std::vector<SortKey> order) {
        return [&table, order](Session&, const ViewArguments& shown) {
            return from(table).where(in(table.name, cashin::cashino) == shown.key).orderBy(order);
        };
    };
    const auto lineAmount = [&](const TableDef& table, const auto& like, const QString& caption) {
        return sideAmount(ledger, field(in(table.name, like), caption));
    };

    const Column<QString> slip = in(carried.slipLines.name, cashtra::tradeno);
    const Column<QString> returned = in(carried.returnLines.name, cashtrb::tradeno);
    // Date and amount are not on the line but on the slip or return it names, so they are looked
    // up by the line's code. The names from outp serve for returns too.
    const auto settled = [&](const TableDef& carriedTable, const TableDef& live, const Column<QString>& code) {
        return std::vector<Field>{
            ofSettled(carriedTable, live, in(carriedTable.name, outp::tradedate), "單據日期", code),
            sideAmount(ledger, ofSettled(carriedTable, live, in(carriedTable.name, outp::tamount), "單據金額", code)),
        };
    };
    std::vector<Field> slipColumns{field(slip, "沖帳單據")};
    // The looked-up columns go in between the number and the amounts of the line, so the order of
    // these statements is the order of the columns.
    std::ranges::move(settled(carried.slips, ledger.slips, slip), std::back_inserter(slipColumns));
    slipColumns.push_back(lineAmount(carried.slipLines, cashtra::tpay, "沖帳金額"));
    slipColumns.push_back(lineAmount(carried.slipLines, cashtra::tdis, "折讓金額"));
    std::vector<Field> returnColumns{field(returned, "退貨單號")};
    std::ranges::move(settled(carried.returns, ledger.returns, returned), std::back_inserter(returnColumns));
    // Cheques are read from the ledger's own table, since they do not move when their document is
    // carried forward.
    const TableDef& cheques = ledger.cheques;
    const std::vector<Field> chequeColumns{field(in(cheques.name, checkin::checkno), "票據號碼"),
                                           field(in(cheques.name, checkin::cashdate), "到期日"),
                                           lineAmount(cheques, checkin::amount, "票據金額"),
                                           field(in(cheques.name, checkin::paybank), "付款銀行").width(20)};

    // Counts the grids to name them. The tabs are listed in braces, which are evaluated from left
    // to right, so slips get xbrowse1, returns xbrowse2 and cheques xbrowse3. A new tab put before
    // these would rename them.
    int grids = 0;
    const auto grid = [&grids](auto source, std::vector<Field> columns) {
        return lines(source, {.columns = std::move(columns),
                              .name = QString("xbrowse%1").arg(++grids),
                              .use = GridSpec::Use::list,
                              .shownLines = 4});
    };
    // The editor's record comes from the carried-forward table and is keyed by the document's
    // number, the same key that the grids filter by.
    return RecordEditor{
        .caption = kind.historyCaption,
        .source = carried.documents,
        .key = mine(cashin::cashino),
        .body = stack({
            rows({{field(mine(cashin::cashino), kind.number.search), field(mine(cashin::datadate), "沖帳日期"),
                   field(mine(cashin::monthsec), "帳款月份")},
                  {field(mine(ledger.partner), codeCaption(kind)),
                   lookedUp(kind.ledger.partnerName, kind.partner.noun + "名稱", mine(ledger.partner)).width(24)},
                  {field(mine(cashin::curtype), "幣別"), field(mine(cashin::exrate), "匯率").width(8)},
                  {field(mine(cashin::remark), "備註").width(40)}}),
            flow(4, {amount(cashin::cashpay, kind.historyCash), amount(cashin::checkpay, "支票"),
                     amount(cashin::ttpay, "匯款"), amount(cashin::dispay, "折讓"),
                     amount(cashin::prepay, kind.historyAdvance), amount(cashin::backpay, "退貨"),
                     amount(cashin::oth1pay, "其它1"), amount(cashin::oth2pay, "其它2")}),
            tabs({{"沖帳單據", grid(ofDocument(carried.slipLines, {slip}), slipColumns)},
                  {"沖抵退貨", grid(ofDocument(carried.returnLines, {returned}), returnColumns)},
                  {kind.historyCheques,
                   grid(ofDocument(cheques, {in(cheques.name, checkin::checkno)}), chequeColumns)}}),
            totals({amount(cashin::totpay, "沖帳總計")}),
        }),
    }
        .make(std::move(context));
}

} // namespace

// The number of decimals follows the ledger, so the two sides may show their amounts differently.
Field sideAmount(const trade::Ledger& ledger, Field amount) {
    return guardedAmount(std::move(amount)).decimals(trade::documentAmountDecimals(ledger.decimals));
}

// The builders capture the row by reference and not by value, so a caller must pass one that
// lasts, as the static rows of the customers do.
void registerQueries(FormRegistry& forms, const ReceiptQueries& kind) {
    forms.add(kind.names.search, [&kind] { return searchOf(kind); });
    forms.add(kind.names.list, [&kind] { return foundList(kind); });
    forms.add(kind.names.picker, [&kind] { return pickerOf(kind); });
    forms.add(kind.names.browse, [&kind] { return browseOf(kind); });
    // The history name is null unless the row sets it, so a row with carried tables must name its
    // viewer. It is added as a factory because it needs the context of the form being opened.
    if (kind.carried)
        forms.addFactory(kind.names.history, [&kind](FormContext context) { return historyOf(kind, context); });
}

// The customers' write-offs add five forms, viewer included, and their advances four. The names
// must differ between the kinds, as they all go into the same registry.
void registerReceiptQueries(FormRegistry& forms) {
    registerQueries(forms, customerWriteOffs());
    registerQueries(forms, customerAdvances());
    registerQueries(forms, supplierAdvances());
    registerQueries(forms, supplierWriteOffs());
}

} // namespace qnvex::accounts

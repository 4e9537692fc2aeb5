/*
 * Holds the behaviour that document forms share: totals that follow the lines, the number preview,
 * and the way into saving, deleting and searching. Totals run as a chain, in which subtotal sums
 * the lines, retax works out the tax on that sum, and addTax adds both and refreshes the home
 * figures; a caller enters at the first step whose input has changed. For an edit, beforeEdit
 * keeps a snapshot of the document, and draft hands it to the save together with what is on the
 * screen.
 */
#include "trade/form/document_form.h"

#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/refusals.h"
#include "trade/saving/save.h"

namespace qnvex::trade {
namespace {

constexpr int taxTypeFromPartner = 3;

// The index is used unchecked, so the shape must have a column of that name.
const ColumnDef& columnIn(const Shape& shape, const ColumnDef& like) {
    return shape.columns()[shape.indexOf(like.name)];
}

/// A new document starts in its number when the clerk types it, and otherwise in its date, which comes before the
/// partner on every document form. A form whose clerk starts elsewhere says so in its declaration.
RecordEditor startingAtDate(RecordEditor declared, const DocumentKind& kind) {
    if (!declared.startWhenKeyIssued)
        declared.startWhenKeyIssued = kind.date;
    return declared;
}

} // namespace

// The base class reads `documentKind` before it is moved into `kind`, and `numbering` is built
// from `kind`, so the order of these members in the class matters.
DocumentForm::DocumentForm(FormContext context, DocumentKind documentKind, RecordEditor declared, Source lines,
                           const char* historyViewer)
    : RecordForm(std::move(context), startingAtDate(std::move(declared), documentKind)), kind(std::move(documentKind)),
      numbering(kind.numbering ? std::make_optional<Numbering>(session, *kind.numbering) : std::nullopt),
      items(addLines(std::move(lines))), historyViewer_(historyViewer),
      decimalsOf_(documentAmountDecimals(kind.decimals)) {
    amountDecimals();
}

ColumnDef DocumentForm::own(const ColumnDef& like) {
    return columnIn(*header().shape(), like);
}

ColumnDef DocumentForm::ownLine(const ColumnDef& like) const {
    return columnIn(*items.shape(), like);
}

// Both sides go through the same rule, so a row with a blank currency matches a header that names
// the home currency, and the other way round.
bool DocumentForm::hasCurrencyOf(const Row& other) {
    const auto currencyOf = [this](const Row& row) {
        return row[outp::curtype].isEmpty() ? settings[setting::homeCurrency] : row[outp::curtype];
    };
    return currencyOf(other) == currencyOf(header());
}

int DocumentForm::amountDecimals() {
    return decimals.amount = decimalsOf_(session, header());
}

void DocumentForm::subtotal() {
    const int places = amountDecimals();
    Decimal amount;
    for (const Row& line : items)
        amount += lineAmount(line, places);
    set(outp::amount, amount);
    // A typed tax is left alone: 5% of the first line would otherwise stand as if it had been typed.
    settings[setting::taxIsTyped] ? addTax() : retax();
}

// Replaces whatever tax stands in the header, a typed one too. It reads the stored amount, so
// after a change of lines subtotal() has to come first.
void DocumentForm::retax() {
    set(outp::tax, taxOn(settings, header(), get(outp::amount), amountDecimals()));
    addTax();
}

void DocumentForm::addTax() {
    set(outp::tamount, get(outp::amount) + get(outp::tax));
    if (header().has(outp::otamount.name))
        setHomeTotals(settings, header());
}

void DocumentForm::takeTaxType(int partners, bool asks) {
    const int ours = get(outp::taxmark);
    // Zero means that the partner has no tax type. With a partner's 2 against a document's 1, the
    // person is asked if `asks` is set; against a document's 0, the 2 is taken without a question.
    if (settings[setting::defaultTaxType] != taxTypeFromPartner || partners == 0 || partners == ours)
        return;
    if (asks && ours != 0 && !prompter.confirm("客戶預設稅別與目前單據不一致,是否重設?"))
        return;
    set(outp::taxmark, partners);
    retax();
}

void DocumentForm::previewNumber() {
    // typesNumber() is true where there is no numbering, so the optional is read only when it
    // holds a value. The project code comes afterwards because it copies the number.
    if (!typesNumber())
        set(kind.number, numbering->preview(get(kind.date)));
    if (projectFollowsNumber())
        set(outp::caseno, recordKey());
}

void DocumentForm::logClick(const QString& button) {
    if (kind.logging != Logging::none)
        log(recordKey(), button);
}

void DocumentForm::onNew() {
    // Without this, the draft of a new document would carry the snapshot of the one edited before.
    opened_.reset();
    set(kind.date, session.today());
    // The preview reads the date, which therefore has to be set first.
    previewNumber();
    if (header().has(outp::curtype.name))
        header().set(outp::curtype, settings[setting::homeCurrency]).set(outp::exrate, 1);
    // The setting counts from 0 and the tax mark from 1, so choices 0, 1 and 2 store 1, 2 and 3.
    // Choice 3 stores nothing here and leaves the type to takeTaxType().
    if (const int choice = settings[setting::defaultTaxType];
        header().has(outp::taxmark.name) && choice < taxTypeFromPartner)
        set(outp::taxmark, choice + 1);
    logClick("newbtn");
}

void DocumentForm::beforeEdit() {
    logClick("editbtn");
    checkEditable(session, kind, header());
    // draft() puts the current snapshot into what it returns, so the old one is dropped first;
    // otherwise each edit would hold on to the snapshot of the edit before.
    opened_.reset();
    opened_ = std::make_shared<const Document>(draft());
}

Document DocumentForm::draft() {
    return {.header = header(), .lines = {items.begin(), items.end()}, .opened = opened_};
}

std::optional<QString> DocumentForm::search() {
    logClick("seabtn");
    const auto number = RecordForm::search();
    // A cancelled or blank search, a form without a viewer and a number found in the kind's own
    // table all go back unchanged. Otherwise the viewer opens, and the empty result tells the
    // caller that there is nothing to load here.
    if (!number || number->isEmpty() || !historyViewer_ || store.any(from(*kind.table).where(kind.number == *number)))
        return number;
    if (!forms.rightsOf(historyViewer_).allows(Right::open))
        throw Refusal("無此權限查看相關內容!");
    ask(historyViewer_, {.key = *number});
    return std::nullopt;
}

void DocumentForm::print() {
    logClick("prnbtn");
    RecordForm::print();
}

bool DocumentForm::storeRecord() {
    return storeDraft(draft());
}

bool DocumentForm::storeDraft(const Document& typed) {
    const Document saved = trade::save(session, kind, typed);
    // The header takes the stored values and id before onSaved() runs, so that a subclass's hook
    // can rely on them.
    header().copyFrom(saved.header).setId(saved.header.id());
    onSaved(saved);
    return true;
}

bool DocumentForm::eraseRecord() {
    return erase(session, kind, recordKey());
}

bool DocumentForm::goesOn(Mode saved) {
    return saved == Mode::add && prompter.confirm(refusals::savedGoOn);
}

void DocumentForm::askWith(const Rights& own, const QString& formName, Arguments given) {
    if (!own.allows(Right::open))
        throw notPermitted();
    FormContext context = childContext(formName, std::move(given));
    // Someone who may not see prices in this form does not get them through the dialog either,
    // whatever rights it has of its own.
    context.rights = seesPrices() ? own : own.without(Right::prices);
    forms.make(std::move(context))->exec();
}

bool DocumentForm::editLineIn(const char* dialog, Row& line, const QString& key) {
    const auto entered = isEditing() ? ask(dialog, {.key = key, .record = &line}) : std::nullopt;
    if (!entered || entered->rows.empty())
        return false;
    line.copyFrom(entered->rows[0]);
    return true;
}

} // namespace qnvex::trade

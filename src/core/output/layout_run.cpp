/*
 * Turns a report and its layout into pages, and answers what else the layout implies about the
 * report's data: the columns that an export may hand out, the captions for a spreadsheet, the
 * names that its rows must supply. A layout's text goes through parsed(), which fetches the
 * layouts it is based on by the same search for site files. The layout and a job of variables,
 * functions and look-ups then go to the report writer. Look-ups hold references into the session,
 * so it must outlive the pages. Pages are laid out when asked for, each piece of work under a read
 * transaction that ReadingPages opens and commits.
 */
#include "core/output/layout_run.h"

#include "core/output/output.h"
#include "core/session/site_files.h"
#include "core/session/waiting.h"
#include "core/settings/variables.h"
#include "core/text/numbers.h"
#include "platform/report/layout/names.h"
#include "platform/report/writer.h"
#include "platform/values/text.h"
#include "schema/catalogue.h"

#include <QRegularExpression>

namespace qnvex {
namespace {

using report::Arguments;

report::Layout parsed(const Session& session, const QString& name, const QString& text) {
    return report::readLayout(name, text, [&](const QString& base) { return layoutText(session, base); });
}

// The keys are in lower case, as jobOf() adds the report's own: a report variable with one of
// these names replaces the value given here.
std::map<QString, Value> variablesOf(const Session& session) {
    const Decimals decimals = session.decimals();
    std::map<QString, Value> variables{{"today", session.today()},       {"_xtoday", session.today()},
                                       {"_xnowuser", session.user.code}, {"_xusername", session.user.name},
                                       {"cqtydec", decimals.quantity},   {"cpridec", decimals.price},
                                       {"camodec", decimals.amount}};
    using namespace setting;
    for (const auto& text : {companyTitle, companyAddress, companyTelephone, companyFax, companyMail, companyWebSite,
                             englishTitle, englishAddress1, englishAddress2, englishAddress3})
        variables[text.variable] = session.settings[text];
    return variables;
}

report::Functions functionsOf(const Settings& settings) {
    // This holds `settings` by reference, and the functions below keep copies of it, so they may
    // be called as long as the settings live, not merely until this function returns.
    const auto marks = [&](const Value& string, Arguments a) {
        return settings.getNmark(string.toText(), a[0].to<int>(), a[1].to<int>());
    };
    // The first argument of getnmark is the string's number, which the other two have fixed:
    // getnmark(2, x, y) gives what get2mark(x, y) does, since subspan(1) leaves x and y as the
    // arguments.
    return {
        {"capprice", {1, 1, [](Arguments a) { return capprice(a[0].toDecimal()); }}},
        {"getmark", {2, 2, [=](Arguments a) { return marks(1, a); }}},
        {"get2mark", {2, 2, [=](Arguments a) { return marks(2, a); }}},
        {"getnmark", {3, 3, [=](Arguments a) { return marks(a[0], a.subspan(1)); }}},
    };
}

/// A text is not cut to the column's width, or a long code would find the row of its beginning.
Value keyFor(const ColumnDef& column, const Value& value) {
    // Look-ups by one key, by several and by whole table share this, so that they agree on which
    // values are the same code.
    return column.kind == Kind::text ? Value(withoutTrailingBlanks(value.toText())) : column.convert(value);
}

report::Job jobOf(Session& session, const Report& report) {
    report::Job job{expressionEnvironment(session), report.criteria, report.showPrices, session.folder};
    job.environment.variables["showprices"] = report.showPrices;
    // Whether cost may be seen is the user's, whatever the report: its columns of cost, profit and margin go with it.
    job.showCosts = session.seesCosts();
    // These come last, so that they win over the standard variables and over showprices. The name
    // is lowered, so "cUnit" is found as "cunit".
    for (const auto& [name, value] : report.variables)
        job.environment.variables[name.toLower()] = value;
    return job;
}

/// Only the name tells what a field holds. Texts change every few rows, so that groups form.
Value sampleOf(const QString& name, int row, Date today) {
    // Only the first alternative is bound to the start of the name; the others match anywhere in
    // it. Names that begin with n count as numbers, except those that begin with "name".
    static const QRegularExpression number("^n(?!ame)|qty|quan|amt|amount|money|price|cost|tax|tot|sum|rate|pay|"
                                           "received|outstanding|line_no");
    // The date is tried before the number, or a name such as "ndate" would be given a number.
    if (name.contains("date"))
        return today.addDays(row);
    if (name.contains(number))
        return 10 * (row + 1);
    // Four rows in a row share a text: rows 4 to 7 of ctmno all give "ctmno2", while a number in
    // row 5 is 60.
    return QString(name + QString::number(row / 4 + 1));
}

using Captioned = std::vector<std::pair<QString, QString>>; // a field's name, in lower case, and its caption

/// "客戶: {ctmno} {ctm.ctmname}" captions ctmno as 客戶: the words in front of a field that stands alone.
void captionsInText(const report::Expression& text, Captioned& found) {
    using enum report::Expression::Form;
    static const QRegularExpression colonAtEnd("[:：]$");
    if (text.form != call || text.name != "text")
        return;
    // It starts at the second argument because each field is judged with the one before it. In the
    // example the blank between the two fields trims to nothing, so the second field gets no
    // caption.
    for (size_t i = 1; i < text.arguments.size(); ++i) {
        const report::Expression& before = text.arguments[i - 1];
        const report::Expression& field = text.arguments[i];
        QString caption = before.form == constant ? before.constant.toText().trimmed() : QString();
        caption.remove(colonAtEnd);
        if (field.form == name && !caption.isEmpty())
            found.emplace_back(field.name, caption.trimmed());
    }
}

/// Values asked for in one query: a server takes a limited number of parameters.
constexpr size_t valuesPerQuery = 500;

/// The values padded with the last of them to the next of a few sizes. A long report looks up a different number of
/// codes in every stretch of its rows, and each number would be a statement of its own, prepared and kept.
std::vector<Value> padded(std::vector<Value> values) {
    // There would be no last value to repeat.
    if (values.empty())
        return values;
    // The sizes are the powers of two up to 256, and then 500: three values become four, and 300
    // would become 512 but stop at the limit. A caller must not pass more than valuesPerQuery,
    // since resize() would then drop values. The repeated value finds no further rows, as it
    // stands in one condition with the others.
    size_t size = 1;
    while (size < values.size())
        size *= 2;
    const Value last = values.back();
    values.resize(std::min(size, valuesPerQuery), last);
    return values;
}

/// The columns that a look-up reads, with its key.
std::vector<Selected> withKey(const std::vector<ColumnDef>& columns, const ColumnDef& key) {
    // The key is added when the caller did not ask for it, because the rows are told apart by it
    // afterwards. The caller's columns keep their places in front.
    std::vector<Selected> selected(columns.begin(), columns.end());
    if (std::ranges::none_of(columns, [&](const ColumnDef& column) { return column.name == key.name; }))
        selected.emplace_back(key);
    return selected;
}

/// The first row in stored order of each value of the key, in the order of the values.
std::vector<std::optional<Row>> firstRowsOf(Store& store, const TableDef& table, const ColumnDef& key,
                                            const std::vector<Value>& values, const std::vector<ColumnDef>& columns) {
    // The result has one entry for each value, so a caller can match them by position: a value
    // given twice gets the same row twice, and one that no row has gets none.
    const std::vector<Selected> selected = withKey(columns, key);
    std::vector<Value> keys;
    for (const Value& value : values)
        keys.push_back(keyFor(key, value));
    QHash<QString, Row> found;
    // 1200 values take three queries, of 500, 500 and 200, the last padded to 256.
    for (size_t first = 0; first < keys.size(); first += valuesPerQuery) {
        const std::vector<Value> some = padded(
            {keys.begin() + qsizetype(first), keys.begin() + qsizetype(std::min(first + valuesPerQuery, keys.size()))});
        // The rows come in stored order, so that the first of a key is found first.
        store.forEach(from(table).select(selected).where(oneOf(Term(key), some)), [&](const Row& row) {
            // Later rows of a code are passed over, also when the code was asked for again in a
            // later batch.
            if (const QString code = row.value(key.name).toText(); !found.contains(code))
                found.insert(code, row);
        });
    }
    std::vector<std::optional<Row>> rows;
    for (const Value& value : keys) {
        const auto row = found.constFind(value.toText());
        rows.push_back(row == found.cend() ? std::nullopt : std::optional<Row>(*row));
    }
    return rows;
}

/// Each row of the table by its key, where the key is a text that stands as it is looked up: another is found only
/// by asking for it.
void everyRowOf(Store& store, const TableDef& table, const ColumnDef& key, const std::vector<ColumnDef>& columns,
                const std::function<void(const QString&, const Row&)>& take) {
    // Nothing is taken for a key of another kind, so a caller cannot conclude from silence that a
    // value is missing.
    if (key.kind != Kind::text)
        return;
    const std::vector<Selected> selected = withKey(columns, key);
    int keyPlace = -1;
    store.forEach(from(table).select(selected), [&](const Row& row) {
        // The key's place is looked up once, on the first row, and used for the rest, which relies
        // on the rows of one query having the same shape.
        if (keyPlace < 0)
            keyPlace = row.shape()->find(key.name);
        const QString code = row.at(keyPlace).toText();
        // A code stored as "A1 " is left out: a look-up of it would ask for "A1", so its text here
        // would not be the one that is sought.
        if (keyFor(key, code).toText() == code)
            take(code, row);
    });
}

} // namespace

QString layoutText(const Session& session, const QString& name) {
    // No file found leaves the name empty, and ends in the same error as a file that cannot be
    // opened.
    QFile file(findSiteFile(session.folder, "rpt", name + ".yaml").value_or(QString()));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        throw Error("無法開啟報表格式檔: " + name);
    return QTextStream(&file).readAll();
}

void checkLayout(const Session& session, const QString& name, const QString& text) {
    // The layout itself is dropped; what counts is whether reading it throws.
    parsed(session, name, text);
}

report::Environment expressionEnvironment(Session& session) {
    // The look-ups take the store by reference rather than the session's state by value, so they
    // read the data as it stands when an expression is worked out.
    const auto findRow = [&store = session.store](const TableDef& table, const report::Environment::Keys& keys,
                                                  const std::vector<ColumnDef>& columns) {
        Query query = from(table).select(std::vector<Selected>(columns.begin(), columns.end()));
        // A look-up may give several key columns, and each value is shaped by its own column
        // before it is compared.
        for (const auto& [column, value] : keys)
            query = query.where(Term(column) == keyFor(column, value));
        return store.first(query);
    };
    // The parts are given by position, so their order has to follow that of report::Environment.
    return {variablesOf(session),
            functionsOf(session.settings),
            session.dateStyle(),
            [](const QString& name) { return findTable(name); },
            findRow,
            [&store = session.store](const TableDef& table, const ColumnDef& key, const std::vector<Value>& values,
                                     const std::vector<ColumnDef>& columns) {
                return firstRowsOf(store, table, key, values, columns);
            },
            [&store = session.store](const TableDef& table) { return store.count(from(table)); },
            [&store = session.store](const TableDef& table, const ColumnDef& key, const std::vector<ColumnDef>& columns,
                                     const std::function<void(const QString&, const Row&)>& take) {
                everyRowOf(store, table, key, columns, take);
            }};
}

namespace {

/// Each page is laid out under a read transaction, so that the look-ups of its rows see one state of the data under
/// one lock, and none is held while the person reads.
class ReadingPages : public report::PageSource {
public:
    ReadingPages(Store& store, std::unique_ptr<report::PageSource> pages) : store_(store), pages_(std::move(pages)) {}

    QString title() const override { return pages_->title(); }
    QSizeF paper() const override { return pages_->paper(); }
    std::optional<int> count() const override { return pages_->count(); }
    int countSoFar() const override { return pages_->countSoFar(); }
    // Asking for a page may lay out more of the report, and so read the tables, which the plain
    // questions above are passed on without a transaction for.
    const report::Page* page(int index) override {
        return reading([&] { return pages_->page(index); });
    }
    bool layOutFurther(int milliseconds) override {
        return reading([&] { return pages_->layOutFurther(milliseconds); });
    }
    report::Pages allPages() override {
        return reading([&] { return pages_->allPages(); });
    }
    bool flows() const override { return pages_->flows(); }
    /// Each strip is made under a transaction of its own, and taken in after it.
    void eachStrip(const std::function<void(const report::Page& strip)>& use) override {
        // An optional, so that the transaction can be ended and begun again inside the callback.
        // It is committed before `use` runs, so that no lock is held however long that takes, and
        // a new one stands before the next strip is made. The last one begun is committed after
        // the loop.
        std::optional<Transaction> reading(std::in_place, store_, Transaction::Mode::read);
        pages_->eachStrip([&](const report::Page& strip) {
            reading->commit();
            use(strip);
            reading.emplace(store_, Transaction::Mode::read);
        });
        reading->commit();
    }

private:
    template <class Work>
    std::invoke_result_t<Work> reading(const Work& work) {
        // The result is taken before the commit. If the work throws, the commit is not reached and
        // the transaction ends with its scope.
        Transaction reading(store_, Transaction::Mode::read);
        auto result = work();
        reading.commit();
        return result;
    }

    Store& store_;
    std::unique_ptr<report::PageSource> pages_;
};

std::unique_ptr<report::PageSource> pagesOfText(Session& session, const Report& report, const QString& text) {
    report::Layout layout = parsed(session, report.layout, text);
    // A paper set on the report replaces the layout's, and the layout may then no longer turn it
    // to fit.
    if (report.paper) {
        layout.paper = *report.paper;
        layout.mayTurnPaper = false;
    }
    // Asked here because `begun` moves the layout away. For the same reason `begun` can run just
    // once, as it does on either path below.
    const bool isChart = !layout.chart.type.empty();
    const auto begun = [&] {
        // This spans the making of the pages and the first of them, so both see one state of the
        // data. The transaction that ReadingPages opens for page(0) lies inside it.
        Transaction reading(session.store, Transaction::Mode::read);
        auto pages = std::make_unique<ReadingPages>(
            session.store,
            report::layOutPages(std::move(layout), report.stream ? report::Rows(report.stream) : report.rows,
                                jobOf(session, report)));
        // The first page comes at once, whatever follows.
        pages->page(0);
        reading.commit();
        return pages;
    };
    if (!isChart)
        return begun();
    const Waiting waiting(session.prompter, session.inLanguage("圖表整理中,請稍後", "Chart finishing, please wait.."));
    auto pages = begun();
    session.prompter.progress(session.inLanguage("圖表整理完成", "Chart finishing is completed"));
    return pages;
}

} // namespace

// The report has to live as long as the pages, which go on reading it while they are laid out;
// SeriesPages holds its reports for this.
std::unique_ptr<report::PageSource> layOutPages(Session& session, const Report& report) {
    return pagesOfText(session, report, layoutText(session, report.layout));
}

report::Pages layOut(Session& session, const Report& report) {
    return layOutPages(session, report)->allPages();
}

// The given text is used even where a file of the layout exists, but the layouts that it is based
// on still come from their files.
report::Pages layOutText(Session& session, const Report& report, const QString& text) {
    return pagesOfText(session, report, text)->allPages();
}

Report withinRights(const Session& session, Report report) {
    const bool seesCosts = session.seesCosts();
    // With both rights nothing is withheld, and the layout need not be read.
    if (report.showPrices && seesCosts)
        return report;
    const report::Layout layout = parsed(session, report.layout, layoutText(session, report.layout));
    QStringList open, hidden;
    for (const report::Cells* cells : {&layout.header, &layout.columns, &layout.totals, &layout.footer})
        for (const report::Cell& cell : *cells) {
            // A field is hidden when it is printed as money without the right to prices, or as
            // cost without the right to cost. One printed plainly and without a condition is open.
            // One printed plainly under a condition is neither, since it is not there for
            // everybody.
            const bool isHidden = (!report.showPrices && cell.mask.isMoney) || (!seesCosts && cell.mask.showsCost);
            if (cell.value.form == report::Expression::Form::name && (isHidden || !cell.when))
                (isHidden ? hidden : open) << cell.value.name;
        }
    // Hidden wins over open when a field is printed both ways. Without the right to prices, a
    // quantity printed plainly stays, while a number that the layout never prints goes; a text
    // goes only if it is hidden. With prices shown but not cost, just the hidden fields go.
    const auto isWithheld = [&](const QString& name, bool isNumber) {
        return hidden.contains(name.toLower()) || (!report.showPrices && isNumber && !open.contains(name.toLower()));
    };
    std::vector<ColumnDef> withheld;
    for (const ColumnDef& column : report.shape()->columns())
        if (isWithheld(column.name.toString(), column.kind == Kind::number || column.kind == Kind::integer))
            withheld.push_back(column);
    // The columns are captured by value, since a stream calls this on its parts long after
    // withinRights() has returned. Values are blanked and the columns kept, so the rows keep their
    // shape.
    const auto blank = [withheld](WorkTable& rows) {
        for (const ColumnDef& column : withheld)
            for (Row& row : rows)
                row.set(column, column.blank());
    };
    if (report.stream)
        report.stream = finished(report.stream, blank);
    else
        blank(report.rows);
    // Variables follow the same rule and keep their kind: a number becomes 0 and a text becomes
    // empty.
    for (auto& [name, value] : report.variables)
        if (isWithheld(name, value.is<Decimal>()))
            value = value.is<Decimal>() ? Value(0) : Value("");
    return report;
}

std::vector<std::pair<ColumnDef, QString>> shownColumns(const Session& session, const Report& report) {
    using enum report::Expression::Form;
    const report::Layout layout = parsed(session, report.layout, layoutText(session, report.layout));
    Captioned captioned;
    // The captions in group headers are gathered first, so these columns come before those of the
    // header and the body.
    for (const report::GroupLayout& group : layout.groups)
        for (const report::Cell& header : group.header)
            captionsInText(header.value, captioned);
    // A caption may be a variable of the report, as "{cUnit}" is.
    const auto captionOf = [&](const report::Expression& caption) {
        if (caption.form == name)
            for (const auto& [variable, value] : report.variables)
                if (variable.toLower() == caption.name)
                    return value.toText().trimmed();
        return caption.form == constant ? caption.constant.toText().trimmed() : QString();
    };
    for (const report::Cells* cells : {&layout.header, &layout.columns})
        for (const report::Cell& cell : *cells)
            if (cell.value.form == name)
                captioned.emplace_back(cell.value.name, captionOf(cell.caption));

    std::vector<std::pair<ColumnDef, QString>> shown;
    for (const auto& [field, caption] : captioned) {
        // A field without a caption is no column for a reader, and neither is one whose caption
        // begins with an underscore.
        if (caption.isEmpty() || caption.startsWith(u'_'))
            continue;
        // Fields that the rows do not hold drop out here. A column already shown is not added
        // again, so the first caption found for it stays.
        for (const ColumnDef& column : report.shape()->columns())
            if (column.name.toString().toLower() == field && !column.isHidden() &&
                std::ranges::none_of(shown, [&](const auto& known) { return known.first.name == column.name; }))
                shown.emplace_back(column, caption);
    }
    return shown;
}

std::set<QString> namesReadBy(const Session& session, const QString& layout) {
    return report::namesRead(parsed(session, layout, layoutText(session, layout)),
                             [](const QString& name) { return findTable(name); });
}

report::Pages layOutSample(Session& session, const QString& name, const QString& text) {
    // Twelve rows make three groups of four with the texts of sampleOf().
    constexpr int sampleRows = 12;
    WorkTable rows;
    // The rows stay empty: their values come from the job's `sample`, by field name and row
    // number.
    while (rows.size() < sampleRows)
        rows.append();
    report::Job job = jobOf(session, {.criteria = {"範例資料"}});
    // The day is taken once, so that the dates of the sample count from the same day.
    job.environment.sample = [today = session.today()](const QString& field, int row) {
        return sampleOf(field, row, today);
    };
    return report::write(parsed(session, name, text), rows, job);
}

} // namespace qnvex

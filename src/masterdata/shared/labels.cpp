/*
 * Prints labels in two steps that share one table of rows. The label form lets its base class
 * select the records, hands the rows to the editor named in the kind, and gets back a table with
 * one row per label, which takes the place of the selected rows in the report. Counts become
 * repeated rows only in the editor's accept.
 */
#include "masterdata/shared/labels.h"

#include "core/settings/variables.h"
#include "framework/grid/grid.h"
#include "framework/kinds/dialog.h"

namespace qnvex::masterdata {
namespace {

constexpr auto paper = integerColumn("paper");
/// A slip of the finger in the number of copies must not fill the memory.
constexpr int mostLabels = 50'000;

std::map<QString, Value> senderVariables(const Settings& settings) {
    return {
        {"xTitle", settings[setting::companyTitle]},
        {"xEtitle", settings[setting::englishTitle]},
        {"xAddress", settings[setting::companyAddress]},
        {"xEaddress1", settings[setting::englishAddress1]},
        {"xEaddress2", settings[setting::englishAddress2]},
        {"xMail", settings[setting::companyMail]},
        {"xFax", settings[setting::companyFax]},
        {"xTel", settings[setting::companyTelephone]},
    };
}

// The papers are numbered from 1 as options, so choice 2 is `papers[1]`. The layout function holds
// its own copy of the papers, because it is called after this function has returned.
ReportKind reportOf(const LabelKind& labels) {
    QStringList captions;
    // Trimming also takes off the full-width space, so a paper without a size shows its bare
    // caption.
    for (const LabelPaper& each : labels.papers)
        captions << (each.caption + "　" + each.size).trimmed();
    return {
        .caption = labels.caption,
        .criteria = stack({labels.criteria, framed("紙張格式", options(paper, {}, captions).perLine(1).initially(1))}),
        .layout = [papers = labels.papers](
                      Session&, const Criteria& criteria) { return QString(papers.at(criteria[paper] - 1).layout); },
        .run = labels.select,
        .whenEmpty = {BoxKind::information, {}},
        .paperOnly = true,
    };
}

class LabelForm : public ReportForm {
public:
    LabelForm(FormContext context, const LabelKind& labels)
        : ReportForm(std::move(context), reportOf(labels)), editor_(labels.editor), whenEmpty_(labels.whenEmpty) {}

private:
    // An empty selection with a message stops here, before the editor opens. A cancelled editor
    // gives an empty table, so the selected rows are not printed in its place.
    Report gather(Gathering gathering) override {
        Report report = ReportForm::gather(gathering);
        if (report.rows.empty() && !whenEmpty_.isEmpty()) {
            prompter.stop(whenEmpty_);
            return report;
        }
        const auto labels = ask(editor_, {.rows = std::move(report.rows)});
        report.rows = labels ? labels->rows : WorkTable();
        report.variables.merge(senderVariables(settings));
        return report;
    }

    QString editor_;
    QString whenEmpty_;
};

class CopiesForm : public Dialog {
public:
    CopiesForm(FormContext context, const CopiesEditor& editor)
        : Dialog(std::move(context), editor.caption), code_(editor.code), copies_(editor.copies),
          rows_(arguments.rows.value_or(WorkTable())) {
        std::vector<ColumnDef> shown;
        for (const Field& column : editor.columns)
            shown.push_back(column.column);
        // The grid is bound to `rows_`, so the columns it shows are added before it is built.
        rows_ = rows_.widened(shown);
        // The list is worked by keys between the label form's output keys, so its answers show their letters too.
        Form::arrange(stack({
            grid(rows_, {.columns = editor.columns, .required = code_, .shownLines = 14}),
            beside({gap(), okButton([this] { accept(); }).hotKey('O'),
                    button("取消", [this] { cancel(); })
                        .named("cancelbtn")
                        .icon(Icon::cancel)
                        .hotKey('C')
                        .alwaysGetsThrough()}),
        }));
        control("Scmdbtn3")->forcedShown = editor.copiesLines;
    }

private:
    // Counts down by one while at least one is left: 2.5 gives two labels, 0.5 and 0 give none.
    // The edited rows are only read, so the typed counts stand if the limit refuses.
    void accept() override {
        WorkTable labels(rows_.shape());
        for (const Row& row : rows_) {
            if (row.value(code_.name).isBlank())
                continue;
            for (Decimal left = row.value(copies_.name).toDecimal(); left >= 1; left -= 1) {
                // Tested before the append, so exactly 50,000 labels pass and one more refuses the
                // whole batch.
                if (labels.size() == mostLabels)
                    throw Refusal(QString("一次最多列印 %1 張標籤").arg(mostLabels), BoxKind::stop);
                labels.append(row).set(copies_, 0);
            }
        }
        finish({.rows = std::move(labels)});
    }

    ColumnDef code_;
    ColumnDef copies_;
    WorkTable rows_;
};

} // namespace

std::unique_ptr<Form> LabelKind::make(FormContext context) const {
    return std::make_unique<LabelForm>(std::move(context), *this);
}

std::unique_ptr<Form> CopiesEditor::make(FormContext context) const {
    return std::make_unique<CopiesForm>(std::move(context), *this);
}

} // namespace qnvex::masterdata

#include "framework/kinds/report_form.h"

#include "core/output/layout_run.h"
#include "core/output/page_range.h"
#include "core/printer/printer_setup.h"
#include "core/settings/environment.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"

#include <QApplication>
#include <QKeyEvent>

#include <memory>

namespace qnvex {

/// F4 asks a run to stop, wherever the cursor is, also in the preview of the part before; while the run lets the
/// screen catch up, every other key and click waits for its end.
class StopKey : public QObject {
public:
    bool pressed = false;
    bool catchingUp = false;

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4) {
                pressed = true;
                return true;
            }
            return catchingUp;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return catchingUp;
        default:
            return false;
        }
    }
};

std::unique_ptr<Form> ReportKind::make(FormContext context) const {
    return std::make_unique<ReportForm>(std::move(context), *this);
}

ReportForm::ReportForm(FormContext context, ReportKind declared)
    : Form(std::move(context), declared.caption), kind(std::move(declared)) {
    standsAlone = kind.standsAlone;
    if (kind.criteria.isSet())
        ReportForm::arrange(kind.criteria);
}

void ReportForm::arrange(const Item& body) {
    const auto outputButton = [this](const char* caption, const char* name, char key, Icon glyph, Right right,
                                     OutputMode mode) {
        return button(caption, [this, mode] { runbtn({.mode = mode, .exportProgram = exportProgram()}); })
            .named(name)
            .hotKey(key)
            .icon(glyph)
            .needs(right);
    };
    const auto printRange = [this] {
        if (const PageScope scope = getppage(this); scope.prints())
            runbtn({OutputMode::printer, scope.asTyped()});
    };
    const Item panel = toolbar(
        {
            outputButton("螢幕預視", "prvbtn", 'V', Icon::preview, Right::preview, OutputMode::preview).asStop(),
            outputButton("印表列印", "prtbtn", 'W', Icon::print, Right::toPrinter, OutputMode::printer)
                .onRightClick(printRange)
                .tip("按左鍵列印至印表機,按右鍵可選擇列印頁數"),
            outputButton("報表轉檔", "trsbtn", 'T', Icon::document, Right::toFile, OutputMode::file)
                .shownIf(!kind.paperOnly),
            outputButton("資料匯出", "exportbtn", 'E', Icon::exportData, Right::exportData, OutputMode::exportData)
                .shownIf(!kind.paperOnly && !settings[setting::hideExportButton]),
            button("印表機設定", [this] { setUpPrinter(session, this); })
                .named("prtsetbtn")
                .hotKey('X')
                .icon(Icon::settings)
                .needs(Right::printerSetup)
                .onRightClick([this] { choosePrinter(session, this); }),
            button("程式調整", [this] { adjust(); })
                .named("prgsetbtn")
                .hotKey('G')
                .icon(Icon::adjust)
                .needs(Right::adjust)
                .shownIf(!settings[setting::hideAdjustButtons]),
        },
        {leaveButton([this] { escape(); })});
    // The criteria are placed first, so that the cursor starts in them and Enter leads on to the preview.
    const Placed criteria = stack({body})(*this);
    Form::arrange(stack({panel, Item([criteria](Form&) { return criteria; })}));
}

Report ReportForm::gather(Gathering gathering) {
    Criteria criteria = criteriaOf(*this);
    const QString layout = kind.layout(session, criteria);
    if (gathering == Gathering::forLayout)
        criteria.layoutReads = [this, layout] { return namesReadBy(session, layout); };
    if (kind.series)
        return firstOfSeries(criteria);
    Report report = kind.run(session, criteria);
    complete(report, layout);
    return report;
}

void ReportForm::complete(Report& report, const QString& layout) {
    if (report.layout.isEmpty())
        report.layout = layout;
    if (report.criteria.isEmpty())
        report.criteria = describeCriteria(*this);
    // The decimals that a site sets for totals are for the runs that ask for them.
    report.variables.try_emplace("cAmodec", settings[setting::amountDecimals]);
    // Position 7 of a report's own rights is the right to adjust it; only a calling form can deny prices.
    report.showPrices &= !caller || caller->seesPrices();
}

void ReportForm::runbtn(const OutputRequest& request) {
    // A list of codes serves one run, also one that is refused.
    const auto emptyLists = qScopeGuard([this] {
        for (const ColumnDef& column : entries().shape()->columns())
            if (column.name.view().ends_with("_list"))
                set(column, "");
    });
    if (kind.series)
        return runSeries(criteriaOf(*this), request);
    // An export hands the rows to a site's script, which may read any column. The rows and whether there are any, which
    // a streamed report learns by counting them, are read at one moment: each reading costs a round trip to begin and
    // one to end on a server.
    Transaction reading(session.store, Transaction::Mode::read);
    const Report report = gather(request.mode == OutputMode::exportData ? Gathering::whole : Gathering::forLayout);
    const bool empty = report.isEmpty();
    reading.commit();
    prompter.progress({});
    if (empty && !kind.printsEmpty(criteriaOf(*this)))
        throw Refusal(kind.whenEmpty.text, kind.whenEmpty.kind);
    output(report, request);
    afterOutput(request.mode);
}

Report ReportForm::firstOfSeries(const Criteria& criteria) {
    for (const QString& part : kind.series->parts(session, criteria))
        if (std::optional<Report> report =
                kind.series->report(session, criteria, {part, OutputMode::preview, [] { return false; }})) {
            complete(*report, kind.layout(session, criteria));
            return *report;
        }
    return {.layout = kind.layout(session, criteria)};
}

void ReportForm::runSeries(Criteria criteria, const OutputRequest& request) {
    const QStringList parts = kind.series->parts(session, criteria);
    if (parts.isEmpty())
        throw Refusal(kind.whenEmpty.text, kind.whenEmpty.kind);
    const QString layout = kind.layout(session, criteria);
    // An export hands each part's rows to a site's script, which may read any column. The layout is read once for
    // every part.
    if (kind.series->readsForLayout && request.mode != OutputMode::exportData)
        criteria.layoutReads = [this, layout, read = std::make_shared<std::optional<std::set<QString>>>()] {
            if (!*read)
                *read = namesReadBy(session, layout);
            return **read;
        };
    int done = 0;
    putOutSeries(
        [&](const SeriesTurn& turn) -> std::optional<Report> {
            while (done < parts.size()) {
                const QString& part = parts[done];
                if (!turn.quietly)
                    prompter.progress(part, done, int(parts.size()));
                ++done;
                if (turn.stopAsked())
                    return std::nullopt;
                std::optional<Report> report =
                    kind.series->report(session, criteria, {part, request.mode, turn.stopAsked});
                if (!report)
                    continue;
                complete(*report, layout);
                return report;
            }
            return std::nullopt;
        },
        request);
}

void ReportForm::putOutSeries(const NextReport& next, const OutputRequest& request) {
    bool stopped = false;
    StopKey key;
    stopKey_ = &key;
    qApp->installEventFilter(&key);
    const auto cleared = qScopeGuard([this, &key] {
        qApp->removeEventFilter(&key);
        stopKey_ = nullptr;
        prompter.progress({});
    });
    // The previewer shows the first report as soon as it is made and asks for the others as it reaches them, without
    // a word of progress, and without letting the screen catch up, which is the previewer's meanwhile: F4 pressed there
    // stops the series after the report that is being made.
    const bool previews = request.mode == OutputMode::preview && !session.divertOutput;
    bool shown = false;
    const auto nextReport = [&]() -> std::optional<Report> {
        if (stopped)
            return std::nullopt;
        const bool quietly = previews && shown;
        std::optional<Report> report =
            next({quietly, [&, quietly] { return stopped = stopped || (quietly ? key.pressed : stopAsked()); }});
        if (stopped)
            return std::nullopt;
        return report;
    };
    if (previews) {
        std::optional<Report> first = nextReport();
        if (!first)
            return;
        prompter.progress({});
        shown = true;
        xreport2(session, this, std::move(*first), nextReport, request);
        afterOutput(request.mode);
        return;
    }
    // One run, one print job, file or diverted preview, as the invoice run's; F4 keeps what was gathered before it.
    std::vector<Report> reports;
    while (std::optional<Report> report = nextReport())
        reports.push_back(std::move(*report));
    if (reports.empty())
        return;
    prompter.progress({});
    if (reports.size() == 1)
        output(reports.front(), request);
    else
        xreport2(session, this, reports, request);
    afterOutput(request.mode);
}

bool ReportForm::stopAsked() {
    if (stopKey_) {
        stopKey_->catchingUp = true;
        QCoreApplication::processEvents();
        stopKey_->catchingUp = false;
        return stopKey_->pressed;
    }
    StopKey key;
    key.catchingUp = true;
    qApp->installEventFilter(&key);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&key);
    return key.pressed;
}

void ReportForm::escape() {
    log("離開列印", "exitbtn");
    cancel();
}

} // namespace qnvex

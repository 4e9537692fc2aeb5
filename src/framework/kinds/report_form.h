#pragma once

#include "core/output/output.h"
#include "framework/controls/button.h"
#include "framework/controls/criteria_fields.h"
#include "framework/form/form.h"
#include "framework/refusals.h"

namespace qnvex {

/// The name of a layout, or a rule that chooses it from the criteria and the settings.
class LayoutRule {
public:
    LayoutRule(const char* name) : LayoutRule([name](Session&, const Criteria&) { return QString(name); }) {}
    template <std::invocable<Session&, const Criteria&> F>
    LayoutRule(F rule) : rule_(rule) {}

    QString operator()(Session& session, const Criteria& criteria) const { return rule_(session, criteria); }

private:
    std::function<QString(Session&, const Criteria&)> rule_;
};

/// Whether a report without rows is put out all the same: always, never, or as its criteria say.
class EmptyRule {
public:
    EmptyRule(bool always = false) : rule_([always](const Criteria&) { return always; }) {}
    template <std::invocable<const Criteria&> F>
    EmptyRule(F rule) : rule_(rule) {}

    bool operator()(const Criteria& criteria) const { return rule_(criteria); }

private:
    std::function<bool(const Criteria&)> rule_;
};

/// A run that makes one report for each of its parts, in order, as a statement for each customer, and puts them out as
/// one document: one print job, one preview or one file, and each by itself to a data export. F4 stops the run without
/// a message wherever it asks, which is before each part and wherever the part's report asks `stopAsked`; what was
/// made before it is put out.
struct ReportSeries {
    struct Step {
        QString part;
        OutputMode mode;
        /// Once it has said yes, what the step gives is put out no more.
        std::function<bool()> stopAsked;
    };

    /// The parts, in order. None is the kind's `whenEmpty`.
    std::function<QStringList(Session&, const Criteria&)> parts;
    /// Nothing where the part has no report.
    std::function<std::optional<Report>(Session&, const Criteria&, const Step&)> report;
    /// The parts read only what the layout prints of their rows: a run for the layout gives them the criteria's
    /// `layoutReads`, as a single report has them; an export does not.
    bool readsForLayout = false;
};

/// Criteria under the report panel.
struct ReportKind {
    QString caption;
    Item criteria;
    LayoutRule layout;
    /// Knows no widgets, and may throw a Refusal. It gives rows and variables; layout, criteria text and the price
    /// right are filled in for it unless it sets them.
    std::function<Report(Session&, const Criteria&)> run;
    /// In place of `run`, for a report of each part.
    std::optional<ReportSeries> series = {};
    Box whenEmpty = {BoxKind::information, refusals::noData};
    bool paperOnly = false;        // labels and the like: no report file and no data export
    bool standsAlone = false;      // a window of its own that keeps the keys until it closes
    EmptyRule printsEmpty = false; // a report without rows is put out all the same

    std::unique_ptr<Form> make(FormContext context) const;
};

class StopKey;

class ReportForm : public Form {
public:
    /// A subclass declares no criteria, and arranges its own.
    ReportForm(FormContext context, ReportKind declared);

    /// The layout and the report that the present criteria give; of a series, its first part's.
    QString layoutName() { return kind.layout(session, criteriaOf(*this)); }
    /// For a layout, rows may hold only the columns that it reads; whole, every column that the report has.
    enum class Gathering { forLayout, whole };
    virtual Report gather(Gathering gathering);
    QString exportProgram() const { return "ex_" + name; }

protected:
    void arrange(const Item& body) override;
    void escape() override;
    /// Prints, previews or exports what was gathered.
    virtual void output(const Report& report, const OutputRequest& request) {
        xreport2(session, this, report, request);
    }
    /// The report has been printed, previewed or exported.
    virtual void afterOutput(OutputMode) {}

    /// Gathers and puts out the report, or the series; a form whose run is more than that does its own.
    virtual void runbtn(const OutputRequest& request);
    /// Lets the screen catch up, and tells whether F4 was pressed meanwhile, or in a series since it began; every other
    /// key and click waits for the run's end.
    virtual bool stopAsked();

    /// What the next report of a series is made under.
    struct SeriesTurn {
        /// Behind a preview that is already shown, in its pauses: nothing may be said, nor the screen let catch up.
        bool quietly;
        /// Whether F4 was pressed; once it has said yes, what the turn gives is put out no more, nor is another asked.
        std::function<bool()> stopAsked;
    };
    /// Gives the series' next report, or none after the last.
    using NextReport = std::function<std::optional<Report>(const SeriesTurn& turn)>;
    /// Puts out the reports that `next` gives as one document: a preview shows the first at once and asks for the
    /// others as it reaches them; a print job, a file and a preview that the session diverts take them all first.
    void putOutSeries(const NextReport& next, const OutputRequest& request);

    const ReportKind kind;

private:
    /// What every report of the form gets besides its rows.
    void complete(Report& report, const QString& layout);
    Report firstOfSeries(const Criteria& criteria);
    /// While a series runs.
    StopKey* stopKey_ = nullptr;
    void runSeries(Criteria criteria, const OutputRequest& request);
};

} // namespace qnvex

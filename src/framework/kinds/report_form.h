#pragma once

#include "core/output/output.h"
#include "framework/controls/button.h"
#include "framework/controls/criteria_fields.h"
#include "framework/form/form.h"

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

/// Criteria under the report panel.
struct ReportKind {
    QString caption;
    Item criteria;
    LayoutRule layout;
    /// Knows no widgets, and may throw a Refusal. It gives rows and variables; layout, criteria text and the price
    /// right are filled in for it unless it sets them.
    std::function<Report(Session&, const Criteria&)> run;
    Box whenEmpty = {BoxKind::information, "無資料"};
    bool paperOnly = false;        // labels and the like: no report file and no data export
    EmptyRule printsEmpty = false; // a report without rows is put out all the same

    std::unique_ptr<Form> make(FormContext context) const;
};

class ReportForm : public Form {
public:
    /// A subclass declares no criteria, and arranges its own.
    ReportForm(FormContext context, ReportKind declared);

    /// The layout and the report that the present criteria give.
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

    /// Gathers and puts out the report; a form whose run is more than one report does its own.
    virtual void runbtn(const OutputRequest& request);

    const ReportKind kind;
};

} // namespace qnvex

/*
 * Opens an editor on the text of a site file and tries that text out while it is being typed.
 * adjustScript() and editLayout() choose the text to start from and run a ScriptEditor or a
 * LayoutEditor. Both build on SourceEditor, which owns the typing timer, the verdict line, saving
 * and the question on closing; they differ mainly in tryOut(), where a script is checked and a
 * layout is laid out into a preview. A fault travels as a thrown Error from tryOut() to
 * showVerdict(), which shows its message in place of the success text.
 */
#include "framework/adjust/editors.h"

#include "core/output/layout_run.h"
#include "core/output/page_view.h"
#include "core/scripts/library.h"
#include "core/session/site_files.h"
#include "framework/adjust/source_box.h"
#include "framework/controls/button.h"
#include "framework/controls/field.h"
#include "framework/form/form.h"
#include "platform/script/script.h"

#include <QTimer>

namespace qnvex {
namespace {

constexpr auto verdict = textColumn("verdict", 254);

Item filling(QWidget* widget) {
    return Item([widget](Form&) { return Placed{.body = widget, .widens = true, .grows = true}; });
}

/// A file's text, tried out whenever the typing pauses.
class SourceEditor : public Form {
protected:
    SourceEditor(FormContext context, const QString& folder, const QString& fileName, const QString& text)
        : Form(std::move(context), QDir::toNativeSeparators(folder + "/" + fileName)),
          box(addControl<SourceBox>(text, [this] { pause_.start(); })), folder_(folder), fileName_(fileName) {
        // Each edit starts the timer again, so edits at 0, 200 and 400 ms lead to a single try at
        // 700 ms.
        pause_.setSingleShot(true);
        pause_.setInterval(std::chrono::milliseconds(300));
        connect(&pause_, &QTimer::timeout, this, [this] { showVerdict(); });
    }

    /// Throws Error for what is wrong with the text.
    virtual void tryOut(const QString& text) = 0;
    // finish() follows the write, so a write that throws skips it and the text stays in the
    // editor.
    virtual void save() {
        writeSiteFile(session.folder, folder_, fileName_, box.source());
        finish();
    }

    void arrange(const Item& body) override {
        const Item bar =
            toolbar({saveButton([this] { save(); }).tip("存檔 (F3)")}, {closeButton([this] { escape(); })});
        Form::arrange(stack({bar, body, field(verdict).readOnly().wide()}));
    }

    // Its edit callback uses pause_, which is constructed later, so the callback must not run
    // during construction; SourceBox connects it only once the first text is in.
    SourceBox& box;

private:
    // The first try waits for the opening because tryOut() is pure virtual here and cannot be
    // called from this class's constructor.
    void opened() override { showVerdict(); }

    // Reads text() and not source(), which would settle an unfinished composition in the middle of
    // typing.
    void showVerdict() {
        try {
            tryOut(box.text());
            set(verdict, "語法正確");
        } catch (const Error& fault) {
            set(verdict, fault.message());
        }
        refresh();
    }

    // An unmodified text counts as the answer no and closes without a question. Cancel matches
    // neither branch, so the editor stays open.
    void escape() override {
        const Answer answer =
            box.isModified() ? prompter.show({BoxKind::yesNoCancel, "內容已修改,是否存檔?"}) : Answer::no;
        if (answer == Answer::yes)
            attempt([this] { save(); });
        else if (answer == Answer::no)
            cancel();
    }

    QString folder_;
    QString fileName_;
    QTimer pause_;
};

class ScriptEditor : public SourceEditor {
public:
    ScriptEditor(FormContext context, const QString& script, const QString& source, int line)
        : SourceEditor(std::move(context), "prg", script + ".js", source) {
        arrange(filling(box.widget()));
        box.widget()->setMinimumWidth(900);
        box.goToLine(line);
    }

private:
    // Script::check() hands the fault back as a value; it is thrown here because showVerdict()
    // expects an Error.
    void tryOut(const QString& text) override {
        if (const auto fault = Script::check(text, windowTitle()))
            throw *fault;
    }
};

class LayoutEditor : public SourceEditor {
public:
    LayoutEditor(FormContext context, const QString& layout, const QString& text, std::optional<Report> report)
        : SourceEditor(std::move(context), "rpt", layout + ".yaml", text), layout_(layout), report_(std::move(report)),
          preview_(new PageView(this)) {
        preview_->setMinimumWidth(620);
        preview_->setFocusPolicy(Qt::NoFocus);
        arrange(beside({filling(box.widget()), filling(preview_)}));
    }

private:
    /// A faulty text leaves the last good pages in sight.
    void tryOut(const QString& text) override {
        const int page = preview_->currentPage();
        // The pages are worked out before setPages() is entered, so a layout that throws never
        // touches the pages on show.
        preview_->setPages(report_ ? layOutText(session, *report_, text) : layOutSample(session, layout_, text));
        preview_->fitWidth();
        preview_->goTo(page);
    }

    /// A layout that cannot be read would stop everybody's printing.
    void save() override {
        // Throws before anything is written. source() settles the composition first, so the text
        // checked is also the text saved.
        checkLayout(session, layout_, box.source());
        SourceEditor::save();
    }

    void showEvent(QShowEvent*) override { preview_->fitWidth(); }

    QString layout_;
    std::optional<Report> report_;
    PageView* preview_;
};

// For a base "x" with a file rpt/x.yaml the text is "based_on: x"; an empty base or one without a
// file gets a small layout that stands alone.
QString starterLayout(const Session& session, const QString& base) {
    if (!base.isEmpty() && findSiteFile(session.folder, "rpt", base + ".yaml"))
        return "based_on: " + base + "\n";
    return "title: 自訂報表\ncolumns:\n  項次: recno\n";
}

} // namespace

void adjustScript(Form& caller, const QString& name, const std::optional<QString>& starter, const ScriptWords& words) {
    const Session& session = caller.session;
    // Asked afresh at each call, since saving in the editor may create the file between two calls.
    const auto exists = [&] { return findSiteFile(session.folder, "prg", name + ".js").has_value(); };
    const QString path = QDir::toNativeSeparators("prg/" + name + ".js");
    if (!exists() && !starter)
        throw Refusal(words.missing + "(" + path + "),不存在", BoxKind::information);
    for (int line = 1;;) {
        // Once the script has been saved, the file takes the place of the starter. Reading
        // *starter relies on the refusal above.
        const QString source = exists() ? readProgram(session, name) : *starter;
        const bool saved = ScriptEditor(caller.childContext("scripteditor"), name, source, line).exec();
        // A starter that was closed without saving leaves no file, so there is nothing to compile.
        if (!exists())
            return;
        caller.prompter.inform(QString(words.compiling).replace("%1", path));
        const auto fault = Script::check(readProgram(session, name), path);
        if (fault)
            caller.prompter.stop(words.fault ? QString(*words.fault).replace("%1", path) : fault->message());
        if (!fault || !saved)
            return;
        line = fault->line();
    }
}

void editLayout(Form& caller, const QString& name, const QString& base, std::optional<Report> report) {
    constexpr int previewedRows = 200; // laid out afresh at every pause
    const Session& session = caller.session;
    const QString text =
        findSiteFile(session.folder, "rpt", name + ".yaml") ? layoutText(session, name) : starterLayout(session, base);
    // A report without rows is dropped, so that the preview falls back on sample rows.
    if (report && report->rows.empty())
        report.reset();
    if (report) {
        report->layout = name;
        // Rows go from the end, so the preview keeps the first 200.
        while (report->rows.size() > previewedRows)
            report->rows.remove(report->rows.size() - 1);
    }
    LayoutEditor(caller.childContext("layouteditor"), name, text, std::move(report)).exec();
}

} // namespace qnvex

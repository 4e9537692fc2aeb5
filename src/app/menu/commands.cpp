/*
 * Decides what state a menu bar is in and carries out the choice of it. choose first asks stateOf
 * and ignores a bar that is not ready, then either opens a form, runs a dialog or starts the
 * transfer, or else ends the program. Ending goes through closeEveryForm, which the person can
 * stop, and then endProgram. The result of choose tells the caller whether the program is to end.
 */
#include "app/menu/commands.h"

#include "app/start/customer_display.h"
#include "core/session/run_log.h"
#include "core/settings/file_transfer.h"
#include "core/settings/front_desk.h"
#include "framework/form/registry.h"
#include "framework/kinds/entry_form.h"

#include <QProcess>

namespace qnvex::app {
namespace {

using enum MenuEntry::Action;

/// Empty for a bar that opens none.
QString formOf(const Settings& settings, const Bar& bar) {
    if (bar.entry.action == transfer && settings[setting::transferBySeparateProgram])
        return {};
    // The wizard pads name their forms outright.
    return bar.cell.pad <= 16 ? formVariant(settings, bar.entry.form) : bar.entry.form;
}

/// A bar of row 0, such as the help, has no rights of its own and is open to all.
Rights rightsOf(const Session& session, const Bar& bar) {
    return bar.cell.bar == 0 ? Rights() : session.rightsAt(bar.cell);
}

/// True when it ended with a result.
bool runDialog(Session& session, FormRegistry& forms, const Bar& bar) {
    // A failure is shown here and turned into false, so endProgram can go on to its log entry and
    // closing message even when the dialog could not run.
    try {
        return forms.make(forms.context(bar.entry.form, rightsOf(session, bar)))->exec();
    } catch (const Error& failure) {
        session.prompter.stop(failure.message());
        return false;
    }
}

void startTransferProgram(Session& session) {
    const QString program = "wz_ftp.exe";
    if (!QProcess::startDetached(session.folder.absoluteFilePath(program), {}, session.folder.absolutePath()))
        session.prompter.stop("無法執行 " + program);
}

/// False when the person wants to save something first.
bool closeEveryForm(Session& session, FormRegistry& forms) {
    const std::vector<Form*> all = forms.openForms();
    // Only entry forms being edited count. The first one found is raised and asked about, and a
    // yes covers the rest too, since every open form is then cancelled.
    const auto unsaved =
        std::ranges::find_if(all, [](Form* form) { return dynamic_cast<EntryForm*>(form) && form->isEditing(); });
    if (unsaved != all.end()) {
        forms.host().raise(**unsaved);
        const QString question = (*unsaved)->windowTitle() + " 尚未存檔,是否放棄並結束系統?";
        if (!session.prompter.confirmRisk(question))
            return false;
    }
    for (Form* form : all)
        form->cancel();
    return true;
}

void endProgram(Session& session, FormRegistry& forms, const Bar& bar) {
    if (bar.entry.action == leave) {
        logRun(session, "離開系統");
        if (session.settings[setting::customerScreen])
            stopCustomerDisplay(session.folder);
        return;
    }
    // For a bar that is neither leave nor reindex, the program ends after the dialog without a log
    // entry or message here, whatever the dialog returned.
    const bool done = runDialog(session, forms, bar);
    if (bar.entry.action != reindex)
        return;
    logRun(session, "索引離開");
    // The data was maintained with everybody else out, and forms that were open knew the old one.
    session.prompter.inform(done ? "系統資料已整理完成,須重新進入系統才能使用,系統即將結束!"
                                 : "系統資料索引須在無人使用時執行,系統即將結束,請重新進入系統!");
}

} // namespace

// The order of the tests decides what is reported: a form that is already open shows as open even
// to someone without the right to it. An empty form name, as for a transfer by separate program,
// skips the first test, and transfers and bars of row 0 are never reported as open.
BarState stateOf(const Session& session, const FormRegistry& forms, const Bar& bar) {
    const QString form = formOf(session.settings, bar);
    if (!form.isEmpty() && !forms.has(form))
        return BarState::missing;
    if (bar.cell.bar != 0 && bar.entry.action != transfer && forms.isOpen(form))
        return BarState::open;
    return rightsOf(session, bar).allows(Right::open) ? BarState::ready : BarState::denied;
}

bool choose(Session& session, FormRegistry& forms, const Bar& bar) {
    if (stateOf(session, forms, bar) != BarState::ready)
        return false;
    const QString form = formOf(session.settings, bar);
    switch (bar.entry.action) {
    case open:
        forms.open(form, rightsOf(session, bar),
                   bar.entry.wizard ? Arguments{.options = {{"wizard", bar.entry.wizard}}} : Arguments());
        return false;
    case dialog:
        runDialog(session, forms, bar);
        return false;
    case transfer:
        // The form gets default rights instead of those of the bar's cell; the right to open was
        // already checked through stateOf above.
        form.isEmpty() ? startTransferProgram(session) : void(forms.open(form, Rights()));
        return false;
    case reindex:
    case last:
    case leave:
        break;
    }
    // The forms must be closed before endProgram, since a reindex works on the data they show. A
    // no here returns false with nothing closed.
    if (!closeEveryForm(session, forms))
        return false;
    endProgram(session, forms, bar);
    return true;
}

} // namespace qnvex::app

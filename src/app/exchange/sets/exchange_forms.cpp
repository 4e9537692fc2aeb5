/*
 * Builds the export and import windows from a profile, so that a set needs only data and no form
 * of its own. The export form works out its file names from the range's end or the working date
 * and turns the range into one condition per file for `exportSet`. The import form turns its
 * option boxes into the choices that `importSet` takes. Both start in the remembered folder and
 * store it again once the run has returned.
 */
#include "app/exchange/sets/exchange_forms.h"

#include "app/exchange/transfer_folder.h"
#include "app/refusals.h"
#include "platform/files/paths.h"

namespace qnvex::app::exchange {
namespace {

constexpr auto exportFolder = textColumn("exportpath", 250);
constexpr auto duplicates = integerColumn("duplicates");
constexpr auto pricing = integerColumn("pricing");

// Files count from 0 and boxes from 1: file 0 is shown in `exportname1`.
Column<QString> nameBox(int file) {
    return textColumn(Name(QString("exportname%1").arg(file + 1)), 60);
}

class ExportForm : public Form {
public:
    ExportForm(FormContext context, const SetExport& profile) : Form(std::move(context), profile.caption), p_(profile) {
        // The switch is set only for a profile that shares a script; "outputo" gives
        // "Scr_outputo".
        if (!p_.script.isEmpty())
            switches["pscrprg"] = "Scr_" + p_.script;
        const Range range =
            p_.codes ? qnvex::range(p_.ranged, p_.rangeCaption, *p_.codes) : qnvex::range(p_.ranged, p_.rangeCaption);
        Items names;
        // Computed boxes follow the range's end as it changes. They only show the names:
        // `exportSet` builds its own from the same `prefix` and `day()`, so the two have to go on
        // using the same inputs.
        for (int file = 0; file < int(p_.set->files.files.size()); ++file)
            names.push_back(computed(nameBox(file), file == 0 ? "匯出檔名" : QString(), [this, file](Entry&) {
                                return nameOf(file);
                            }).width(22));
        const Command run =
            button("匯出", [this] { exportNow(); }).named("cmdexport").icon(Icon::exportData).hotKey('E').asStop();
        const Command close = button(Icon::close, "離開", [this] { cancel(); }).named("closebtn").hotKey('C');
        arrange(stack({rows({{range},
                             {field(exportFolder, "匯出路徑").width(50).initially(startingFolder(session))},
                             {beside(names)}}),
                       beside({gap(), run, close})}));
    }

private:
    // A blank end of the range gives a blank day, and the names then carry the set's letter and
    // suffix without a date.
    Date day() { return p_.namedByToday ? session.today() : entries().value(rangeEnd(p_.ranged).name).toDate(); }

    // Taking the file name drops whatever the empty folder adds. The goods set, which has no
    // letter, gives "20240305GOODS.DBF" for 5 March 2024.
    QString nameOf(int file) {
        return QFileInfo(p_.set->prefix({}, day())).fileName() + p_.set->files.files[file].suffix;
    }

    void exportNow() {
        if (get(exportFolder).trimmed().isEmpty()) {
            prompter.inform(refusals::exportFolderMissing);
            moveTo(exportFolder);
            return;
        }
        const Criteria criteria = criteriaOf(*this);
        // One condition per file, in the order of the set's files. Each table needs a column of
        // the ranged name, as the lookup is dereferenced at once.
        std::vector<Condition> where;
        for (const dbf::SetFile& file : p_.set->files.files)
            where.push_back(criteria.range(p_.ranged, Term(*file.table->column(p_.ranged.name))));
        exportSet(session, *p_.set, get(exportFolder), day(), where);
        // Reached only when `exportSet` has returned; an exception leaves the remembered folder
        // alone and tells of no success.
        rememberFolder(session, get(exportFolder));
        prompter.inform(p_.done);
    }

    // A copy, since the boxes and buttons read the profile long after the constructor's argument
    // may be gone.
    const SetExport p_;
};

class ImportForm : public Form {
public:
    ImportForm(FormContext context, const SetImportWindow& profile)
        : Form(std::move(context), profile.caption), p_(profile) {
        if (!p_.script.isEmpty())
            switches["pscrprg"] = "Scr_" + p_.script;
        const Command browse = button(Icon::folder, "瀏覽", [this] { choose(); }).named("cmdbrowse");
        std::vector<Items> lines{
            {field(importPath, "匯入檔案路徑及名稱").width(50).initially(startingFolder(session)), browse},
            {options(duplicates, "重覆匯入處理方式", {"匯入取代", "忽略不更新"}).initially(1)},
        };
        // The box exists only with a repricing, which is why `importNow` asks for the repricing
        // before it reads `pricing`.
        if (p_.repricing)
            lines.push_back({options(pricing, "單價匯入處理方式", {"依匯入單價", "重新抓取"}).initially(1)});
        Items buttons{gap()};
        if (p_.more)
            std::ranges::copy(p_.more(), std::back_inserter(buttons));
        buttons.push_back(storing("匯入資料", [this](Entry&) { importNow(); }).named("cmdimport"));
        buttons.push_back(button("結束作業", [this] { cancel(); }).named("cmdquit"));
        buttons.push_back(button(Icon::close, "離開", [this] { cancel(); }).named("closebtn"));
        Items window{rows(lines)};
        // Which file each button takes: an older kind is no file of the set, and the set no file of an older kind.
        const bool several = p_.set->files.files.size() > 1;
        window.push_back(
            label("「匯入資料」匯入" + QString(several ? "整組檔案," : "") + p_.set->namesTaken() + "的檔案"));
        if (!p_.moreTakes.isEmpty())
            window.push_back(label(p_.moreTakes));
        if (several)
            window.push_back(label("註:匯入時只需選擇其中一個檔,匯入一次即可"));
        window.push_back(beside(buttons));
        arrange(stack(window));
    }

private:
    // Cancelling the dialog empties the path box rather than leaving what was in it.
    void choose() {
        const auto chosen = prompter.chooseFile({.prompt = "請選擇欲匯入之資料檔",
                                                 .filter = "DBF (*.dbf *.DBF)",
                                                 .start = session.pathOf(get(importPath).trimmed()),
                                                 .button = "開啟"});
        // The name in capitals, as the sets' suffixes are found; the folder as it is, which may matter.
        const QFileInfo file(chosen.value_or(QString()));
        set(importPath, chosen ? QDir::toNativeSeparators(file.dir().filePath(file.fileName().toUpper())) : QString());
    }

    // Options count from 1: 2 keeps stored documents, or prices afresh, and any other value
    // replaces, or takes the prices as they come. When the clerk stops at the question about
    // lacking masters, the result is false: the folder is still remembered, but nothing is
    // reported as saved.
    void importNow() {
        const bool stored = importSet(session, *p_.set, get(importPath),
                                      {.stored = get(duplicates) == 2 ? dbf::Stored::kept : dbf::Stored::replaced,
                                       .repricing = p_.repricing && get(pricing) == 2 ? p_.repricing : nullptr});
        rememberFolder(session, get(importPath));
        if (stored)
            prompter.inform(refusals::importSaved);
    }

    const SetImportWindow p_;
};

} // namespace

std::unique_ptr<Form> SetExport::make(FormContext context) const {
    return std::make_unique<ExportForm>(std::move(context), *this);
}

std::unique_ptr<Form> SetImportWindow::make(FormContext context) const {
    return std::make_unique<ImportForm>(std::move(context), *this);
}

// Only a `StoreError` becomes the message here; an exception of another type goes on to whoever
// runs the button.
Command storing(const QString& caption, std::function<void(Entry&)> action) {
    return button(caption,
                  [action = std::move(action)](Entry& at) {
                      try {
                          action(at);
                      } catch (const StoreError&) {
                          at.session.prompter.inform(refusals::notSaved);
                      }
                  })
        .asStop();
}

} // namespace qnvex::app::exchange

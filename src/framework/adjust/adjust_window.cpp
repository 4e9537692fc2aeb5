/*
 * Offers the scripts and layouts by which a site adjusts one form, and opens an editor for the
 * chosen one. adjustmentsOf lists what the form has, each with a proposed file name; the window
 * shows the list as options and copies the name into an editable field. The buttons call run(),
 * which checks name and choice, then passes layouts to editLayout and everything else to
 * adjustScript. Options count from 1 in the order of items_, so that order must hold while the
 * window is open.
 */
#include "framework/adjust/adjust_window.h"

#include "core/scripts/library.h"
#include "core/session/site_files.h"
#include "core/settings/operation.h"
#include "framework/adjust/editors.h"
#include "framework/form/site_script.h"
#include "framework/forms.h"
#include "framework/refusals.h"

namespace qnvex {
namespace {

constexpr auto chosenItem = integerColumn("opkey1");
constexpr auto fileName = textColumn("filename", 40);

// The kind decides in run() which editor opens, which checks apply and which starter text is
// offered. The file is only a proposal that may be typed over.
struct Adjustment {
    enum class Of { ownScreen, otherScreen, goodsName, importing, exporting, ownLayout, storedLayout };

    Of of;
    QString caption;
    QString file;
};
using enum Adjustment::Of;

/// What some forms offer besides their own files.
std::vector<Adjustment> furtherAdjustments(const QString& form) {
    // Keys are form names in lower case, as adjustmentsOf passes them. Entries with equal keys
    // keep the order written here, so input shows the goods name before the import.
    static const std::multimap<QString, Adjustment> all{
        {"ctm", {otherScreen, "聯絡人", "scr_attention"}},
        {"ctm", {otherScreen, "More", "scr_ctmm"}},
        {"input", {goodsName, "貨品名稱調整(Program)", "gudc"}},
        {"input", {importing, "匯入程式調整", "udf_inpimport"}},
        {"quot", {importing, "匯入程式調整", "udf_quotimport"}},
        {"salc", {importing, "匯入程式調整", "udf_salcimport"}},
        {"pscbom", {storedLayout, "自訂格式調整", "udfrpt_bomse"}},
        {"pinput", {storedLayout, "報表格式調整(自訂)", "udf_rpt1"}},
    };
    std::vector<Adjustment> found;
    for (auto [each, end] = all.equal_range(form); each != end; ++each)
        found.push_back(each->second);
    return found;
}

/// The report form's own rule names the layout, so its choices and the settings count here as they do in printing.
QString layoutOf(ReportForm& form) {
    try {
        return form.layoutName();
    } catch (const Error&) {
        return {}; // such as a custom layout that has no name yet
    }
}

std::vector<Adjustment> adjustmentsOf(Form* form) {
    // Without a form the list still gets its screen entry, with an empty file name, so the window
    // can rely on items_.front().
    const QString name = form ? form->name.toLower() : QString();
    std::vector<Adjustment> items{{ownScreen, name == "ctm" ? "客戶基本" : "欄位名稱調整(Screen)",
                                   form ? form->scriptName().toLower() : QString()}};
    if (auto* report = dynamic_cast<ReportForm*>(form)) {
        // It goes in front, so that a report's layout is chosen at first and is the file that
        // run() hands to editLayout beside the typed name.
        items.insert(items.begin(), {ownLayout, "報表格式調整(Report)", layoutOf(*report)});
        items.push_back({exporting, "匯出程式調整(Export)", report->exportProgram()});
    }
    std::ranges::copy(furtherAdjustments(name), std::back_inserter(items));
    return items;
}

class AdjustWindow : public Form {
public:
    explicit AdjustWindow(FormContext context)
        : Form(std::move(context), "調整視窗"),
          named_(arguments.key.isEmpty() ? nullptr : forms.make(childContext(arguments.key))),
          subject_(named_ ? named_.get() : caller), items_(adjustmentsOf(subject_)) {
        if (reportForm())
            setWindowTitle("調整處理視窗");
        else if (subject_ && subject_->name == "prepo")
            setWindowTitle("請購單管理調整劃面");
        QStringList captions;
        for (const Adjustment& item : items_)
            captions << item.caption;
        // Choosing another item overwrites a name that was typed.
        const auto nameTheFile = [this] { set(fileName, item().file); };
        arrange(stack({
            framed("調  整  項  目",
                   options(chosenItem, {}, captions).perLine(1).initially(1).onChange(nameTheFile).wide()),
            field(fileName, "檔名").phrases().initially(items_.front().file),
            beside(
                {button("新建", [this] { run(true); }).named("newbtn").icon(Icon::add).tip("檔案不存在時,由範本建立"),
                 gap(), okButton([this] { run(false); }),
                 button("離開", [this] { cancel(); }).named("closebtn").icon(Icon::close).alwaysGetsThrough()}),
        }));
    }

private:
    const Adjustment& item() { return items_[get(chosenItem) - 1]; }
    ReportForm* reportForm() const { return dynamic_cast<ReportForm*>(subject_); }

    void run(bool creates) {
        const QString file = get(fileName).trimmed();
        if (file.isEmpty())
            throw Refusal(refusals::fileNameMissing);
        if (item().of == goodsName && settings[setting::goodsNameSuffix] == 0)
            throw Refusal("無此調整功能", BoxKind::information);
        // 新建 skips this test, since the layout need not exist yet.
        if (item().of == storedLayout && !creates && !findSiteFile(session.folder, "rpt", file + ".yaml"))
            throw Refusal("報表檔未存在於RPT目錄中!", BoxKind::stop);
        // Layouts open alike with either button. A goods name rule also gets its starter with
        // either one, while other scripts get theirs only through 新建.
        if (item().of == ownLayout || item().of == storedLayout)
            editLayout(*this, file, items_.front().file, previewedReport());
        else
            adjustScript(*this, file, creates || item().of == goodsName ? std::optional(starter()) : std::nullopt,
                         {.missing = item().of == exporting ? "匯出檔" : screenScript});
    }

    /// Nothing when the criteria, as they stand, give no report. A form with a class of its own is not asked either,
    /// since its gathering may open dialogs or store something.
    std::optional<Report> previewedReport() {
        // typeid tells a plain ReportForm from its subclasses, which dynamic_cast would let
        // through. The null test comes first because typeid on a dereferenced null pointer throws.
        if (!subject_ || typeid(*subject_) != typeid(ReportForm))
            return std::nullopt;
        // Clears the progress display whether gather returns or throws.
        const auto clearProgress = qScopeGuard([this] { prompter.progress({}); });
        try {
            return reportForm()->gather(ReportForm::Gathering::whole);
        } catch (const Error&) {
            return std::nullopt;
        }
    }

    // Other screens and imports get an empty text, which adjustScript still receives as a starter
    // and not as nullopt.
    QString starter() {
        if (item().of == exporting)
            return readProgram(session, "stdrptexport");
        if (item().of == goodsName)
            return "// 最後一行的值會接在貨品名稱之後。goodno 是貨品代號,goods 是該貨品的各欄位。\n"
                   "goods.udcname1 + ' ' + goods.udcname2;\n";
        return item().of == ownScreen && subject_ ? starterScript(*subject_) : QString();
    }

    // The constructor fills these in the order of declaration, and each needs the one before:
    // subject_ points to the form that named_ owns or else to the caller, and items_ is worked out
    // from subject_.
    std::unique_ptr<Form> named_;
    Form* subject_;
    std::vector<Adjustment> items_;
};

} // namespace

void registerAdjustWindow(FormRegistry& forms) {
    forms.add<AdjustWindow>("scr_stdadj");
}

} // namespace qnvex

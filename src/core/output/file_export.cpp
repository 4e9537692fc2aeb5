#include "core/output/file_export.h"

#include "core/output/dialog_buttons.h"
#include "core/output/page_range.h"
#include "core/output/scope_chooser.h"
#include "core/session/waiting.h"
#include "platform/report/export/export.h"
#include "platform/report/pdf.h"
#include "platform/values/text.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>

namespace qnvex {
namespace {

struct ExportOptions {
    QString file;
    QString scope;
};

std::optional<ExportOptions> frmoptions(QWidget* parent, const ExportFormat& format) {
    QDialog dialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setObjectName("frmoptions");
    dialog.setWindowTitle("轉檔處理視窗");
    auto* kind = new QComboBox(&dialog);
    kind->addItem(icon(format.icon), format.name);
    kind->setEnabled(false);
    auto* file = new QLineEdit(QString("output.") + format.code, &dialog);
    file->setObjectName("cOutputFile");
    auto* chooser = new ScopeChooser({"頁次:", "請輸入頁次範圍,且以一分開(如 5-9)", 3}, &dialog);
    auto* hint = new QLabel(format.hint);
    hint->setObjectName("hint");
    hint->setWordWrap(true);
    hint->setMinimumWidth(440);
    hint->setVisible(!format.hint.isEmpty());

    auto* form = new QFormLayout(&dialog);
    form->setSizeConstraint(QLayout::SetFixedSize);
    form->addRow("檔案格式:", kind);
    form->addRow("檔案名稱:", file);
    form->addRow(" ", chooser);
    form->addRow(hint);
    form->addRow(dialogButtons(dialog, "產生檔案(&G)", "取   消(&C)"));
    if (!dialog.exec() || file->text().trimmed().isEmpty())
        return {};
    return ExportOptions{file->text().trimmed(), chooser->scope()};
}

/// Each picture carries the number of its page in the whole report. The pages are taken one at a time.
QString writePictures(Session& session, report::PageSource& pages, report::PageRange range, QString file) {
    const QString stem = file.remove(".JPG");
    const auto nameOf = [&](int number) { return stem + QString::number(number) + ".JPG"; };
    const int first = std::max(range.first, 1);
    int count = 0;
    {
        const Waiting waiting(session.prompter, nameOf(first));
        report::eachPage(pages, range, [&](const report::Page& page, int number) {
            session.prompter.progress(nameOf(number), number - first, pages.countSoFar() - first + 1);
            report::writeJpeg(page, pages.paper(), session.folder.absoluteFilePath(nameOf(number)));
            ++count;
        });
    }
    session.prompter.inform("轉檔完成,共轉" + fixedWidth(count, 5) + "張,主檔名為:" + nameOf(first) + "....");
    return session.folder.absoluteFilePath(nameOf(first));
}

} // namespace

std::span<const ExportFormat> exportFormats() {
    static const QString caveat = "轉檔會因資料或系統電腦環境不同如記憶體大小或報表排版方式,產生一些不正確性,"
                                  "可以減少頁數或資料量減少發生,或以資料匯出方式進行";
    static const ExportFormat formats[] = {
        {"XLSX", "Excel", "轉EXCEL", Icon::exportData, 'E', "Excel" + caveat, report::writeSpreadsheet},
        {"DOC", "Word", "轉WORD", Icon::wordFile, 'W', "WORD" + caveat, report::writeWordDocument},
        {"PDF",
         "PDF",
         "轉英文PDF",
         Icon::pdfFile,
         'D',
         {},
         [](report::PageSource& pages, report::PageRange range, const QString& path) {
             report::writePdf(pages, path, range);
         }},
        {"HTML", "HTML", "轉HTML", Icon::codeFile, 'H', "HTML" + caveat, report::writeHtml},
        {"JPG", "JPG", "轉JPG", Icon::picture, 'J', {}, nullptr},
        {"TXT", "TXT", "轉文字檔TXT", Icon::document, 'T',
         "轉文字檔之表頭為欄位排列順序說明,與內容資料非對位,資料內容為對齊", report::writeText},
        {"XFF", "XFF File", "轉XFF行動報表檔", Icon::book, 'X', {}, report::writePageDocument},
    };
    return formats;
}

std::optional<QString> exportToFile(Session& session, QWidget* parent, report::PageSource& pages,
                                    const ExportFormat& format) {
    const auto options = frmoptions(parent, format);
    if (!options)
        return {};
    const report::PageRange range = rangeOfScope(options->scope);
    if (!format.write)
        return writePictures(session, pages, range, options->file);
    const Waiting waiting(session.prompter, (options->file + " " + options->scope).trimmed());
    const QString path = session.folder.absoluteFilePath(options->file);
    format.write(pages, range, path);
    return path;
}

} // namespace qnvex

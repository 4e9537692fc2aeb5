/*
 * Asks which pages to print and turns the answer into a page range. A typed scope such as "1-20"
 * stays text in PageScope until a caller asks for numbers, either as typed, with 0 for a missing
 * one, or through rangeOfScope, which fills gaps and puts the two in order. The older window takes
 * its two numbers from spin boxes and needs no such reading.
 */
#include "core/output/page_range.h"

#include "core/output/dialog_buttons.h"
#include "core/output/output.h"
#include "core/output/scope_chooser.h"
#include "platform/values/text.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

namespace qnvex {
namespace {

constexpr auto title = "列印頁數選擇視窗";

// A part that is missing or is no number becomes 0, as toInt gives 0 when it fails: "5-" and "5"
// both give {5, 0}, and "-4" gives {0, 4}.
report::PageRange numbersOf(const QString& scope) {
    return {scope.section(u'-', 0, 0).trimmed().toInt(), scope.section(u'-', 1, 1).trimmed().toInt()};
}

} // namespace

report::PageRange PageScope::asTyped() const {
    return kind == Kind::range ? numbersOf(range) : report::PageRange();
}

report::PageRange PageScope::pages() const {
    return kind == Kind::range ? rangeOfScope(range) : report::PageRange();
}

PageScope getppage(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName("getppage");
    dialog.setWindowTitle(title);
    auto* chooser = new ScopeChooser({"頁數", "請輸入頁數範圍   [例: 1-20]", 5, "1-100"}, &dialog);
    auto* column = new QVBoxLayout(&dialog);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(chooser);
    column->addWidget(dialogButtons(dialog, "確定列印(&G)", "取消列印(&C)"));
    if (!dialog.exec())
        return {};
    const QString range = chooser->scope().trimmed();
    // An accepted but empty scope means all pages; only a cancelled window gives Kind::none, the
    // default kind.
    return range.isEmpty() ? PageScope{PageScope::Kind::all} : PageScope{PageScope::Kind::range, range};
}

report::PageRange rangeOfScope(const QString& scope) {
    if (scope.isEmpty())
        return {};
    const report::PageRange typed = numbersOf(scope);
    // "-4", read as {0, 4}, becomes 1 to 4, and "7", read as {7, 0}, becomes page 7 alone. Text
    // without a number ends as page 1.
    const int first = std::max(typed.first, 1);
    const int last = typed.last == 0 ? first : typed.last;
    return {std::min(first, last), std::max(first, last)};
}

std::optional<report::PageRange> getpageno(Session& session, QWidget* parent, int total) {
    QDialog dialog(parent);
    dialog.setObjectName("getpageno");
    dialog.setWindowTitle(session.inLanguage(title, "Print pages to select"));
    auto* form = new QFormLayout(&dialog);
    form->setSizeConstraint(QLayout::SetFixedSize);
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(session.inLanguage("總頁數:", "Total pages:"), new QLabel(QString::number(total)));
    const auto addEntry = [form](const QString& caption, const char* name, int page) {
        auto* entry = new QSpinBox;
        entry->setObjectName(name);
        // Must come before setValue, which keeps to the range: a spin box allows at most 99 by
        // default, so a total of 250 would be cut to that.
        entry->setRange(1, 9999);
        entry->setValue(page);
        form->addRow(caption, entry);
        return entry;
    };
    const QSpinBox* from = addEntry(session.inLanguage("列印頁數:從", "Print page:From"), "lnbegpageno", 1);
    const QSpinBox* to = addEntry(session.inLanguage(" 至", " to"), "lnendpageno", total);
    form->addRow(dialogButtons(dialog, session.inLanguage("確定", "OK"), session.inLanguage("取消", "Cancel")));
    if (!dialog.exec())
        return {};

    const int first = from->value(), last = to->value();
    if (first <= last)
        return report::PageRange{first, last};
    session.prompter.inform(session
                                .inLanguage("頁數起迄輸入錯誤,電腦自動調整為從%1 至 %2",
                                            "page number input error,computer automatically replace from%1 to %2")
                                .arg(fixedWidth(last, 5), fixedWidth(first, 5)));
    return report::PageRange{last, first};
}

} // namespace qnvex

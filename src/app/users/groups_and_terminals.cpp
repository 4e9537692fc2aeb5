// What a user can be assigned to: a data group, a shop-front terminal and its shifts.

#include "app/forms.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/dtg.h"
#include "schema/tables/mach.h"
#include "schema/tables/possch.h"
#include "schema/tables/recpseq.h"
#include "schema/views.h"

namespace qnvex::app {
namespace {

// The table must have a column for each of these, dtgno01 to dtgno30, because memberColumn()
// dereferences what it finds.
constexpr int mostMembers = 30;

// The index counts from 0, the column names from 1 with two digits: 0 gives dtgno01 and 9 gives
// dtgno10.
const ColumnDef& memberColumn(int index) {
    return *dtg::table.column(QString::asprintf("dtgno%02d", index + 1));
}

/// The login reads only `dtglist`, which the save makes from the member boxes.
class DataGroupForm : public RecordForm {
public:
    explicit DataGroupForm(FormContext context)
        : RecordForm(
              std::move(context),
              {.caption = "資料群組建立系統", .source = dtg::table, .key = dtg::dtgno, .searchForm = "dtgsfmt"}) {
        Items members;
        for (int index = 0; index < mostMembers; ++index)
            members.push_back(key(memberColumn(index), QString::number(index + 1), refer::dataGroup).width(14));
        arrange(stack({
            rows({{mainKey(dtg::dtgno, "群組代號", "seekdtg"), field(dtg::dtgname, "群組名稱").width(30),
                   field(dtg::datadate, "建立日期")}}),
            framed("子群組 (本群組的使用者也可看到其資料)", flow(5, members)),
        }));
    }

private:
    // Gaps and repeats are dropped and the order of first entry stays: boxes holding A, nothing, B
    // and A give A and B.
    QStringList members() {
        QStringList codes;
        for (int index = 0; index < mostMembers; ++index)
            codes << header().value(memberColumn(index).name).toText();
        codes.removeAll("");
        codes.removeDuplicates();
        return codes;
    }

    void onNew() override { set(dtg::datadate, session.today()); }

    /// Imported groups may have only the list.
    void onShown() override {
        // One filled box is enough for the boxes to count instead of the list.
        if (!members().isEmpty())
            return;
        // Empty parts are skipped here and spaces trimmed below, so "A,, B" fills the first two
        // boxes with A and B.
        const QStringList listed = get(dtg::dtglist).split(u',', Qt::SkipEmptyParts);
        // Past the end of the list value() yields an empty string, which clears the remaining
        // boxes.
        for (int index = 0; index < mostMembers; ++index)
            set(memberColumn(index), listed.value(index).trimmed());
    }

    // The comma separates the codes in dtglist, so a group named "A,B" would read there as two
    // groups.
    void beforeSave() override {
        if (get(dtg::dtgno).contains(u','))
            throw Refusal("群組代號不可包含逗號");
        set(dtg::dtglist, members().join(u','));
    }
};

// Registered under two names: seekdtg serves the code box and dtgsfmt the form's search.
Picker groupPicker() {
    return {"資料群組選擇視窗", views::dtg_sv, {field(dtg::dtgno, "群組代號"), field(dtg::dtgname, "群組名稱")}};
}

// The invoice book, warehouse and department are key boxes, which refer to codes kept in other
// tables.
CodeTable terminals() {
    return {"機台基本資料建立",
            views::mach_v,
            {field(mach::machno, "機台編號"), field(mach::machname, "機台名稱"),
             key(mach::tno, "發票本號", {recpseq::tradeno, "seekrecpseq"}),
             key(mach::stno, "庫別代號", refer::warehouse), key(mach::deptno, "部門代號", refer::department)}};
}

Picker terminalPicker() {
    return {"機台選擇視窗", views::mach_sv, {field(mach::machno, "機台編號"), field(mach::machname, "機台名稱")}};
}

/// The shifts of the front desk, which a table's verification screen offers.
CodeTable shifts() {
    return {"班別基本資料建立",
            views::possch_v,
            {field(possch::schno, "班別代號"), field(possch::schname, "班別名稱"), field(possch::scbdate, "開始時間"),
             field(possch::scedate, "結束時間"), field(possch::rem, "備註")}};
}

} // namespace

void registerGroupsAndTerminals(FormRegistry& forms) {
    forms.add<DataGroupForm>("dtg");
    forms.add("seekdtg", groupPicker);
    forms.add("dtgsfmt", groupPicker);
    forms.add("mach", terminals);
    forms.add("seekmach", terminalPicker);
    forms.add("possch", shifts);
}

} // namespace qnvex::app

// The three imports of master records from a prepared file, `goodsin`, `supin` and `ctmin`: one form over the table
// that each fills.

#include "app/exchange/master_import/master_import.h"
#include "app/exchange/transfer_folder.h"
#include "app/forms.h"
#include "app/refusals.h"
#include "framework/forms.h"

#include <QLabel>

namespace qnvex::app {
namespace {

constexpr auto fileKind = integerColumn("opkey1");
constexpr auto knownKeys = integerColumn("opkey2");
constexpr auto filePath = textColumn("stextbox1", 250);
constexpr int mappedRows = 20;

/// The boxes of a row of the mapping, counted from 1: its name and the type, width and decimals of that field.
struct MappingRow {
    explicit MappingRow(int row)
        : number(row), name(textColumn(Name(box(0)), Name::maxLength)), type(textColumn(Name(box(1)), 1)),
          width(numberColumn(Name(box(2)), 3, 0)), decimals(numberColumn(Name(box(3)), 2, 0)) {}

    /// Row n holds its name in box 4n−2 and its type, width and decimals in the three after it.
    QString box(int part) const { return QString("Stextbox%1").arg(4 * number - 2 + part); }

    int number;

    Column<QString> name, type;
    Column<Decimal> width, decimals;
};

class MasterImportForm : public Form {
public:
    MasterImportForm(FormContext context, const MasterTable& master)
        : Form(std::move(context), master.caption), master_(master) {
        // It starts as it is, without a site's script or an entry in the activity log.
        startsBare = true;
        for (int row = 1; row <= mappedRows; ++row)
            rows_.emplace_back(row);
        arrange(stack({
            rows({{options(fileKind, "標準型態", {"TXT", "CSV", "XLS"}).named("OPKEY1").initially(1)},
                  {beside(
                      {field(filePath, "匯入檔案名稱").named("Stextbox1").width(50).initially(startingFolder(session)),
                       button("瀏覽", [this] { browse(); }).named("Scmdbtn4").icon(Icon::folder)})},
                  {options(knownKeys, "重新更新方式", {"忽略", "取代"}).named("Opkey2").initially(2)}}),
            beside({block(0), block(mappedRows / 2), gap()}),
            beside({button("匯入", [this] { run(); }).named("Scmdbtn1").icon(Icon::importData), gap(),
                    button(Icon::close, "離開", [this] { cancel(); }).named("Scmdbtn2").alwaysGetsThrough()}),
        }));
        show(rows_[0], mappedField(master_.table, master_.key.name.toString()));
        set(rows_[0].name, master_.key.name.toString());
    }

private:
    /// Ten rows of the mapping under their headings.
    Item block(int first) {
        const Item headings([](Form& form) {
            Placed placed = label("欄位名稱")(form);
            placed.caption = new QLabel("項次", &form);
            return placed;
        });
        std::vector<Items> lines{{headings, label("型別"), label("長度"), label("小數")}};
        for (int index = first; index < first + mappedRows / 2; ++index) {
            const MappingRow& row = rows_[index];
            Field name = field(row.name, QString::number(row.number)).named(row.box(0)).width(12);
            name = index == 0 ? std::move(name).readOnly()
                              : std::move(name).onLeave([this, index] { check(rows_[index]); });
            lines.push_back({std::move(name), field(row.type).named(row.box(1)).width(2).readOnly(),
                             field(row.width).named(row.box(2)).width(4).readOnly(),
                             field(row.decimals).named(row.box(3)).width(3).readOnly()});
        }
        return framed("", rows(std::move(lines)));
    }

    void show(const MappingRow& row, const std::optional<MappedField>& field) {
        set(row.type, field ? QString(field->type) : QString());
        set(row.width, field ? field->width : 0);
        set(row.decimals, field ? field->decimals : 0);
    }

    void check(const MappingRow& row) {
        const QString typed = get(row.name).trimmed();
        const auto field = mappedField(master_.table, typed);
        if (!typed.isEmpty() && !field)
            throw Refusal(master_.unknownField);
        show(row, field);
    }

    void browse() {
        const QString start = session.pathOf(get(filePath).trimmed());
        set(filePath, prompter.chooseFile({.prompt = "請選擇欲匯入之資料檔", .start = start, .button = "開啟"})
                          .value_or(QString()));
    }

    void run() {
        MasterFile file{get(filePath), FileKind(get(fileKind)), KnownKeys(get(knownKeys)), {}};
        for (const MappingRow& row : rows_)
            if (const QString name = get(row.name).trimmed(); !name.isEmpty())
                file.fields += name;
        importMasterFile(session, master_, file);
        rememberFolder(session, file.path);
        prompter.inform(refusals::updated);
    }

    const MasterTable& master_;
    std::vector<MappingRow> rows_;
};

} // namespace

void registerMasterImports(FormRegistry& forms) {
    for (const MasterTable& master : masterTables())
        forms.add<MasterImportForm>(master.form, std::cref(master));
}

} // namespace qnvex::app

#include "app/exchange/master_import/master_import.h"

#include "core/session/refusal.h"
#include "platform/dbf/csv.h"
#include "platform/files/paths.h"
#include "platform/sheets/fixed_width.h"
#include "platform/sheets/sheet.h"
#include "platform/values/big5.h"
#include "platform/values/text.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/sup.h"
#include "trade/lines/line_file.h"
#include "trade/serials/serials.h"

#include <unordered_map>

namespace qnvex::app {
namespace {

const MasterTable masters[] = {
    {"goodsin", "貨品基本資料匯入", goods::table, goods::goodno, "goodn", "貨品基本資料無此欄位，請重新輸入"},
    {"supin", "廠商基本資料匯入", sup::table, sup::supno, "supn", "廠商基本資料無此欄位，請重新輸入"},
    {"ctmin", "客戶基本資料匯入", ctm::table, ctm::ctmno, "ctmn", "客戶基本資料無此欄位，請重新輸入"},
    {"pdsnin", "產品序號匯入處理", pdsn::table, pdsn::sno, "pdsnn", "產品序號資料無此欄位，請重新輸入",
     [](Session& session, const Row& written, const Row* stored) {
         trade::serials::refuseWhileLinked(session);
         trade::serials::refuseConflicts(session.store, written, stored);
     },
     true},
};

/// A memo's text in the file, and the most of it that reaches the memo.
constexpr int memoWidth = 250;

/// What a column of the file is read as: a memo as text of its width in the file, an integer as four characters.
ColumnDef fileColumn(const MappedField& field) {
    ColumnDef column = field.column;
    column.table = {};
    if (column.kind == Kind::memo)
        column = textColumn(column.name, memoWidth);
    column.width = field.width;
    return column;
}

/// A record of the file: the value of each column, null where it is blank, and where in the file it stands.
struct Staged : std::vector<Value> {
    QString place;
};

bool isBlank(const Value& cell) {
    return cell.isNull() || (cell.is<QString>() && cell.toText().trimmed().isEmpty());
}

class FileFault : public Error {
public:
    using Error::Error;
};

/// A column of the file, whether it holds a memo, which may have tabs and line breaks, and whether it is the key.
struct FileColumn {
    ColumnDef column;
    big5::Lines lines = big5::Lines::refused;
    bool isKey = false;
    bool refusesLonger = false;
};

/// A cell as its column holds it. What cannot be read so throws a FileFault.
Value valueFor(const FileColumn& read, const Value& cell) {
    if (isBlank(cell))
        return {};
    const ColumnDef& column = read.column;
    const QString text = !cell.is<QString>() ? QString() : read.isKey ? importedKey(cell.toText()) : cell.toText();
    const auto refuse = [&](const char* what) -> FileFault {
        const QString shown = cell.is<Date>() ? cell.toDate().toIso() : cell.toText().trimmed();
        return FileFault(QString("%1 的%2: %3").arg(column.name.toString(), what, shown));
    };
    switch (column.kind) {
    case Kind::text:
        // A code with a line break in it, or a name that a terminal would act on, is no value of a record.
        if (const QString fault = big5::faultIn(text, read.lines); !fault.isEmpty())
            throw FileFault(column.name.toString() + " " + fault);
        if (read.refusesLonger && big5::width(text) > column.width)
            throw refuse("超出欄位長度");
        return column.fit(cell.is<Date>() ? cell.toDate().toDigits() : cell.is<QString>() ? text : cell.toText());
    case Kind::number:
    case Kind::integer: {
        const auto number = cell.is<Decimal>()   ? std::optional(cell.toDecimal())
                            : cell.is<QString>() ? Decimal::parse(text)
                                                 : std::nullopt;
        if (!number)
            throw refuse("數字不正確");
        if (column.kind == Kind::integer && *number != number->truncated())
            throw refuse("不是整數");
        try {
            return column.fit(*number);
        } catch (const ColumnOverflow&) {
            throw refuse("數字超出欄位長度");
        }
    }
    case Kind::date: {
        if (cell.is<Date>())
            return cell;
        // A spreadsheet's cell of 20240305 that is not formatted as a date.
        const QString typed = cell.is<Decimal>() ? cell.toDecimal().toString() : text.trimmed();
        const auto day = Date::parse(typed, DateStyle::yearMonthDay);
        if (!day)
            throw refuse("日期不正確");
        return *day;
    }
    default:
        break;
    }
    throw refuse("型別無法轉入");
}

/// The file's records, each read into the columns. Lines and rows that hold nothing are no records; one that holds
/// something must have its key.
std::vector<Staged> readFile(const QString& path, FileKind kind, const std::vector<FileColumn>& columns) {
    std::vector<Staged> staged;
    QString unit = "行";
    const auto take = [&](qsizetype row, const auto& cells) {
        if (std::ranges::all_of(cells, [](const auto& cell) { return isBlank(Value(cell)); }))
            return;
        Staged& record = staged.emplace_back();
        record.place = QString("第 %1 %2").arg(row).arg(unit);
        for (size_t k = 0; k < columns.size(); ++k) {
            const Value cell = k < size_t(cells.size()) ? Value(cells[k]) : Value();
            try {
                record.push_back(valueFor(columns[k], cell));
            } catch (const FileFault& fault) {
                throw FileFault(QString("第 %1 %2 %3").arg(row).arg(unit, fault.message()));
            }
        }
        if (record[0].isNull())
            throw FileFault(QString("第 %1 %2的 %3 是空的").arg(row).arg(unit, columns[0].column.name.toString()));
    };
    switch (kind) {
    case FileKind::text: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error("無法開啟檔案");
        std::vector<int> widths;
        for (const FileColumn& read : columns)
            widths.push_back(read.column.width);
        for (const auto& record : sheets::fixedWidthRecords(file.readAll(), widths))
            take(record.line + 1, record.fields);
        break;
    }
    case FileKind::commaSeparated:
        // The first line names the columns.
        for (const auto& record : readCsv(trade::readTextFile(path)))
            if (record.line > 0)
                take(record.line + 1, record.cells);
        break;
    case FileKind::workbook:
        unit = "列";
        for (const auto& row : sheets::readWorkbook(path))
            take(row.number, row.cells);
        break;
    }
    return staged;
}

/// The keys that the file holds more than once, each with the places where it stands.
void refuseTwice(const std::vector<Staged>& staged) {
    std::map<QString, QStringList> places;
    for (const Staged& record : staged)
        places[record[0].toText()] += record.place;
    QStringList twice;
    for (const auto& [key, where] : places)
        if (where.size() > 1)
            twice += key + ": " + where.join("、");
    if (!twice.isEmpty())
        throw Refusal("匯入檔案內有重複的資料,資料未轉入\n" + twice.join("\n"), BoxKind::stop);
}

/// A record of the file's key as it was stored and as the import writes it.
struct StoredAndWritten {
    Row stored; // id 0 for a record that the import adds
    Row written;
};

/// The stored records of the file's keys, by key: of several with one key, the first in the key's order.
std::unordered_map<QString, StoredAndWritten> storedRecords(Store& store, const MasterTable& master,
                                                            const QStringList& keys) {
    std::unordered_map<QString, StoredAndWritten> stored;
    constexpr qsizetype chunk = 500;
    for (qsizetype start = 0; start < keys.size(); start += chunk)
        store.forEach(from(master.table).where(oneOf(master.key, keys.mid(start, chunk))).orderByTag(master.keyTag),
                      [&](const Row& row) {
                          stored.try_emplace(row.value(master.key.name).toText(), StoredAndWritten{row, row});
                      });
    return stored;
}

QString kindSuffix(FileKind kind) {
    return kind == FileKind::text ? ".TXT" : kind == FileKind::commaSeparated ? ".CSV" : ".XLS";
}

} // namespace

std::span<const MasterTable> masterTables() {
    return masters;
}

std::optional<MappedField> mappedField(const TableDef& table, QStringView typed) {
    const QString name = typed.trimmed().toString().toLower();
    if (name.isEmpty() || name.size() > int(Name::maxLength) || name.startsWith(u'_'))
        return std::nullopt;
    const ColumnDef* column = table.column(Name(name));
    if (!column)
        return std::nullopt;
    switch (column->kind) {
    case Kind::memo:
        return MappedField{*column, u'C', memoWidth, 0};
    case Kind::date:
        return MappedField{*column, u'D', 8, 0};
    case Kind::integer:
        return MappedField{*column, u'I', 4, 0};
    default:
        return MappedField{*column, QChar(char(column->kind)), column->width, column->decimals};
    }
}

Imported importMasterFile(Session& session, const MasterTable& master, const MasterFile& file) {
    if (!file.path.toUpper().contains(kindSuffix(file.kind)))
        throw Refusal("所選擇匯入的檔案,與選擇的標準型態不一致,無法匯入");
    std::vector<MappedField> fields;
    QStringList taken;
    for (const QString& typed : file.fields) {
        const QString name = typed.trimmed();
        if (taken.contains(name, Qt::CaseInsensitive))
            throw Refusal("欄位建立已有重複，請檢查" + name);
        taken += name;
        const auto field = mappedField(master.table, name);
        if (!field)
            throw Refusal(master.unknownField + "\n" + name);
        fields.push_back(*field);
    }
    if (fields.empty() || fields[0].column.name != master.key.name)
        throw Error("第一個欄位必須是 " + master.key.name.toString());

    const QString path = files::inAnyCase(session.pathOf(file.path));
    if (!QFileInfo(path).isFile())
        throw Refusal("找不到匯入檔案: " + file.path + "\n資料未轉入", BoxKind::stop);
    std::vector<FileColumn> columns;
    for (const MappedField& field : fields)
        columns.push_back({fileColumn(field),
                           field.column.kind == Kind::memo ? big5::Lines::kept : big5::Lines::refused, columns.empty(),
                           columns.empty() && master.wholeKeys});
    std::vector<Staged> staged;
    try {
        staged = readFile(path, file.kind, columns);
    } catch (const Error& fault) {
        throw Refusal(QString("匯入檔案 %1\n%2\n資料未轉入").arg(file.path, fault.message()), BoxKind::stop);
    }

    QStringList keys;
    for (Staged& record : staged) {
        record[0] = master.key.fit(record[0]);
        keys += record[0].toText();
    }
    if (master.refuse)
        refuseTwice(staged);
    keys.removeDuplicates();

    Imported imported;
    try {
        Transaction transaction(session.store);
        std::unordered_map<QString, StoredAndWritten> held = storedRecords(session.store, master, keys);
        QStringList added;
        for (const Staged& record : staged) {
            const QString key = record[0].toText();
            auto found = held.find(key);
            if (found == held.end()) {
                found = held.emplace(key, StoredAndWritten{Row(), Row(master.table)}).first;
                added += key;
            } else if (file.known == KnownKeys::kept) {
                continue;
            }
            Row& written = found->second.written;
            for (size_t k = 0; k < fields.size(); ++k) {
                const ColumnDef& column = fields[k].column;
                written.set(column, record[k].isNull() ? column.blank() : record[k]);
            }
        }
        // Each record is checked against the store as the records before it left it, and written at once.
        if (master.refuse) {
            for (const Staged& record : staged) {
                StoredAndWritten& one = held[record[0].toText()];
                const bool isNew = one.stored.id() == 0;
                if (!isNew && one.written.values() == one.stored.values())
                    continue;
                try {
                    master.refuse(session, one.written, isNew ? nullptr : &one.stored);
                } catch (const Refusal& refusal) {
                    throw Refusal(
                        QString("%1 %2: %3\n資料未轉入").arg(record.place, record[0].toText(), refusal.message()),
                        BoxKind::stop);
                }
                if (isNew) {
                    session.store.insert(master.table, one.written);
                } else {
                    session.store.update(master.table, one.stored, one.written);
                    ++imported.replaced;
                }
            }
            imported.added = int(added.size());
            added.clear();
            held.clear();
        }
        for (const QString& key : added)
            session.store.insert(master.table, held[key].written);
        for (const auto& [key, record] : held)
            if (record.stored.id() != 0 && record.written.values() != record.stored.values()) {
                session.store.update(master.table, record.stored, record.written);
                ++imported.replaced;
            }
        transaction.commit();
        imported.added += int(added.size());
    } catch (const Refusal&) {
        throw;
    } catch (const Error& failure) {
        throw saveFailed(failure);
    }
    return imported;
}

} // namespace qnvex::app

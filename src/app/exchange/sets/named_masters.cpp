/*
 * Checks the codes an import brings against the master tables of the store, and asks the clerk
 * before it goes on with codes that are lacking or differently named. For each `NamedMaster` the
 * distinct codes of one column are gathered, looked up in the store, and sorted into two lists of
 * entries. `Lines` joins the entries of one kind from several files into a single line, and
 * `goesOnWithout` makes one question of both texts. The store is only read here.
 */
#include "app/exchange/sets/named_masters.h"

#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/sup.h"

namespace qnvex::app::exchange {
namespace {

/// Shown of each kind; the rest are counted.
constexpr qsizetype shownCodes = 20;

} // namespace

namespace {

/// The kinds' lines, in the order of the names; a kind shows its first codes and counts the rest.
class Lines {
public:
    void add(const QString& what, const QStringList& entries) {
        auto kind = std::ranges::find(kinds_, what, &std::pair<QString, QStringList>::first);
        // A search in a vector keeps the kinds in the order they were first added; a map would
        // sort them by their text.
        if (kind == kinds_.end())
            kind = kinds_.insert(kinds_.end(), {what, {}});
        kind->second += entries;
    }

    QString text() {
        QStringList lines;
        for (auto& [what, entries] : kinds_) {
            entries.removeDuplicates(); // a customer of the headers and of the lines
            if (entries.isEmpty())
                continue;
            QString line = what + ":" + entries.mid(0, shownCodes).join("、");
            // The number told is that of all distinct codes, not of those left out: 23 codes show
            // 20, then "等 23 個".
            if (entries.size() > shownCodes)
                line += QString(" 等 %1 個").arg(entries.size());
            lines += line;
        }
        return lines.join(u'\n');
    }

private:
    std::vector<std::pair<QString, QStringList>> kinds_;
};

} // namespace

UnmatchedMasters unmatchedMasters(Store& store, std::span<const NamedMaster> names, std::span<const WorkTable> files) {
    Lines missing, renamed;
    for (const NamedMaster& named : names) {
        if (named.file >= int(files.size()))
            continue;
        const WorkTable& rows = files[named.file];
        const int at = rows.shape()->find(named.column);
        if (at < 0)
            continue;
        // Stays negative where no name is asked for or the file lacks the column; then the
        // master's name is not read and no code is told as renamed.
        const int nameAt = named.nameColumn.isEmpty() ? -1 : rows.shape()->find(named.nameColumn);
        QStringList codes;
        std::map<QString, QString> nameInFile; // the first that the file gives
        for (const Row& row : rows) {
            const QString code = row.at(at).toText();
            if (code.isEmpty())
                continue;
            codes += code;
            if (nameAt >= 0)
                if (const QString name = row.at(nameAt).toText().trimmed(); !name.isEmpty())
                    nameInFile.try_emplace(code, name);
        }
        codes.removeDuplicates();
        std::map<QString, QString> known; // code and name here
        std::vector<Selected> read{named.key};
        if (nameAt >= 0)
            read.push_back(named.masterName);
        // Bounds the codes put into one query: 1200 codes take three, of 500, 500 and 200, and no
        // codes take none.
        constexpr qsizetype chunk = 500;
        for (qsizetype start = 0; start < codes.size(); start += chunk)
            for (const Row& row :
                 store.fetch(from(*named.master).select(read).where(oneOf(named.key, codes.mid(start, chunk)))))
                known.try_emplace(row.at(0).toText(), nameAt >= 0 ? row.at(1).toText().trimmed() : QString());
        QStringList lacked, other;
        for (const QString& code : codes) {
            const auto here = known.find(code);
            if (here == known.end()) {
                lacked += code;
                continue;
            }
            const auto there = nameInFile.find(code);
            // A name left blank in the file never got into `nameInFile`, so it tells nothing; a
            // blank name in the master does differ from a name given.
            if (there != nameInFile.end() && there->second != here->second)
                other += code + " " + there->second + "(本公司為 " + here->second + ")";
        }
        missing.add(named.what, lacked);
        renamed.add(named.what, other);
    }
    return {missing.text(), renamed.text()};
}

bool goesOnWithout(Session& session, std::span<const NamedMaster> names, std::span<const WorkTable> files) {
    const UnmatchedMasters unmatched = unmatchedMasters(session.store, names, files);
    QStringList told;
    if (!unmatched.missing.isEmpty())
        told += "匯入的資料有本公司沒有建檔的代號:\n" + unmatched.missing + "\n這些單據上的名稱會是空白";
    if (!unmatched.renamed.isEmpty())
        told += "匯入的資料有代號在本公司是另一個名稱:\n" + unmatched.renamed + "\n這些單據會記在本公司同一代號的名下";
    // With nothing to tell, the import goes on without a question.
    return told.isEmpty() || session.prompter.confirmRisk(told.join(u'\n') + ",是否仍要匯入?");
}

NamedMaster customerIn(int file) {
    return {file, ctm::ctmno.name, &ctm::table, ctm::ctmno, "客戶", ctm::ctmname.name, ctm::ctmname};
}

NamedMaster supplierIn(int file) {
    return {file, sup::supno.name, &sup::table, sup::supno, "廠商", sup::supname.name, sup::supname};
}

NamedMaster goodsIn(int file) {
    return {file, goods::goodno.name, &goods::table, goods::goodno, "貨品", goods::goodname.name, goods::goodname};
}

} // namespace qnvex::app::exchange

#include "app/exchange/sets/named_masters.h"

#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/sup.h"

namespace qnvex::app::exchange {
namespace {

/// Shown of each kind; the rest are counted.
constexpr qsizetype shownCodes = 20;

} // namespace

QString missingMasters(Store& store, std::span<const NamedMaster> names, std::span<const WorkTable> files) {
    std::vector<std::pair<QString, QStringList>> missing; // by kind, in the order of the names
    for (const NamedMaster& named : names) {
        if (named.file >= int(files.size()))
            continue;
        const WorkTable& rows = files[named.file];
        const int at = rows.shape()->find(named.column);
        if (at < 0)
            continue;
        QStringList codes;
        for (const Row& row : rows)
            if (const QString code = row.at(at).toText(); !code.isEmpty())
                codes += code;
        codes.removeDuplicates();
        QSet<QString> known;
        constexpr qsizetype chunk = 500;
        for (qsizetype start = 0; start < codes.size(); start += chunk)
            for (const Row& row :
                 store.fetch(from(*named.master).select({named.key}).where(oneOf(named.key, codes.mid(start, chunk)))))
                known.insert(row.at(0).toText());
        auto kind = std::ranges::find(missing, named.what, &std::pair<QString, QStringList>::first);
        if (kind == missing.end())
            kind = missing.insert(missing.end(), {named.what, {}});
        for (const QString& code : codes)
            if (!known.contains(code))
                kind->second += code;
    }
    QStringList lines;
    for (auto& [what, codes] : missing) {
        codes.removeDuplicates(); // a customer of the headers and of the lines
        if (codes.isEmpty())
            continue;
        QString line = what + ":" + codes.mid(0, shownCodes).join("、");
        if (codes.size() > shownCodes)
            line += QString(" 等 %1 個").arg(codes.size());
        lines += line;
    }
    return lines.join(u'\n');
}

bool goesOnWithout(Session& session, std::span<const NamedMaster> names, std::span<const WorkTable> files) {
    const QString missing = missingMasters(session.store, names, files);
    return missing.isEmpty() || session.prompter.confirmRisk("匯入的資料有本公司沒有建檔的代號:\n" + missing +
                                                             "\n這些單據上的名稱會是空白,是否仍要匯入?");
}

NamedMaster customerIn(int file) {
    return {file, ctm::ctmno.name, &ctm::table, ctm::ctmno, "客戶"};
}

NamedMaster supplierIn(int file) {
    return {file, sup::supno.name, &sup::table, sup::supno, "廠商"};
}

NamedMaster goodsIn(int file) {
    return {file, goods::goodno.name, &goods::table, goods::goodno, "貨品"};
}

} // namespace qnvex::app::exchange

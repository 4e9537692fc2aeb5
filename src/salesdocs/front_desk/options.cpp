/*
 * Carries a touch on a size, flavour or set-meal tile into the choices for the goods being
 * ordered. The flavour and set-meal handlers read the option rows, apply the group's limits to a
 * copy of the memo, store it, and then derive ticks, names and price from it. A memo is a run of
 * entries of fixed width, so the helpers that cut it must be given the width of that memo. Reads,
 * limits and the quantity window come before anything is stored, so a refusal leaves the choices
 * as they were.
 */
#include "salesdocs/front_desk/options.h"

#include "salesdocs/front_desk/on_server.h"

#include "core/session/refusal.h"
#include "core/settings/touch_ordering.h"
#include "salesdocs/front_desk/selections.h"
#include "schema/tables/qkmmgp.h"
#include "schema/tables/qkmmgs.h"
#include "schema/tables/qkmmgt.h"
#include "schema/tables/qkmmkt.h"
#include "schema/tables/qktstg.h"
#include "schema/tables/qktstgi.h"
#include "schema/tables/qktstm.h"

namespace qnvex::salesdocs::touch {
namespace {

// An entry of a memo: a comma and the option's key; in the set meal's memo also its quantity in 5 characters.
constexpr int flavourEntry = 31;
// 31 is the comma and a key of 30; 36 adds the 5 of the quantity. Memos are cut by these widths,
// so a wrong one shifts the reading of the later entries.
constexpr int setEntry = 36;

/// An option of the goods, in the order in which the names text lists them.
struct Listed {
    QString key;
    QString name;
    Decimal addprice;
};

QString quantityText(int quantity) {
    // The clamp keeps the text at 5 characters: 3 becomes four spaces and a 3, and 120000 becomes
    // 99999.
    return QString::number(std::clamp(quantity, 0, 99999)).rightJustified(5);
}

QString withoutKey(QString memo, const QString& key, int width) {
    // Removes from the comma on, so the entry goes whole, and searches again until no copy of the
    // key is left.
    for (qsizetype at = memo.indexOf(u',' + key); at >= 0; at = memo.indexOf(u',' + key))
        memo.remove(at, width);
    return memo;
}

/// The keys of the memo's entries that belong to the group, all but `key`: a limit counts the whole group.
QStringList othersOfGroup(const QString& memo, const QString& group, const QString& key, int width) {
    // The first 20 characters of a key stand for the group; the item's part, made here from a 0,
    // is cut off.
    const QString prefix = optionKey(group, 0).left(20);
    QStringList others;
    // In a flavour memo of 93 characters the entries begin at 0, 31 and 62; a rest shorter than an
    // entry is not read.
    for (qsizetype at = 0; at + width <= memo.size(); at += width)
        if (const QString entry = memo.mid(at + 1, 30); entry.startsWith(prefix) && entry != key)
            others << entry;
    return others;
}

/// The names of the chosen options with their added amounts, and their sum. With `timesQuantity` an option adds its
/// price once for each of its quantity, and the sum is kept at amount decimals.
std::pair<QString, Decimal> namesAndPrice(const std::vector<Listed>& listed, const QString& memo, bool timesQuantity,
                                          int amountDecimals) {
    QStringList names;
    Decimal total;
    for (const Listed& option : listed) {
        // The names follow the order of listed, not of the touches, and a memo key that listed
        // lacks adds neither name nor price.
        if (!isChosen(memo, option.key))
            continue;
        // An option at 10 taken 3 times reads (+30) and adds 30 with timesQuantity, (+10) and 10
        // without. Only the bracket is rounded to whole numbers: without timesQuantity, 10.25
        // still adds 10.25 to the sum.
        const Decimal added = timesQuantity ? option.addprice * chosenQuantity(memo, option.key) : option.addprice;
        QString name = option.name.trimmed();
        if (!option.addprice.isZero())
            name += "(+" + added.rounded(0).toString() + ")";
        names << name;
        total += timesQuantity ? added.rounded(amountDecimals) : added;
    }
    return {names.join(u','), total};
}

/// Refreshes the ticks and quantities of a page from the memo.
void tick(std::vector<Tile>& page, const QString& memo, bool withQuantities) {
    for (Tile& tile : page) {
        const QString key = optionKey(tile.group, tile.item);
        tile.chosen = isChosen(memo, key);
        if (withQuantities)
            tile.quantity = chosenQuantity(memo, key);
    }
}

void refuseBeyond(int most, int others) {
    // others leaves out the touched option: with a limit of 3, two others let it in and three
    // refuse it. A limit of 0 is no limit.
    if (most > 0 && others >= most)
        throw Refusal(QString("最多只能選%1項").arg(most), BoxKind::information);
}

} // namespace

OptionFace faceOf(const Session& session, OptionKind kind, const Tile& option) {
    const Decimals decimals = session.decimals();
    OptionFace face{.ticked = option.chosen};
    if (option.quantity != 0)
        face.note = "X" + Decimal(option.quantity).toFixed(decimals.quantity);
    if (option.price.isZero())
        return face;
    const QString price = option.price.toFixed(decimals.price);
    // A size shows a price of its own, the other kinds an addition: 50 at two decimals is NT$50.00
    // with the label setting off, or +50.00.
    if (kind != OptionKind::size)
        face.price = "+" + price;
    else {
        const Settings& settings = session.settings;
        const QString label =
            settings[setting::touchCurrencyLabelOn] ? settings[setting::touchCurrencyLabel].trimmed() : "NT";
        face.price = label + "$" + price;
    }
    return face;
}

OptionChooser::OptionChooser(Session& session, const Keys& goods, bool ofCategory, Choices& chosen,
                             OrderingWindows& windows)
    : session_(session), goods_(goods), ofCategory_(ofCategory), chosen_(chosen), windows_(windows) {}

std::vector<Tile> OptionChooser::sizes() const {
    const WorkTable rows = readingServer(session_, [&] {
        return session_.store.fetch(from(qkmmgs::table)
                                        .where(qkmmgs::kpkno == goods_.category &&
                                               qkmmgs::tsmno == goods_.menu.trimmed() &&
                                               qkmmgs::gpkno == goods_.goodsRow)
                                        .orderBy({qkmmgs::line_no}));
    });
    std::vector<Tile> tiles;
    for (const Row& row : rows)
        tiles.push_back({.caption = row[qkmmgs::sizename],
                         .menu = goods_.menu,
                         .category = goods_.category,
                         .goodsRow = goods_.goodsRow,
                         .item = row[qkmmgs::pkno],
                         .price = row[qkmmgs::listprice],
                         .chosen = isChosen(chosen_.size, sizeKey(row[qkmmgs::pkno]))});
    return tiles;
}

void OptionChooser::touch(OptionKind kind, std::vector<Tile>& page, int touched) {
    // touched is a position in the page, not an item number; at throws for one out of range.
    Tile& tile = page.at(touched);
    switch (kind) {
    case OptionKind::size:
        return touchSize(page, tile);
    case OptionKind::flavour:
        return touchFlavour(page, tile);
    case OptionKind::setItem:
        return touchSetItem(page, tile);
    }
}

// At most one size is chosen; its name and price are the window's.
void OptionChooser::touchSize(std::vector<Tile>& page, Tile& touched) {
    // Read before the choice changes, so that a failed read leaves it alone; name and price then
    // come from these rows, whatever the page holds.
    const std::vector<Tile> sizes = this->sizes();
    // A touch on the ticked size takes it off, which leaves the name empty and the price 0. This
    // has to come before the loop, which overwrites touched.chosen.
    chosen_.size = touched.chosen ? QString() : sizeKey(touched.item);
    for (Tile& tile : page)
        tile.chosen = isChosen(chosen_.size, sizeKey(tile.item));
    QStringList names;
    chosen_.sizePrice = 0;
    for (const Tile& size : sizes)
        if (isChosen(chosen_.size, sizeKey(size.item))) {
            names << size.caption.trimmed();
            chosen_.sizePrice = size.price;
        }
    chosen_.sizeName = names.join(u',');
}

void OptionChooser::touchFlavour(std::vector<Tile>& page, Tile& touched) {
    const QString key = optionKey(touched.group, touched.item);
    Store& store = session_.store;
    const auto [limits, listed] = readingServer(session_, [&] {
        const Row limits = store.firstOrBlank(
            from(qktstm::table).where(qktstm::gtstno == touched.group.trimmed() && qktstm::pkno == touched.item));
        // Every flavour of the goods: its own groups, or its category's, in their order.
        const WorkTable groups =
            ofCategory_
                ? store.fetch(from(qkmmkt::table)
                                  .where(qkmmkt::tsmno == goods_.menu.trimmed() && qkmmkt::kpkno == goods_.category))
                : store.fetch(from(qkmmgt::table)
                                  .where(qkmmgt::tsmno == goods_.menu.trimmed() && qkmmgt::kpkno == goods_.category &&
                                         qkmmgt::gpkno == goods_.goodsRow));
        std::vector<Listed> listed;
        for (const Row& group : groups) {
            // Read by name, since the row is of qkmmkt or qkmmgt.
            const QString code = group.value(qkmmgt::gtstno.name).toText();
            for (const Row& item :
                 store.fetch(from(qktstm::table).where(qktstm::gtstno == code.trimmed()).orderBy({qktstm::line_no})))
                listed.push_back({optionKey(code, item[qktstm::pkno]), item[qktstm::tstname], item[qktstm::addprice]});
        }
        return std::pair{limits, listed};
    });

    QString memo = chosen_.flavours;
    const QStringList others = othersOfGroup(memo, touched.group, key, flavourEntry);
    // With oneflag set, the others of the group give way and maxflag is not looked at. Otherwise
    // the limit is tested only when adding, so an option can be taken off even if the group is
    // over it.
    if (limits[qktstm::oneflag] > 0)
        for (const QString& other : others)
            memo = withoutKey(memo, other, flavourEntry);
    else if (!touched.chosen)
        refuseBeyond(limits[qktstm::maxflag], int(others.size()));
    // The tile says what the touch means, the memo what is stored; testing both prevents a second
    // entry for a key.
    if (touched.chosen)
        memo = withoutKey(memo, key, flavourEntry);
    else if (!isChosen(memo, key))
        memo += u',' + key;
    chosen_.flavours = memo;
    tick(page, memo, false);
    std::tie(chosen_.flavourNames, chosen_.flavourPrice) =
        namesAndPrice(listed, memo, false, session_.decimals().amount);
}

void OptionChooser::touchSetItem(std::vector<Tile>& page, Tile& touched) {
    const QString key = optionKey(touched.group, touched.item);
    Store& store = session_.store;
    const auto [limits, meal, listed] = readingServer(session_, [&] {
        const Row limits = store.firstOrBlank(
            from(qktstgi::table).where(qktstgi::gtstno == touched.group.trimmed() && qktstgi::pkno == touched.item));
        const Row meal = store.firstOrBlank(from(qktstg::table).where(qktstg::gtstno == touched.group.trimmed()));
        const WorkTable groups =
            store.fetch(from(qkmmgp::table)
                            .where(qkmmgp::tsmno == goods_.menu.trimmed() && qkmmgp::kpkno == goods_.category &&
                                   qkmmgp::gpkno == goods_.goodsRow));
        std::vector<Listed> listed;
        for (const Row& group : groups)
            for (const Row& item : store.fetch(from(qktstgi::table)
                                                   .where(qktstgi::gtstno == group[qkmmgp::gtstno].trimmed())
                                                   .orderBy({qktstgi::line_no})))
                listed.push_back({optionKey(group[qkmmgp::gtstno], item[qktstgi::pkno]), item[qktstgi::pkgoodname],
                                  item[qktstgi::addprice]});
        return std::tuple{limits, meal, listed};
    });

    QString memo = chosen_.setItems;
    const QStringList others = othersOfGroup(memo, touched.group, key, setEntry);
    if (limits[qktstgi::oneflag] > 0)
        for (const QString& other : others)
            memo = withoutKey(memo, other, setEntry);
    else if (!touched.chosen)
        refuseBeyond(limits[qktstgi::maxflag], int(others.size()));
    if (touched.chosen)
        memo = withoutKey(memo, key, setEntry);
    else {
        // Asked after the limit, so a refused touch opens no window; unless qtyflag is 1, the
        // quantity is 1.
        const int quantity = limits[qktstgi::qtyflag] == 1 ? windows_.quantity(touched, touched.quantity) : 1;
        // indexOf gives the key's start, past the comma, so the quantity lies 30 further on: for
        // the first entry the key is at 1 and the quantity at 31 to 35.
        if (const qsizetype at = isChosen(memo, key) ? memo.indexOf(key) : -1; at >= 0)
            memo.replace(at + 30, 5, quantityText(quantity));
        else
            memo += u',' + key + quantityText(quantity);
    }
    chosen_.setItems = memo;
    tick(page, memo, true);
    const bool timesQuantity = meal[qktstg::addmark] != 0;
    std::tie(chosen_.setItemNames, chosen_.setPrice) =
        namesAndPrice(listed, memo, timesQuantity, session_.decimals().amount);
    // A positive taddpri takes the place of the sum just worked out, so it has to be set last; the
    // names keep the amounts of their options.
    if (const Decimal fixed = meal[qktstg::taddpri]; fixed.sign() > 0)
        chosen_.setPrice = fixed;
}

} // namespace qnvex::salesdocs::touch

/*
 * Reads a layout in three stages. The file is first merged over the layouts that it is based on,
 * down to the house style; then a reader walks the merged entries and hands each to the function
 * that its key has in a table, which fills one part of the layout. At the end the cost marks
 * spread through the finished layout, which needs all its cells in place.
 */
#include "platform/report/layout/layout.h"

#include "platform/report/layout/entry.h"

#include <set>

namespace qnvex::report {
namespace {

/// What every layout is based on.
constexpr auto houseStyle = R"(
company: "{_xtitle}"
contact: "{_xaddress}{'　TEL: ' + _xtel | when _xtel}{'　FAX: ' + _xfax | when _xfax}"
stamp: "列印日期: {today}　第 {pageno} / {pagecount} 頁"
total: 合計
)";

// The base is merged in full before the file's own entries are laid over it, so the nearest file
// wins. `variants` is passed by value and holds the names on the way down to this one. A file
// without `based_on` ends the chain and stands on the house style.
Entry mergedWithBases(const QString& name, const QString& text, const LayoutSource& bases, QStringList variants) {
    const Entry own = Entry::read(name + ".yaml", text);
    if (own.form != Entry::Form::map)
        throw LayoutError(own.origin + ": 這不是報表格式檔");
    const auto base = std::ranges::find(own.children, "based_on", &Entry::key);
    Entry merged = base == own.children.end() ? Entry::read("", houseStyle) : blaming(base->origin, [&] {
        // If a is based on b and b on a, the second call holds a and b, finds a among them and
        // throws; without this the recursion would not end. The fault is blamed on the line of
        // `based_on`.
        if ((variants << name).contains(base->text))
            throw Error("based_on 繞回了自己");
        return mergedWithBases(base->text, bases(base->text), bases, variants);
    });
    merged.overlay(own);
    return merged;
}

// The result refers into `entry` and lives no longer than it. A map has its own message because
// YAML takes an unquoted text that begins with { for one.
const QString& textOf(const Entry& entry) {
    if (entry.form == Entry::Form::map)
        throw Error("以 { 開頭或含「: 」的文字前後須加引號");
    if (entry.form != Entry::Form::text)
        throw Error(QString("「%1」須有一個值").arg(entry.key));
    return entry.text;
}

// textOf() comes first because it throws for an entry that is no text; after it `entry.text` can
// be compared directly.
bool flagOf(const Entry& entry) {
    if (textOf(entry) != "true" && entry.text != "false")
        throw Error(QString("「%1」須為 true 或 false").arg(entry.key));
    return entry.text == "true";
}

// `least` holds for both sides: paper and labels need 5, while the gap between labels may be 0.
QSizeF sizeOf(const QString& text, double least) {
    const auto sides = readNumbers(text, 2, 2);
    if (std::min(sides[0], sides[1]) < least)
        throw Error(QString("「%1」太小").arg(text));
    return {sides[0], sides[1]};
}

// Takes a named size with an optional direction, or else two measures. "a4 landscape" turns 210 x
// 297 into 297 x 210, while "half" is already wider than high and stays as it is. Only a bare name
// other than "half" leaves the paper free to be turned; a direction or measures fix it.
void readPaper(Layout& layout, const QString& text) {
    static const std::map<QString, QSizeF> named{
        {"a3", {297, 420}}, {"a4", {210, 297}},         {"a5", {148, 210}},      {"b4", {257, 364}},
        {"b5", {182, 257}}, {"letter", {215.9, 279.4}}, {"half", {215.9, 139.7}}};
    const QString name = text.section(u' ', 0, 0).toLower();
    const QString way = text.section(u' ', 1);
    const bool isNamed = named.contains(name) && (way.isEmpty() || way == "portrait" || way == "landscape");
    // A known name with any other word after it counts as unnamed, so the whole text goes to
    // sizeOf() as measures.
    layout.paper = isNamed ? named.at(name) : sizeOf(text, 5);
    layout.mayTurnPaper = way.isEmpty() && isNamed && name != "half";
    if (way == "landscape" && layout.paper.width() < layout.paper.height())
        layout.paper.transpose();
}

/// One number for all sides, two for top and bottom then left and right, or top, right, bottom and left.
QMarginsF marginsOf(const QString& text) {
    const auto sides = readNumbers(text, 1, 4);
    const auto side = [&](size_t index) { return sides[index % sides.size()]; };
    // QMarginsF takes left, top, right, bottom. The index wraps round: of "10 5" the top and
    // bottom get 10 and the sides 5. With three numbers index 3 would wrap to the top's, so the
    // left takes the right's instead.
    return {side(sides.size() == 3 ? 1 : 3), side(0), side(1), side(2)};
}

/// Carries out the options `before` and `after`.
void reorder(Cells& cells) {
    // The loop runs over a copy, since the cells are moved about in the original meanwhile. Moves
    // are made in the written order, so of two cells that go after the same neighbour the later
    // one ends up next to it.
    for (const Cell& cell : Cells(cells)) {
        const QString neighbour = cell.before + cell.after;
        if (neighbour.isEmpty())
            continue;
        // The cell is taken out before its neighbour is sought, because erasing would spoil the
        // iterator. A cell that names itself is therefore not found, and throws. Origin and key
        // together tell it from others with the same key.
        std::erase_if(cells, [&](const Cell& other) { return other.origin == cell.origin && other.key == cell.key; });
        const auto place = std::ranges::find(cells, neighbour, &Cell::key);
        if (place == cells.end())
            throw LayoutError(QString("%1: 沒有「%2」這一欄").arg(cell.origin, neighbour));
        cells.insert(cell.after.isEmpty() ? place : place + 1, cell);
    }
}

// Fills one layout and gives it away, so a reader serves for a single read(). The functions in its
// tables hold references to the cells that they fill, and must not outlive them.
class Reader {
public:
    Layout read(Entry root) {
        // Fields come first, since everything else inherits their masks.
        std::ranges::stable_partition(root.children, [](const Entry& entry) { return entry.key == "fields"; });
        readMap(root, layoutKeys());
        return std::move(layout_);
    }

private:
    using Key = std::function<void(const Entry&)>;
    using Keys = std::map<QString, Key>;
    using CellReader = Cell (*)(const QString&, const Cells&);

    // A key that is not in this table is refused by readMap(). `based_on` is listed with nothing
    // to do, since the merging has used it already but leaves it among the entries.
    Keys layoutKeys() {
        Layout& l = layout_;
        return {
            {"based_on", [](const Entry&) {}},
            {"paper", [&](const Entry& entry) { readPaper(l, textOf(entry)); }},
            {"margins", [&](const Entry& entry) { l.margins = marginsOf(textOf(entry)); }},
            {"size", [&](const Entry& entry) { l.points = std::max(readNumbers(textOf(entry), 1, 1)[0], 4.0); }},
            {"row_height", [&](const Entry& entry) { l.rowHeight = readNumbers(textOf(entry), 1, 1)[0]; }},
            {"preprinted", [&](const Entry& entry) { l.preprinted = flagOf(entry); }},
            {"labels", [&](const Entry& entry) { l.label = sizeOf(textOf(entry), 5); }},
            {"label_gap", [&](const Entry& entry) { l.labelGap = sizeOf(textOf(entry), 0); }},
            {"fields", captioned(l.fields)},
            {"made_of", captioned(l.madeOf)},
            {"where", expressions(l.where)},
            {"sort", expressions(l.sort)},
            {"per", expressions(l.per)},
            {"company", texts(l.company)},
            {"contact", texts(l.contact)},
            {"title", texts(l.title)},
            {"subtitle", texts(l.subtitle)},
            {"stamp", texts(l.stamp)},
            {"header", captioned(l.header)},
            {"page_footer", texts(l.pageFooter)},
            {"columns", captioned(l.columns)},
            {"details", expressions(l.details)},
            {"lines", expressions(l.lines)},
            {"total", texts(l.total)},
            {"groups", [this](const Entry& entry) { readGroups(entry); }},
            {"totals", captioned(l.totals)},
            {"footer", captioned(l.footer)},
            {"signatures", texts(l.signatures)},
            {"items", [this](const Entry& entry) { readItems(entry); }},
            {"chart", [this](const Entry& entry) { readChart(entry); }},
        };
    }

    // Each entry is read inside blaming(), so the functions below may throw a plain Error without
    // a place: it gains the line of its key, and a LayoutError from deeper down keeps its more
    // exact one.
    static void forEachKey(const Entry& map, const Key& read) {
        if (map.form != Entry::Form::map)
            throw LayoutError(map.origin + ": 此處每行須寫成「名稱: 內容」");
        for (const Entry& entry : map.children)
            blaming(entry.origin, [&] { read(entry); });
    }

    static void readMap(const Entry& map, const Keys& keys) {
        forEachKey(map, [&](const Entry& entry) {
            if (!keys.contains(entry.key))
                throw Error(QString("沒有「%1」這個設定").arg(entry.key));
            keys.at(entry.key)(entry);
        });
    }

    // Lets a list of one be written without the list: a text or a map stands for itself, and a key
    // without a value gives no entries. The span points into `entry`.
    static std::span<const Entry> oneOrMany(const Entry& entry) {
        if (entry.form == Entry::Form::list || entry.form == Entry::Form::nothing)
            return entry.children;
        return {&entry, 1};
    }

    // The masks come from the fields read so far, so `fields` must be read before the rest. Origin
    // and key are set here because reorder() finds cells by them.
    Cell cellOf(const Entry& entry, CellReader read) const {
        Cell cell = blaming(entry.origin, [&] { return read(textOf(entry), layout_.fields); });
        cell.origin = entry.origin;
        cell.key = entry.key;
        return cell;
    }

    // The cells are cleared first, so what is written replaces a default: a group's `footer` that
    // arrives here without a value leaves no subtotal text at all.
    Key listed(Cells& cells, CellReader read) const {
        return [this, &cells, read](const Entry& list) {
            cells.clear();
            for (const Entry& entry : oneOrMany(list))
                cells.push_back(cellOf(entry, read));
        };
    }
    Key expressions(Cells& cells) const { return listed(cells, readCell); }
    Key texts(Cells& cells) const { return listed(cells, readTextCell); }

    // The key is both the cell's name and its caption, which may hold {expressions}; a key that
    // begins with _ gets no caption. Each cell is added as soon as it is read, so a field can take
    // the mask of one written above it. Reordering waits for the last cell, since `before` and
    // `after` may name one further down.
    Key captioned(Cells& cells) const {
        return [this, &cells](const Entry& map) {
            forEachKey(map, [&](const Entry& entry) {
                Cell cell = cellOf(entry, readCell);
                if (!entry.key.startsWith(u'_'))
                    cell.caption = readTextCell(entry.key, {}).value;
                cells.push_back(std::move(cell));
            });
            reorder(cells);
        };
    }

    void readGroups(const Entry& list) {
        for (const Entry& entry : oneOrMany(list)) {
            // The subtotal text is set before the map is read, so that a `footer` key can replace
            // it.
            GroupLayout group{.footer = {{.origin = entry.origin, .value = Expression::of("小計")}}};
            readMap(entry, {{"by", expressions(group.by)},
                            {"when", expressions(group.when)},
                            {"header", texts(group.header)},
                            {"footer", texts(group.footer)},
                            {"new_page", [&](const Entry& flag) { group.newPage = flagOf(flag); }}});
            if (group.by.empty())
                throw LayoutError(entry.origin + ": 群組少了 by");
            layout_.groups.push_back(std::move(group));
        }
    }

    // The key itself holds left, top, width and, if given, height. "10 20 50" is padded to a
    // height of 0, which means by need.
    void readItems(const Entry& map) {
        forEachKey(map, [this](const Entry& entry) {
            std::vector<double> box = readNumbers(entry.key, 3, 4);
            box.resize(4);
            layout_.items.push_back(cellOf(entry, readTextCell));
            layout_.items.back().box = {box[0], box[1], box[2], box[3]};
        });
    }

    void readChart(const Entry& map) {
        ChartLayout& chart = layout_.chart;
        readMap(map, {{"type", expressions(chart.type)},
                      {"label", expressions(chart.label)},
                      {"values", captioned(chart.values)}});
        // Checked after the whole map, as the three keys may come in any order.
        if (chart.type.empty() || chart.label.empty() || chart.values.empty())
            throw Error("圖表須有 type、label 和 values");
    }

    Layout layout_;
};

// Searches the whole tree of the expression. A look-up counts by its own name as well as by its
// arguments. The comparison is exact, which is why callers lower the keys that they put in
// `names`.
bool readsAny(const Expression& expression, const std::set<QString>& names) {
    if ((expression.form == Expression::Form::name || expression.form == Expression::Form::lookUp) &&
        names.contains(expression.name))
        return true;
    return std::ranges::any_of(expression.arguments, [&](const Expression& part) { return readsAny(part, names); });
}

/// A figure worked out from a cost gives the cost away by one division, as stock worth does, quantity times cost: it
/// is withheld with the cost. What a cell is made of is what it reads, a field that shows cost or a value of the row
/// that a cell of the layout shows as a cost by itself, and so on through the fields that read those, and through
/// the figures that the report's code works out of such a value (`made_of`), as a slip's amounts are made of its
/// price, which a stock receipt shows as its cost.
void withholdWhatCostMakes(Layout& layout) {
    // Pointers into the layout, so that the marks set below land in it; its groups must not grow
    // while these are in use.
    std::vector<Cells*> printed{&layout.fields,     &layout.subtitle, &layout.header,      &layout.pageFooter,
                                &layout.columns,    &layout.total,    &layout.totals,      &layout.footer,
                                &layout.signatures, &layout.items,    &layout.chart.values};
    for (GroupLayout& group : layout.groups)
        printed.insert(printed.end(), {&group.header, &group.footer});
    // Only a cell whose value is a bare name taints that name. Were a cost written as `qty *
    // price` to taint all it reads, the quantity would be withheld too.
    std::set<QString> ofCost;
    for (const Cells* cells : printed)
        for (const Cell& cell : *cells)
            if (cell.mask.showsCost && cell.value.form == Expression::Form::name)
                ofCost.insert(cell.value.name);
    for (const Cell& field : layout.fields)
        if (field.mask.showsCost)
            ofCost.insert(field.key.toLower());
    // Repeats until a round adds no name, since a field may read one that is marked only later in
    // the same round. If `price` is a cost and `made_of` makes `amount` of it, the first round
    // adds `amount` and marks the cells that read it; a field `worth` marked so adds its own name
    // for the next round. Names are only added, so it ends.
    for (bool grown = true; std::exchange(grown, false);) {
        for (const Cell& made : layout.madeOf)
            if (readsAny(made.value, ofCost))
                grown |= ofCost.insert(made.key.toLower()).second;
        for (Cells* cells : printed)
            for (Cell& cell : *cells)
                if (!cell.mask.showsCost &&
                    (readsAny(cell.value, ofCost) || (cell.total && readsAny(*cell.total, ofCost)))) {
                    cell.mask.showsCost = true;
                    // Of the printed cells only a field's key joins the set; others are marked
                    // without passing the mark on.
                    if (cells == &layout.fields)
                        grown |= ofCost.insert(cell.key.toLower()).second;
                }
    }
}

} // namespace

// The cost marks come last because a cell in a footer can make a column a cost.
Layout readLayout(const QString& name, const QString& text, const LayoutSource& bases) {
    Layout layout = Reader().read(mergedWithBases(name, text, bases, {}));
    withholdWhatCostMakes(layout);
    return layout;
}

} // namespace qnvex::report

/*
 * Joins a layout to its rows, works out what each cell shows at a place, and draws or measures it.
 * The constructor binds the layout's expressions to the rows, filters and sorts these if the
 * layout asks, binds again to the result and checks the names. From then on formula() binds an
 * expression once and keeps it, value() runs it at a place, masked() or figure() rounds the
 * result, and draw() takes what is to be shown. Rows, scope and kept formulas belong together, so
 * bindTo() replaces them together.
 */
#include "platform/report/run.h"

#include "platform/report/barcode.h"

namespace qnvex::report {

Run::Run(const Layout& layout, Rows rows, const Job& job) : layout(layout), job(job), rows_(std::move(rows)) {
    bindTo(rows_);
    if (!layout.where.empty() || !layout.sort.empty()) {
        chosen_ = chosenRows();
        // From here rows_ refers to chosen_, so a run that filters or sorts must stay where it was
        // built. Its rows are now held whole, even if they came from a stream.
        bindTo(chosen_);
    }
    checkAll();
}

void Run::bindTo(Rows rows) {
    // The formulas were bound through the scope replaced below, and recent_ points into formulas_.
    // Both are emptied, or formula() would read the former rows or follow a dangling pointer.
    formulas_.clear();
    recent_.fill({});
    rows_ = rows;
    scope_.emplace(job.environment, rows);
    for (const Cell& field : layout.fields) {
        const auto& decimals = field.mask.decimals;
        // Whatever names a field with decimals reckons with the rounded number, not with digits
        // that are not shown.
        scope_->define(field.key, decimals ? Expression::call("round", {field.value, *decimals}) : field.value);
    }
}

WorkTable Run::chosenRows() {
    std::vector<std::pair<std::vector<Value>, int>> keyed;
    for (Place place = all(); place.row < place.end; ++place.row) {
        if (holds(layout.where, place))
            keyed.emplace_back(values(layout.sort, place), place.row);
    }
    // The first key that differs decides, and `descending` turns its answer round. With (A, 2) and
    // (A, 5) and the second key descending, 2 < 5 is turned to false, so (A, 5) comes first. Equal
    // keys give false both ways, as a strict order must, and such rows keep the order they came
    // in.
    std::ranges::stable_sort(keyed, [&](const auto& a, const auto& b) {
        const auto [left, right] = std::ranges::mismatch(a.first, b.first);
        return left != a.first.end() && (*left < *right) != layout.sort[left - a.first.begin()].descending;
    });
    std::vector<Row> chosen;
    for (const auto& [keys, index] : keyed)
        chosen.push_back(rows_[index]);
    return {rows_.shape(), std::move(chosen)};
}

void Run::check(const Cell& cell) {
    formula(cell, cell.caption);
    formula(cell, cell.value);
    for (const auto* option : {&cell.mask.decimals, &cell.when, &cell.total, &cell.once}) {
        if (*option)
            formula(cell, **option);
    }
}

void Run::checkAll() {
    const Layout& l = layout;
    const auto checkCells = [this](const std::vector<const Cells*>& lists) {
        for (const Cells* cells : lists) {
            for (const Cell& cell : *cells)
                check(cell);
        }
    };
    // What is framed on every page, where the page's number and the count are known. A field is checked again where it
    // is used.
    checkCells(
        {&l.fields, &l.company, &l.contact, &l.title, &l.subtitle, &l.stamp, &l.header, &l.pageFooter, &l.items});

    // An expression is bound once and then kept, so what the scope knows at that moment lasts. The
    // cells above had to be bound before this line, and those below while the page is unknown.
    scope_->knowPage(false);
    std::vector<const Cells*> flowing{&l.where,      &l.sort,       &l.per,         &l.details,
                                      &l.lines,      &l.total,      &l.totals,      &l.footer,
                                      &l.signatures, &l.chart.type, &l.chart.label, &l.chart.values};
    for (const GroupLayout& group : l.groups) {
        if (holds(group.when, all()))
            flowing.insert(flowing.end(), {&group.by, &group.header, &group.footer});
    }
    checkCells(flowing);
    // Columns are picked once, at the place of all rows. One that shows prices or costs hidden by
    // the job is passed over too, and its names stay unchecked.
    for (const Cell* column : applying(l.columns, all()))
        check(*column);
    scope_->knowPage(true);
}

const Formula& Run::formula(const Cell& cell, const Expression& expression) {
    // The slot comes from the expression's address, so the layout must not move or change during
    // the run. Expressions may share a slot: at an alignment of 8, addresses 4096 and 6144 give
    // 512 and 768, both slot 0. The later one takes it, and the other is found in the map again.
    auto& [known, found] = recent_[(reinterpret_cast<uintptr_t>(&expression) / alignof(Expression)) % recent_.size()];
    if (known == &expression)
        return *found;
    Formula& bound = formulas_[&expression];
    if (!bound)
        bound = blaming(cell.origin, [&] { return scope_->bind(expression); });
    known = &expression;
    // The map's elements stay in place as it grows, so this pointer holds until bindTo() clears
    // them.
    found = &bound;
    return bound;
}

Value Run::value(const Cell& cell, const Expression& expression, const Place& place) {
    return blaming(cell.origin, [&] { return formula(cell, expression)(place); });
}

std::vector<Value> Run::values(const Cells& cells, const Place& place) {
    std::vector<Value> found;
    // A cell whose `when` fails gives a blank instead of being skipped, so results line up with
    // the cells; the sort finds its `descending` by that position.
    for (const Cell& cell : cells)
        found.push_back(applies(cell, place) || !cell.when ? value(cell, cell.value, place) : Value());
    return found;
}

std::vector<Place> Run::split(const Place& place, const Cells& keys) {
    std::vector<Place> parts;
    // Only neighbours are joined: keys A A B A over rows 0 to 3 give the runs 0-2, 2-3 and 3-4,
    // ends excluded.
    for (Place from = place; (from.row = parts.empty() ? place.begin : parts.back().end) < place.end;)
        parts.push_back(runFrom(from, keys));
    return parts;
}

// Needs a row before the place's end. The result covers at least that row, which keeps split()
// moving on, and does not carry over the page number or count.
Place Run::runFrom(const Place& from, const Cells& keys) {
    Place each = from;
    const std::vector<Value> key = values(keys, each);
    while (++each.row < from.end && values(keys, each) == key) {
    }
    return {from.row, from.row, each.row};
}

bool Run::coversRows(const Cells& cells) const {
    return std::ranges::any_of(cells, [&](const Cell& cell) {
        return scope_->coversRows(cell.caption) || scope_->coversRows(cell.value) ||
               std::ranges::any_of(std::initializer_list{&cell.when, &cell.once},
                                   [&](const auto* option) { return *option && scope_->coversRows(**option); });
    });
}

bool Run::holds(const Cells& conditions, const Place& place) {
    // Every condition is worked out before any is tested, so an earlier one cannot shield a later
    // one from a row it fails on.
    return std::ranges::none_of(values(conditions, place), &Value::isBlank);
}

bool Run::applies(const Cell& cell, const Place& place) {
    return (job.showPrices || !cell.mask.isMoney) && (job.showCosts || !cell.mask.showsCost) &&
           (!cell.when || !value(cell, *cell.when, place).isBlank());
}

std::vector<const Cell*> Run::applying(const Cells& cells, const Place& place) {
    std::vector<const Cell*> found;
    for (const Cell& cell : cells) {
        if (applies(cell, place))
            found.push_back(&cell);
    }
    return found;
}

// In texts, "\r\n" is replaced before a lone '\r', or one line end would become two.
Shown Run::masked(const Cell& cell, const Value& held, const Place& place) {
    if (!held.is<Decimal>()) {
        QString text = plainText(held, job.environment.dateStyle);
        if (held.is<Date>() || held.is<DateTime>())
            return {text, held};
        // A carriage return alone ends a line, as it does in memos written by older programs. Most texts hold neither.
        if (std::ranges::any_of(text, [](QChar unit) { return unit == u'\r' || unit == u'\t'; }))
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\t', u' ');
        return {std::move(text)};
    }
    const auto& decimals = cell.mask.decimals;
    Shown shown{.decimals = decimals ? decimalsOf(value(cell, *decimals, place)) : 6};
    const Decimal number = held.toDecimal().rounded(shown.decimals);
    // Tested after rounding, so 0.004 at two decimals counts as zero and shows nothing.
    if (cell.hidesZero && number.isZero())
        return {};
    shown.value = number;
    shown.text = decimals ? number.toGrouped(shown.decimals) + cell.mask.suffix : number.toString();
    // Counted from the text: "12.5" leaves "5" after the point, so 1, and "12" leaves nothing, so
    // 0.
    if (!decimals)
        shown.decimals = int(shown.text.section(u'.', 1).size());
    return shown;
}

Shown Run::figure(const Cell& cell, const Place& place) {
    const Value held = value(cell, cell.value, place);
    if (!held.is<Decimal>())
        return masked(cell, held, place);
    const auto& decimals = cell.mask.decimals;
    // Must round as masked() does, or a total would depend on whether its lines were drawn.
    const Decimal number = held.toDecimal().rounded(decimals ? decimalsOf(value(cell, *decimals, place)) : 6);
    return cell.hidesZero && number.isZero() ? Shown() : Shown{.value = number};
}

bool Run::showsOneLine(const Cell& cell) const {
    const Expression& shown = cell.value;
    if (cell.kind != Cell::Kind::text || cell.points > 0 || cell.mask.suffix.contains(u'\n') ||
        shown.form != Expression::Form::name)
        return false;
    // A computed field of that name hides the column.
    if (std::ranges::any_of(layout.fields, [&](const Cell& field) { return field.key.toLower() == shown.name; }))
        return false;
    // The limit is compared in UTF-8 bytes, not characters: ten common Chinese characters count as
    // 30. A longer name is taken as no column.
    const int index = size_t(shown.name.toUtf8().size()) <= Name::maxLength ? rows_.shape()->find(shown.name) : -1;
    if (index < 0)
        return false;
    const Kind kind = rows_.shape()->columns()[size_t(index)].kind;
    return kind == Kind::number || kind == Kind::integer || kind == Kind::date || kind == Kind::dateTime;
}

QString Run::caption(const Cell& cell, const Place& place) {
    return plainText(value(cell, cell.caption, place), job.environment.dateStyle);
}

QString Run::text(const Cells& cells, const Place& place) {
    QStringList lines;
    for (const Cell* cell : applying(cells, place))
        lines << show(*cell, place).text;
    // An empty text equals a null one here, so a cell that hides its zero leaves no blank line.
    lines.removeAll(QString());
    return lines.join(u'\n');
}

double Run::drawText(Page* page, const Shown& shown, const QRectF& box, const Style& style) {
    return page ? report::drawText(*page, shown, box, style) : heights_.of(shown, box, style.points);
}

double Run::draw(Page* page, const Cell& cell, const Shown& shown, const QRectF& box, Style style) {
    style.points = cell.points > 0 ? cell.points : style.points;
    style.alignment = cell.alignment ? cell.alignment : style.alignment;
    // A cell can add bold but not take it away, while its size and alignment replace those of the
    // style.
    style.bold |= cell.bold;
    const QRectF figure(box.topLeft(), QSizeF(box.width(), box.height() > 0 ? box.height() : 12));
    switch (cell.kind) {
    case Cell::Kind::text:
        return drawText(page, shown, box, style);
    case Cell::Kind::vertical: {
        QStringList characters;
        // Split by code point, so a character stored as a surrogate pair stays whole on its line.
        for (const char32_t character : shown.text.toUcs4())
            characters << QString::fromUcs4(&character, 1);
        style.alignment = Qt::AlignHCenter;
        return drawText(page, {characters.join(u'\n')}, box, style);
    }
    case Cell::Kind::line:
        if (page)
            page->shapes.push_back({.points = QList{box.topLeft(), box.bottomRight()}});
        return box.height();
    case Cell::Kind::box:
        if (page)
            page->shapes.push_back({.points = box, .closed = true});
        return box.height();
    case Cell::Kind::barcode:
    case Cell::Kind::picture:
        break;
    }
    if (shown.text.isEmpty())
        return 0;
    if (page && cell.kind == Cell::Kind::barcode)
        drawBarcode(*page, cell.symbology, shown.text, figure, style.band);
    else if (page)
        drawPicture(*page, shown.text, figure);
    // The same height drawn or measured, even where the picture is missing, so that measured and
    // drawn pages break alike.
    return figure.height();
}

/// A picture that is missing leaves its place empty: photographs of goods come and go.
void Run::drawPicture(Page& page, const QString& path, const QRectF& box) {
    // A picture that fails to load is kept as a null image, so its file is tried once in a run.
    if (!pictures_.contains(path))
        pictures_[path] = QImage(job.pictureFolder.filePath(QString(path).replace(u'\\', u'/')));
    const QImage& image = pictures_[path];
    if (image.isNull())
        return;
    // Small pictures are enlarged too. One of 400 by 200 in a box of 30 by 30 becomes 30 by 15,
    // with 7.5 left free above and below.
    QRectF fitted({}, QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio));
    fitted.moveCenter(box.center());
    page.pictures.push_back({fitted, image});
}

} // namespace qnvex::report

/*
 * Shows one lite area's tables as tiles and turns a touch into ordering, clearing or moving, or,
 * in layout mode, into choosing the table whose colour is edited. The stored side is left to a
 * LiteTables object, which showArea() makes anew for the area; the After it returns goes through
 * follow() to the room and, for an order, on to open(). map_ carries the command and the half-made
 * choice from one touch to the next. The room's timer runs reload(), so it is stopped while a
 * choice is pending, an order is open or the layout is edited, and leaving those states starts it
 * again.
 */
#include "salesdocs/touch_tables/lite_table_map.h"

#include "framework/controls/button.h"
#include "salesdocs/front_desk/till_sale.h"
#include "salesdocs/touch_tables/table_map.h"
#include "schema/tables/qktable.h"

namespace qnvex::salesdocs::touch_tables {

namespace {

constexpr auto modeColumn = textColumn("mode", 30);
// Held by the form itself rather than bound to a record: reload() and tap() fill the count,
// minutes and colour, and makeArea() and saveLayout() read them back.
constexpr auto newArea = textColumn("newarea", 10);
constexpr auto tableCount = numberColumn("tables", 2, 0);
constexpr auto minutes = numberColumn("usetime", 5, 0);
constexpr auto colour = numberColumn("tabcolor", 9, 0);

constexpr int columns = 5;
constexpr int tileWidth = 110, tileHeight = 80, spacing = 12;

/// Table n stands in rows of five, in the order of their numbers.
TilePlace placeOf(int table) {
    // Counting from 0 gives column and row by remainder and quotient. Table 7 becomes 6, so column
    // 1 and row 1: left edge 12 + 122 = 134, top 12 + 92 = 104.
    const int at = table - 1;
    return {.place = QRect(spacing + (at % columns) * (tileWidth + spacing),
                           spacing + (at / columns) * (tileHeight + spacing), tileWidth, tileHeight),
            .caption = QString::number(table)};
}

} // namespace

LiteTableMapForm::LiteTableMapForm(FormContext context, Clock clock)
    : Form(std::move(context), "簡易桌位圖"), clock_(std::move(clock)), room_(*this, *this, [this] { reload(); }) {
    for (const ColumnDef& entry : {ColumnDef(newArea), ColumnDef(tableCount), ColumnDef(minutes), ColumnDef(colour)})
        hold(entry);
    // Made before arrange(), because the layout's item takes its widget through areas_.
    areas_ = &addControl<AreaChooser>([this](const QString& chosen) { attempt([&] { showArea(chosen); }); });
    arrange(stack({beside({label("區域"), Item([this](Form&) { return Placed{areas_->widget()}; }), gap()}),
                   commandButtons(), layoutFields(), room_.item(),
                   toolbar({button("確定清桌",
                                   [this] {
                                       follow(tables_->clearPicked(map_));
                                       // Picking tables had stopped the timer, so it is started
                                       // here once the clearing is done.
                                       room_.timer.start();
                                   })
                                .named("doclear")
                                .hotKey('Y')
                                .shownIf([this] { return map_.command == int(Command::clear); })
                                .enabledIf([this] { return !map_.picked.isEmpty(); }),
                            button("放棄選取", [this] { forget(); }).named("forget").hotKey('X').enabledIf([this] {
                                return map_.moveSource != 0 || !map_.picked.isEmpty();
                            })},
                           {button("重新整理", [this] { reload(); }).named("reload").hotKey('F'),
                            closeButton([this] { cancel(); })})}));
    resize(840, 600);
}

Item LiteTableMapForm::commandButtons() {
    const auto commandButton = [this](const QString& caption, Command command, char key) {
        return button(caption, [this, command] { choose(command); })
            .named("cmd" + QString::number(int(command)))
            .hotKey(key);
    };
    return beside({toolbar({commandButton("點餐", Command::order, '1').needsForm("output4"),
                            commandButton("清桌", Command::clear, '2'), commandButton("換桌", Command::move, '4'),
                            button("版面", [this] { switchLayout(); }).named("layoutmode").hotKey('L')}),
                   computed(modeColumn, "作業", [this](Entry&) { return modeText(); }).width(30)});
}

Item LiteTableMapForm::layoutFields() {
    const auto inLayout = [this] { return layout_; };
    return rows(
        {{field(tableCount, "桌數").width(4).shownIf(inLayout), field(minutes, "用餐分鐘").width(6).shownIf(inLayout),
          field(colour, "底色").width(10).shownIf(inLayout).enabledIf([this] { return selected_ != 0; }),
          button("存版面", [this] { saveLayout(); })
              .named("savelayout")
              .hotKey('S')
              .shownIf(inLayout)
              .enabledIf([this] { return tables_ != nullptr; })},
         {field(newArea, "新區域").width(10).shownIf(inLayout),
          button("新增區域", [this] { makeArea(); }).named("newareabtn").hotKey('N').shownIf(inLayout)}});
}

QString LiteTableMapForm::modeText() const {
    static const QStringList names{"點餐", "清桌", "", "換桌"};
    if (layout_)
        return "版面(點選桌位改底色)";
    // The list is indexed by the command's number; value() gives an empty text for a number
    // outside it instead of failing.
    QString text = names.value(map_.command);
    if (map_.moveSource != 0)
        text += ":" + map_.moveSourceNumber + " 換至?";
    return text;
}

void LiteTableMapForm::opened() {
    if (const QString notice = cashier::noWarehouseNotice(session); !notice.isEmpty())
        prompter.inform(notice);
    fillAreas();
}

void LiteTableMapForm::fillAreas() {
    const QStringList areas = liteAreas(store);
    // The area already shown wins over the one given on opening. If the wanted one is not in the
    // list, the first area is shown; with no areas at all the wanted code stays, even when empty.
    const QString wanted = area_.isEmpty() ? arguments.key.trimmed() : area_;
    showArea(areas.contains(wanted) || areas.isEmpty() ? wanted : areas.first());
    areas_->fill(areas, area_);
    room_.showNote(areas.isEmpty() ? "尚未建立簡易桌位區域,請按「版面」新增" : "");
}

void LiteTableMapForm::showArea(const QString& area) {
    area_ = area.trimmed();
    tables_ = area_.isEmpty() ? nullptr : std::make_unique<LiteTables>(session, area_, clock_);
    // Picks and a move's source are bare table numbers, which would point at the new area's tables
    // if they were kept. The command falls back to its default too.
    map_ = MapChoice{};
    selected_ = 0;
    room_.hideAll();
    reload();
    if (!layout_)
        room_.timer.start();
}

void LiteTableMapForm::reload() {
    // Tables drawn in this pass. Those left out, because the count shrank or the area's row is
    // gone, lose their tiles in keepOnly(); without an area the set stays empty.
    std::set<int> present;
    if (tables_) {
        // Overwrites whatever stands in the count and minutes fields, which is why the timer must
        // not run while they are being edited in layout mode.
        const int count = tables_->count();
        set(tableCount, count);
        set(minutes, store.firstOrBlank(from(qktable::table).where(qktable::areano == area_))[qktable::usetime]);
        for (int table = 1; table <= count; ++table)
            if (const auto look = tables_->look(table)) {
                present.insert(table);
                room_.tileFor(table).draw(placeOf(table), *look);
            }
    }
    room_.keepOnly(present);
    refresh();
}

void LiteTableMapForm::switchLayout() {
    // Runs before layout_ flips: on entering, forget() starts the timer and the stop below has the
    // last word; on leaving, it leaves the timer alone until the tables are redrawn.
    forget();
    if (TableTile* shown = tile(selected_))
        shown->mark(Mark::none);
    selected_ = 0;
    set(colour, 0);
    layout_ = !layout_;
    if (layout_)
        room_.timer.stop();
    else
        reload(), room_.timer.start();
}

void LiteTableMapForm::choose(Command command) {
    if (layout_)
        switchLayout();
    forget();
    map_.command = int(command);
}

void LiteTableMapForm::forget() {
    // The marks are taken off first, as unmark() is given the old choice, which the next line
    // replaces with one that keeps just the command.
    room_.unmark(map_);
    map_ = MapChoice{.command = map_.command};
    if (!layout_)
        room_.timer.start();
}

void LiteTableMapForm::tap(int table) {
    if (!tables_)
        return;
    if (layout_) {
        if (TableTile* shown = tile(selected_))
            shown->mark(Mark::none);
        // Moves the selection without storing anything: a colour typed for the previous table and
        // not saved is replaced by the stored colour of this one.
        selected_ = table;
        if (TableTile* shown = tile(table))
            shown->mark(Mark::layout);
        const Row row = store.firstOrBlank(from(qktable::table).where(qktable::areano == area_));
        set(colour, row.value(qktable::table.numbered("tabcolor", table).name));
        return refresh();
    }
    if (map_.command == int(Command::order) && !forms.has("output4"))
        return;
    // The ordering screen's right is asked before the table is taken or anyone is asked who serves at it.
    if (map_.command == int(Command::order) && !mayOpen("output4"))
        return attempt([] { throw notPermitted(); }), void();
    // Keeps a redraw from coming between the touch and its outcome. After a pick for clearing it
    // stays stopped until the clearing is confirmed, the choice is dropped or another area is
    // shown.
    room_.timer.stop();
    attempt([&] { follow(tables_->tap(map_, table, QString::number(table))); });
}

void LiteTableMapForm::follow(const After& after) {
    room_.follow(after, [&](const Opening& opening) { open(opening); });
}

void LiteTableMapForm::open(const Opening& opening) {
    // Whatever becomes of the ordering screen, the map shows the table as it was left and refreshes again.
    struct Back {
        LiteTableMapForm& map;
        ~Back() {
            map.reload();
            // An order's After asks for no restart, so refreshing resumes here, also when ask()
            // ends by throwing.
            map.room_.timer.start();
        }
    } back{*this};
    ask("output4", orderingArguments(opening));
}

void LiteTableMapForm::makeArea() {
    settle();
    const QString code = get(newArea).trimmed();
    makeLiteArea(store, code, int(get(tableCount).toInt()), get(minutes));
    set(newArea, "");
    // Reached when makeLiteArea() has not refused, so a rejected code leaves the shown area as it
    // was. fillAreas() then finds the new code in area_ and shows it.
    area_ = code;
    fillAreas();
}

void LiteTableMapForm::saveLayout() {
    settle();
    if (!tables_)
        return;
    // With no table selected, selected_ is 0 and no colour is stored. A refusal leaves by
    // exception before reload(), so the typed values stay in the fields.
    tables_->storeLayout(int(get(tableCount).toInt()), get(minutes), selected_, int(get(colour).toInt()));
    reload();
    // The tile is marked again after the redraw. If the selected table has no tile any more, the
    // selection is dropped, so that a later save does not write a colour to it.
    if (TableTile* shown = tile(selected_))
        shown->mark(Mark::layout);
    else
        selected_ = 0;
}

void registerLiteTableMap(FormRegistry& forms, const Clock& clock) {
    forms.add<LiteTableMapForm>("litetablemap", clock);
}

} // namespace qnvex::salesdocs::touch_tables

/*
 * Shows an area's tables as tiles and turns taps into work for a TableService. showArea makes the
 * service, so it has to run before any tap; reload reads the rows and redraws the tiles; tap and
 * carryOut hand map_, which holds the command and the tables chosen so far, to the service, and
 * follow passes its answer to the room. Layout mode is separate: there a tap selects a table,
 * nudge changes the fields and the tile, and only saveLayout writes. The room's timer is stopped
 * before a tap is handled and started again by forget, carryOut or the closing of the ordering
 * screen.
 */
#include "salesdocs/touch_tables/table_map.h"

#include "salesdocs/front_desk/on_server.h"
#include "salesdocs/front_desk/till_sale.h"
#include "salesdocs/touch_tables/lite_tables.h"
#include "salesdocs/touch_tables/second_screen.h"
#include "salesdocs/touch_tables/verification.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qktable.h"

#include <QKeyEvent>

namespace qnvex::salesdocs::touch_tables {

namespace {

constexpr auto parts = numberColumn("parts", 1, 0);
constexpr auto modeColumn = textColumn("mode", 30);

/// The columns of a table's place and look that layout mode edits.
const std::vector<ColumnDef>& layoutColumns() {
    // This one list fills the layout fields, feeds the preview in nudge and decides what
    // saveLayout writes. A column added here also needs its field in layoutFields.
    static const std::vector<ColumnDef> columns{qktable::tableno, qktable::tablename, qktable::tbleft, qktable::tbtop,
                                                qktable::tbwidth, qktable::tbheight,  qktable::tbtype, qktable::tbcolor,
                                                qktable::tbfont,  qktable::usetime};
    return columns;
}

/// Whether a table takes part in a split and is shown at the place that the split gave it.
bool inSplit(const Row& row) {
    // A row marked as split but without a width or height from the split falls back to its layout
    // place.
    return row[qktable::zrmark] == 1 && !row[qktable::actwidth].isZero() && !row[qktable::actheight].isZero();
}

// Sizes are rounded to whole points and then held to at least 40 by 30, so a row with no size
// still gives a tile that can be tapped. nudge keeps to the same least sizes.
QRect placeOf(const Row& row) {
    const bool split = inSplit(row);
    const auto whole = [](const Decimal& value) { return int(value.rounded(0).toInt()); };
    const int width = whole(split ? row[qktable::actwidth] : row[qktable::tbwidth]);
    const int height = whole(split ? row[qktable::actheight] : row[qktable::tbheight]);
    return {whole(split ? row[qktable::actleft] : row[qktable::tbleft]),
            whole(split ? row[qktable::acttop] : row[qktable::tbtop]), std::max(width, 40), std::max(height, 30)};
}

/// A table's tile as its row places and captions it.
TilePlace tilePlaceOf(const Row& row) {
    // Number and name are joined without a space, so 12 and 窗邊 give 12窗邊; a table with zrmark 1
    // shows its number alone.
    return {.place = placeOf(row),
            .caption = row[qktable::tableno].trimmed() +
                       (row[qktable::zrmark] == 1 ? QString() : row[qktable::tablename].trimmed()),
            .font = row[qktable::tbfont],
            .corners = row[qktable::tbtype]};
}

} // namespace

Arguments orderingArguments(const Opening& opening) {
    return {.key = opening.table,
            .options = {{"intime", opening.time},
                        {"areano", opening.area},
                        {"salesno", opening.salesperson},
                        {"schno", opening.shift},
                        {"pkno", opening.key},
                        {"lite", opening.lite}}};
}

// Divides the width into equal parts side by side; height and top stay as they are. A table that
// is already split is divided from its split place, not its layout place. Table 5 at left 20, 100
// wide, in 3 parts gives 5, 5-2 and 5-3, each 33.3333 wide, at 20, 53.3333 and 86.6666. The first
// part keeps the main table's number, and parts must not be 0.
std::vector<SplitTable> splitInto(const Row& main, int parts) {
    const bool split = inSplit(main);
    const Decimal top = split ? main[qktable::acttop] : main[qktable::tbtop];
    const Decimal left = split ? main[qktable::actleft] : main[qktable::tbleft];
    const Decimal width = split ? main[qktable::actwidth] : main[qktable::tbwidth];
    const Decimal height = split ? main[qktable::actheight] : main[qktable::tbheight];
    const Decimal each = (width / Decimal(parts)).rounded(4);
    const QString number = main[qktable::tableno].trimmed();
    std::vector<SplitTable> tables;
    for (int part = 0; part < parts; ++part)
        tables.push_back({part == 0 ? number : number + "-" + QString::number(part + 1), top,
                          left + each * Decimal(part), each, height, Decimal(0)});
    return tables;
}

TableMapForm::TableMapForm(FormContext context, Clock clock)
    : Form(std::move(context), "桌位圖"), clock_(clock), room_(*this, *this, [this] { reload(); }) {
    // The chooser stays empty and service_ unset until opened runs, so nothing in the constructor
    // may use them.
    areas_ = &addControl<AreaChooser>([this](const QString& chosen) { attempt([&] { showArea(chosen); }); });
    arrange(stack({beside({label("區域"), Item([this](Form&) { return Placed{areas_->widget()}; }), gap()}),
                   commandButtons(), layoutFields(), room_.item(), actionButtons()}));
    resize(900, 640);
}

TableMapForm::~TableMapForm() = default;

Item TableMapForm::commandButtons() {
    const auto commandButton = [this](const QString& caption, Command command, char key) {
        return button(caption, [this, command] { choose(command); })
            .named("cmd" + QString::number(int(command)))
            .hotKey(key);
    };
    return beside({toolbar({commandButton("點餐", Command::order, '1').needsForm("output4"),
                            commandButton("清桌", Command::clear, '2'), commandButton("保留", Command::reserve, '3'),
                            commandButton("換桌", Command::move, '4'), commandButton("拆桌", Command::split, '5'),
                            commandButton("併桌", Command::merge, '6'),
                            button("版面", [this] { switchLayout(); }).named("layoutmode").hotKey('L')}),
                   computed(modeColumn, "作業", [this](Entry&) { return modeText(); }).width(30)});
}

Item TableMapForm::actionButtons() {
    // The three confirming buttons share the key Y. That works because each is shown for one
    // command only and map_ holds a single command at a time.
    return toolbar(
        {button("確定清桌", [this] { carryOut(&TableService::clearPicked); })
             .named("doclear")
             .hotKey('Y')
             .shownIf([this] { return map_.command == int(Command::clear); })
             .enabledIf([this] { return !map_.picked.isEmpty(); }),
         button("確定保留", [this] { carryOut(&TableService::reservePicked); })
             .named("doreserve")
             .hotKey('Y')
             .shownIf([this] { return map_.command == int(Command::reserve); })
             .enabledIf([this] { return !map_.picked.isEmpty(); }),
         button("確定併桌", [this] { carryOut(&TableService::mergePicked); })
             .named("domerge")
             .hotKey('Y')
             .shownIf([this] { return map_.command == int(Command::merge); })
             .enabledIf([this] { return map_.mergeMainKey != 0; }),
         button("放棄選取", [this] { forget(); }).named("forget").hotKey('X').enabledIf([this] {
             return collecting();
         }),
         button("解除點餐", [this] { releaseCurrent(); }).named("release").hotKey('R').enabledIf([this] {
             return currentTable() != 0;
         })},
        {button("重新整理", [this] { reload(); }).named("reload").hotKey('F'), closeButton([this] { cancel(); })});
}

Item TableMapForm::layoutFields() {
    const auto box = [this](const ColumnDef& column, const QString& caption, int places = -1, int width = 8) {
        Field made = field(column, caption).width(width).shownIf([this] { return layout_; }).enabledIf([this] {
            return selected_ != 0;
        });
        // Places below 0 leave the column's decimals alone; the position and size fields pass 0 to
        // show whole points.
        return places < 0 ? made : std::move(made).decimals(places);
    };
    return rows({{box(qktable::tableno, "桌號", -1, 10), box(qktable::tablename, "名稱", -1, 20),
                  box(qktable::tbfont, "字型", -1, 16)},
                 {box(qktable::tbleft, "左", 0), box(qktable::tbtop, "上", 0), box(qktable::tbwidth, "寬", 0),
                  box(qktable::tbheight, "高", 0)},
                 {box(qktable::tbtype, "圓角"), box(qktable::tbcolor, "底色"), box(qktable::usetime, "用餐分鐘"),
                  button("存版面", [this] { saveLayout(); })
                      .named("savelayout")
                      .hotKey('S')
                      .shownIf([this] { return layout_; })
                      .enabledIf([this] { return selected_ != 0; })}});
}

QString TableMapForm::modeText() const {
    // The names are looked up by the command's number, so their order has to follow that of
    // Command. A number outside the list gives an empty text.
    static const QStringList names{"點餐", "清桌", "保留", "換桌", "拆桌", "併桌"};
    if (layout_)
        return "版面(Ctrl+方向鍵移動,加Shift改大小)";
    QString text = names.value(map_.command);
    if (map_.moveSource != 0)
        text += ":" + map_.moveSourceNumber + " 換至?";
    else if (!map_.mergeMain.isEmpty())
        text += ":併入" + map_.mergeMain;
    return text;
}

void TableMapForm::switchLayout() {
    // forget starts the timer, so it has to come before the stop below; the other way round, the
    // timer would run on in layout mode.
    forget();
    unselect();
    layout_ = !layout_;
    if (layout_)
        room_.timer.stop();
    else
        reload(), room_.timer.start();
}

void TableMapForm::unselect() {
    // The mark is taken off while selected_ still names the tile; after the reset there would be
    // no way to find it.
    if (TableTile* shown = tile(selected_))
        shown->mark(Mark::none);
    selected_ = 0;
    // The fields take the values of a new qktable row, so they don't go on showing the table that
    // was let go.
    for (const ColumnDef& column : layoutColumns())
        set(column, Row(qktable::table).value(column.name));
}

void TableMapForm::select(int table) {
    const int before = selected_;
    follow(service_->select(table, selected_));
    // A reload would draw the stored rows over moves that are not saved yet.
    room_.timer.stop();
    // An unchanged selection means that the service did not give this table, so the fields keep
    // what they hold. A tap on the table already selected gets past this test and fills the fields
    // again.
    if (selected_ == before && before != table)
        return;
    if (TableTile* shown = tile(table)) {
        shown->widget()->raise();
        for (const ColumnDef& column : layoutColumns())
            set(column, shown->row.value(column.name));
    }
}

// False tells the caller that the key was not used, because the map is not in layout mode or the
// table is not the selected one. For the selected table the answer is true even where a limit
// keeps it from moving.
bool TableMapForm::nudge(int table, int key, bool resizes) {
    if (!layout_ || table != selected_)
        return false;
    if (TableTile* shown = tile(selected_)) {
        const int dx = key == Qt::Key_Left ? -10 : key == Qt::Key_Right ? 10 : 0;
        const int dy = key == Qt::Key_Up ? -10 : key == Qt::Key_Down ? 10 : 0;
        // The fields hold the working values, and each press changes them by 10 down to the least
        // allowed: a width of 45 made smaller becomes 40, not 35, and a left of 5 moved left
        // becomes 0.
        const auto moved = [&](const Column<Decimal>& column, int by, int least) {
            set(column, std::max(get(column) + Decimal(by), Decimal(least)));
        };
        if (resizes)
            moved(qktable::tbwidth, dx, 40), moved(qktable::tbheight, dy, 30);
        else
            moved(qktable::tbleft, dx, 0), moved(qktable::tbtop, dy, 0);
        Row preview = shown->row;
        for (const ColumnDef& column : layoutColumns())
            preview.set(column, entries().value(column.name));
        // The tile keeps the preview as its row, so another tap on the table fills the fields with
        // the unsaved place. The store is not touched until saveLayout.
        shown->row = preview;
        shown->draw(tilePlaceOf(preview), lookOf(preview, settings, decimals.amount, clock_()));
        refresh();
    }
    return true;
}

void TableMapForm::saveLayout() {
    if (selected_ == 0)
        return;
    if (get(qktable::tableno).trimmed().isEmpty())
        throw Refusal("桌號不可空白", BoxKind::stop);
    std::vector<Selected> values;
    for (const ColumnDef& column : layoutColumns())
        values.push_back({column, entries().value(column.name)});
    // Only the layout columns are written, so a table opened or settled at another terminal in the
    // meantime keeps its state, time and amount.
    storeLayout(store, area_, selected_, values);
    reload();
    if (TableTile* shown = tile(selected_))
        shown->mark(Mark::layout);
}

void storeLayout(Store& store, const QString& area, int table, const std::vector<Selected>& values) {
    Transaction transaction(store);
    store.update(qktable::table, values, qktable::areano == area && qktable::pkno == table);
    transaction.commit();
}

void TableMapForm::opened() {
    if (const QString notice = cashier::noWarehouseNotice(session); !notice.isEmpty())
        prompter.inform(notice);
    QStringList areas;
    for (const Row& row : store.fetch(from(qkarea::table).orderBy({qkarea::areano})))
        if (!areas.contains(row[qkarea::areano].trimmed()))
            areas << row[qkarea::areano].trimmed();
    // Areas that have tables but no row in qkarea are added after the listed ones, so that their
    // tables can still be reached.
    for (const Row& row : store.fetch(from(qktable::table).where(qktable::pkno > 0).orderBy({qktable::areano})))
        if (!areas.contains(row[qktable::areano].trimmed()))
            areas << row[qktable::areano].trimmed();
    areas.removeAll(QString());
    // The lite map's areas are shown on their own map.
    for (const QString& lite : liteAreas(store))
        areas.removeAll(lite);
    const QString wanted = arguments.key.trimmed();
    // The area asked for is shown when it is in the list, and also when the list is empty, so that
    // service_ exists even then. Otherwise the first area is shown: with A and B listed, a request
    // for C shows A.
    showArea(areas.contains(wanted) || areas.isEmpty() ? wanted : areas.first());
    // This follows showArea because area_, the area to show as chosen, is set there.
    areas_->fill(areas, area_);
    if (areas.isEmpty())
        room_.showNote("尚未建立桌位資料,請至「門市前檯精靈」的「餐廳桌位建立」新增");
}

void TableMapForm::showArea(const QString& area) {
    area_ = area.trimmed();
    // The shift has to be read before the old service is replaced. Carrying it over lets the next
    // verification offer the shift last used, whichever area it was used in.
    const QString shift = service_ ? service_->shift : QString();
    service_ = std::make_unique<TableService>(session, area_, clock_);
    service_->shift = shift;
    service_->verify = [this](const QString& screen) { return answeredStaff(ask(screen, {.key = service_->shift})); };
    service_->divide = [this](const Row& main) -> std::optional<std::vector<SplitTable>> {
        const auto answer = ask("sptable", {.key = main[qktable::tableno].trimmed(), .options = {{"areano", area_}}});
        // Closing the question without an answer gives the service no parts, which is different
        // from an empty list.
        if (!answer)
            return std::nullopt;
        return splitInto(main, answer->key.toInt());
    };
    // Tables chosen in the area left behind must not be acted on in the new one. Unlike forget,
    // this drops the command as well.
    map_ = MapChoice{};
    room_.hideAll();
    reload();
    room_.timer.start();
}

void TableMapForm::reload() {
    const QDateTime now = clock_();
    std::set<int> present;
    const auto rows = store.fetch(from(qktable::table)
                                      .where(qktable::areano == area_ && qktable::pkno > 0)
                                      .orderBy({qktable::line_no, qktable::pkno}));
    // The main tables of merged groups, by number: their members show their dining time.
    std::map<QString, const Row*> mains;
    // A main table is a merged row whose btableno is blank. The map points into rows, which must
    // stay alive and unchanged until the tiles are drawn; if two mains share a number, the first
    // in line order is kept.
    for (const Row& row : rows)
        if (row[qktable::tablebind] == 1 && row[qktable::btableno].trimmed().isEmpty())
            mains.try_emplace(row[qktable::tableno].trimmed(), &row);
    for (const Row& row : rows) {
        const int key = row[qktable::pkno];
        present.insert(key);
        TableTile& shown = room_.tileFor(key);
        shown.row = row;
        // A main table looks up its blank btableno here, not its own number, so it keeps the look
        // of its own row. So does a member whose main table is not among the rows read.
        const auto main = row[qktable::tablebind] == 1 ? mains.find(row[qktable::btableno].trimmed()) : mains.end();
        TileLook look = lookOf(row, settings, decimals.amount, now);
        if (main != mains.end()) {
            look = memberLookOf(row, *main->second, settings, decimals.amount, now);
            // The fraction is measured on the main table's tile: half the time at a main 200 wide
            // means 100 points, whatever the member's width.
            look.barOf = placeOf(*main->second).width();
        }
        shown.draw(tilePlaceOf(row), look);
    }
    // Tiles whose table was not met in this pass go, such as those of a table deleted since the
    // last one.
    room_.keepOnly(present);
    refresh();
}

int TableMapForm::currentTable() const {
    return room_.currentTable();
}

TableTile* TableMapForm::tile(int table) const {
    return room_.tile(table);
}

int TableMapForm::barLength(int table) const {
    const TableTile* shown = tile(table);
    return shown ? shown->barPlace().width() : 0;
}

std::pair<bool, bool> TableMapForm::warnings(int table) const {
    const TableTile* shown = tile(table);
    return shown ? shown->warnings() : std::pair(false, false);
}

bool TableMapForm::collecting() const {
    return map_.moveSource != 0 || map_.mergeMainKey != 0 || !map_.picked.isEmpty();
}

void TableMapForm::choose(Command command) {
    if (layout_)
        switchLayout();
    // forget keeps the command that was in force, so the new one has to be set after it.
    forget();
    map_.command = int(command);
}

void TableMapForm::forget() {
    // The room needs the old choices to know which tiles to unmark, so this comes before map_ is
    // reset. Only the command is carried over.
    room_.unmark(map_);
    map_ = MapChoice{.command = map_.command};
    room_.timer.start();
}

void TableMapForm::tap(int table) {
    if (layout_)
        return attempt([&] { select(table); }), void();
    // Where no ordering screen is registered, a tap to order does nothing and gives no message.
    if (map_.command == int(Command::order) && !forms.has("output4"))
        return;
    // The ordering screen's right is asked before the table is taken or anyone is asked who serves at it.
    if (map_.command == int(Command::order) && !mayOpen("output4"))
        return attempt([] { throw notPermitted(); }), void();
    // The timer stops before the service acts, because the tap may put questions on the screen,
    // such as who serves or into how many parts to split.
    room_.timer.stop();
    attempt([&] { follow(service_->tap(map_, table), table); });
}

void TableMapForm::follow(const After& after, int tapped) {
    // The tapped table matters only if the room calls back with an opening; it is then the table
    // that open lets go of afterwards.
    room_.follow(after, [&](const Opening& opening) { open(tapped, opening); });
}

void TableMapForm::open(int table, const Opening& opening) {
    // The result is ignored on purpose of order taking: the ordering screen opens whether the
    // second screen was started now, ran already or could not be started.
    if (opening.secondScreen)
        startSecondScreen(session);
    // Whatever becomes of the ordering screen, this terminal lets go of the table when it closes.
    struct LetGo {
        TableMapForm& map;
        int table;
        ~LetGo() {
            map.follow(map.service_->closed(table));
            map.room_.timer.start();
        }
    } letGo{*this, table};
    // The call lasts as long as the ordering screen, and letGo is destroyed only after it, so the
    // table stays taken for all that time.
    ask("output4", orderingArguments(opening));
}

void TableMapForm::carryOut(After (TableService::*action)(MapChoice&)) {
    // The action is given map_ itself and may replace it whole. Putting the command back keeps the
    // map in the same mode, so that after one lot of tables is cleared the next can be chosen at
    // once.
    const int command = map_.command;
    follow((*service_.*action)(map_));
    map_.command = command;
    room_.timer.start();
}

void TableMapForm::releaseCurrent() {
    const int table = currentTable();
    room_.timer.stop();
    follow(service_->release(table));
}

void registerTableMap(FormRegistry& forms, const Clock& clock) {
    forms.add<TableMapForm>("tablemap", clock);
    registerVerification(forms);
    touch::putOnShopFrontServer(forms, "tablemap");
    // The count entered here comes back to the divide function in showArea as the answer's key and
    // goes on to splitInto. The limits of 2 to 9 keep that division from a zero and the added
    // numbers between -2 and -9.
    forms.add("sptable", [] {
        return Prompt{"拆桌", rows({{field(parts, "拆成幾桌").initially(Value(2))}}), [](Entry& entry) {
                          const int count = int(entry.row.value(parts.name).toDecimal().toInt());
                          if (count < 2 || count > 9)
                              throw Refusal("請輸入2到9桌", BoxKind::stop);
                      }};
    });
}

} // namespace qnvex::salesdocs::touch_tables

#include "salesdocs/touch_tables/table_map.h"

#include "salesdocs/touch_tables/second_screen.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qktable.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace qnvex::salesdocs::touch_tables {

namespace {

constexpr auto parts = numberColumn("parts", 1, 0);
constexpr auto modeColumn = textColumn("mode", 30);

/// The columns of a table's place and look that layout mode edits.
const std::vector<ColumnDef>& layoutColumns() {
    static const std::vector<ColumnDef> columns{qktable::tableno, qktable::tablename, qktable::tbleft, qktable::tbtop,
                                                qktable::tbwidth, qktable::tbheight,  qktable::tbtype, qktable::tbcolor,
                                                qktable::tbfont,  qktable::usetime};
    return columns;
}

/// The map's colours of a table's body, by its state; a table's own colour is stored as red + green·256 + blue·65536.
QColor colourOf(const TileLook& look) {
    switch (look.shade) {
    case Shade::own:
        return {look.ownColour & 0xff, (look.ownColour >> 8) & 0xff, (look.ownColour >> 16) & 0xff};
    case Shade::empty:
        return {236, 236, 236};
    case Shade::dining:
        return {255, 214, 153};
    case Shade::settled:
        return {180, 228, 180};
    case Shade::reserved:
        return {176, 208, 255};
    }
    return Qt::white;
}

/// Whether a table takes part in a split and is shown at the place that the split gave it.
bool inSplit(const Row& row) {
    return row[qktable::zrmark] == 1 && !row[qktable::actwidth].isZero() && !row[qktable::actheight].isZero();
}

QRect placeOf(const Row& row) {
    const bool split = inSplit(row);
    const auto whole = [](const Decimal& value) { return int(value.rounded(0).toInt()); };
    const int width = whole(split ? row[qktable::actwidth] : row[qktable::tbwidth]);
    const int height = whole(split ? row[qktable::actheight] : row[qktable::tbheight]);
    return {whole(split ? row[qktable::actleft] : row[qktable::tbleft]),
            whole(split ? row[qktable::acttop] : row[qktable::tbtop]), std::max(width, 40), std::max(height, 30)};
}

} // namespace

/// The list of the dining areas, by their codes.
class AreaChooser : public Control {
public:
    AreaChooser(Form& form, std::function<void(const QString&)> chosen)
        : Control(form, "areano"), list_(new QComboBox(&form)), chosen_(std::move(chosen)) {
        list_->setMinimumContentsLength(10);
        QObject::connect(list_, &QComboBox::activated, &form, [this] { chosen_(list_->currentText()); });
    }

    void fill(const QStringList& areas, const QString& shown) {
        const QSignalBlocker quiet(list_);
        list_->clear();
        list_->addItems(areas);
        list_->setCurrentText(shown);
    }

    QWidget* widget() const override { return list_; }
    bool canEnter() const override { return list_->count() > 0; }
    void refresh() override {}
    QString caption() const override { return "區域"; }
    void setCaption(const QString&) override {}
    QString text() const override { return list_->currentText(); }
    /// Up and Down show the area before or after.
    bool keyPressed(const QKeyEvent& event) override {
        if (event.modifiers() != Qt::NoModifier || (event.key() != Qt::Key_Up && event.key() != Qt::Key_Down))
            return false;
        const int index = list_->currentIndex() + (event.key() == Qt::Key_Up ? -1 : 1);
        if (index >= 0 && index < list_->count()) {
            list_->setCurrentIndex(index);
            chosen_(list_->currentText());
        }
        return true;
    }

private:
    QComboBox* list_;
    std::function<void(const QString&)> chosen_;
};

/// The body of a tile: what a table's row shows, drawn.
class TileFace : public QWidget {
public:
    explicit TileFace(QWidget* parent) : QWidget(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    QString caption;
    TileLook look;
    Mark mark = Mark::none;
    bool bar = false;
    Decimal barPart;
    bool firstWarning = false, secondWarning = false, printed = false;
    QFont captionFont;
    int corners = 0; // 0 square to 9 round

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect body = rect().adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colourOf(look));
        const qreal radius = std::min(body.width(), body.height()) * std::clamp(corners, 0, 9) / 18.0;
        painter.drawRoundedRect(body, radius, radius);
        painter.setPen(Qt::black);
        painter.setFont(captionFont);
        const QFontMetrics metrics(captionFont);
        const QRect text = body.adjusted(4, 2, -4, -6);
        painter.drawText(text, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap, caption);
        QFont small = this->font();
        painter.setFont(small);
        const int line = QFontMetrics(small).height();
        QStringList lines{look.time};
        if (!look.compact)
            lines << look.diners << look.state;
        int top = text.top() + metrics.height() + 1;
        for (const QString& shown : lines) {
            if (!shown.isEmpty())
                painter.drawText(QRect(text.left(), top, text.width(), line), Qt::AlignHCenter, shown);
            top += line;
        }
        int light = body.right() - 10;
        for (const auto& [on, colour] :
             {std::pair{secondWarning, QColor(220, 40, 40)}, std::pair{firstWarning, QColor(240, 160, 0)},
              std::pair{printed, QColor(40, 90, 200)}})
            if (on) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawEllipse(light, body.top() + 3, 7, 7);
                light -= 10;
            }
        static const std::map<Mark, std::pair<QColor, int>> borders{{Mark::layout, {QColor(255, 0, 0), 2}},
                                                                    {Mark::chosen, {QColor(0, 0, 255), 3}},
                                                                    {Mark::member, {QColor(0, 255, 0), 3}}};
        painter.setBrush(Qt::NoBrush);
        if (const auto found = borders.find(mark); found != borders.end()) {
            painter.setPen(QPen(found->second.first, found->second.second));
            painter.drawRoundedRect(rect().adjusted(2, 2, -2, -2), radius, radius);
        }
        if (hasFocus()) {
            painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
};

/// One table of the shown area, named as the map knows it: `Tablebtn` and its key.
class TableTile : public Control {
public:
    TableTile(Form& form, TableMapForm& map, int key, QWidget* room)
        : Control(form, "Tablebtn" + QString::number(key)), key(key), map_(map), face_(new TileFace(room)),
          bar_(new QWidget(room)) {
        face_->installEventFilter(&form);
        bar_->setAutoFillBackground(true);
        bar_->hide();
    }

    const int key;
    Row row{qktable::table};

    void draw(const Row& drawn, const TileLook& look) {
        row = drawn;
        face_->setGeometry(placeOf(drawn));
        face_->caption = drawn[qktable::tableno].trimmed() +
                         (drawn[qktable::zrmark] == 1 ? QString() : drawn[qktable::tablename].trimmed());
        face_->captionFont = face_->font();
        face_->captionFont.setBold(true);
        const TileFont font = fontOf(drawn[qktable::tbfont]);
        if (font.name)
            face_->captionFont.setFamily(*font.name);
        if (font.size)
            face_->captionFont.setPointSize(*font.size);
        face_->look = look;
        face_->corners = drawn[qktable::tbtype];
        if (look.bar)
            face_->bar = true, face_->barPart = *look.bar;
        if (look.firstWarning)
            face_->firstWarning = *look.firstWarning;
        if (look.secondWarning)
            face_->secondWarning = *look.secondWarning;
        if (look.printed)
            face_->printed = *look.printed;
        face_->show();
        face_->update();
        placeBar();
    }
    void mark(Mark shown) {
        face_->mark = shown;
        face_->update();
    }
    /// The bar and the lights go, as after a move or an undone split.
    void clear() {
        face_->bar = face_->firstWarning = face_->secondWarning = face_->printed = false;
        face_->update();
        placeBar();
    }
    void hide() { face_->hide(), bar_->hide(); }
    QPoint centre() const { return face_->geometry().center(); }
    /// The dining-time bar along the tile's foot, as long as the part of the time allowed that has passed, and so
    /// longer than the tile once the table is past its time.
    QRect barPlace() const { return bar_->isHidden() ? QRect() : bar_->geometry(); }

    QWidget* widget() const override { return face_; }
    bool canEnter() const override { return !face_->isHidden(); }
    void enter() override { face_->update(); }
    bool leave() override { return face_->update(), true; }
    void refresh() override {}
    QString caption() const override { return face_->caption; }
    void setCaption(const QString&) override {}
    QString text() const override {
        QStringList shown{face_->caption, face_->look.time, face_->look.diners, face_->look.state};
        shown.removeAll(QString());
        return shown.join(' ');
    }

    bool keyPressed(const QKeyEvent& event) override {
        if (isEnter(event) || event.key() == Qt::Key_Space) {
            map_.tap(key);
            return true;
        }
        if (map_.layout_ && map_.selected_ == key && event.modifiers().testFlag(Qt::ControlModifier) &&
            (event.key() == Qt::Key_Left || event.key() == Qt::Key_Right || event.key() == Qt::Key_Up ||
             event.key() == Qt::Key_Down)) {
            map_.nudge(event.key(), event.modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
        if (event.modifiers() == Qt::NoModifier && (event.key() == Qt::Key_Left || event.key() == Qt::Key_Right ||
                                                    event.key() == Qt::Key_Up || event.key() == Qt::Key_Down)) {
            map_.step(*this, event.key());
            return true;
        }
        return false;
    }
    bool mousePressed(QWidget&, const QMouseEvent& event) override {
        if (event.button() != Qt::LeftButton || !form.moveTo(*this))
            return true;
        map_.tap(key);
        return true;
    }

private:
    void placeBar() {
        const QRect place = face_->geometry();
        if (face_->isHidden() || !face_->bar || face_->barPart <= Decimal(0))
            return bar_->hide();
        const int length = int((Decimal(place.width() - 2) * face_->barPart).rounded(0).toInt());
        bar_->setGeometry(place.left() + 1, place.bottom() - 5, std::max(length, 1), 5);
        bar_->setPalette(QPalette(face_->secondWarning  ? QColor(220, 40, 40)
                                  : face_->firstWarning ? QColor(240, 160, 0)
                                                        : QColor(70, 150, 70)));
        bar_->show();
        bar_->raise();
    }

    TableMapForm& map_;
    TileFace* face_;
    QWidget* bar_;
};

Arguments orderingArguments(const Opening& opening) {
    return {.key = opening.table,
            .options = {{"intime", opening.time},
                        {"areano", opening.area},
                        {"salesno", opening.salesperson},
                        {"schno", opening.shift},
                        {"pkno", opening.key},
                        {"lite", opening.lite}}};
}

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

TableMapForm::TableMapForm(FormContext context, Clock clock) : Form(std::move(context), "桌位圖"), clock_(clock) {
    areas_ = &addControl<AreaChooser>([this](const QString& chosen) { attempt([&] { showArea(chosen); }); });
    auto* scroll = new QScrollArea(this);
    room_ = new QWidget(scroll);
    room_->setAutoFillBackground(true);
    room_->setPalette(QPalette(QColor(252, 252, 248)));
    scroll->setWidget(room_);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setMinimumSize(660, 330);
    const Item map([scroll](Form&) { return Placed{.body = scroll, .widens = true, .grows = true}; });
    timer_.setInterval(refreshMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { reload(); });
    arrange(stack({beside({label("區域"), Item([this](Form&) { return Placed{areas_->widget()}; }), gap()}),
                   commandButtons(), layoutFields(), map, actionButtons()}));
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
    forget();
    unselect();
    layout_ = !layout_;
    if (layout_)
        timer_.stop();
    else
        reload(), timer_.start();
}

void TableMapForm::unselect() {
    if (TableTile* shown = tile(selected_))
        shown->mark(Mark::none);
    selected_ = 0;
    for (const ColumnDef& column : layoutColumns())
        set(column, Row(qktable::table).value(column.name));
}

void TableMapForm::select(int table) {
    const int before = selected_;
    follow(service_->select(table, selected_));
    timer_.stop();
    if (selected_ == before && before != table)
        return;
    if (TableTile* shown = tile(table)) {
        shown->widget()->raise();
        for (const ColumnDef& column : layoutColumns())
            set(column, shown->row.value(column.name));
    }
}

void TableMapForm::nudge(int key, bool resizes) {
    if (TableTile* shown = tile(selected_)) {
        const int dx = key == Qt::Key_Left ? -10 : key == Qt::Key_Right ? 10 : 0;
        const int dy = key == Qt::Key_Up ? -10 : key == Qt::Key_Down ? 10 : 0;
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
        shown->draw(preview, lookOf(preview, settings, decimals.amount, clock_()));
        refresh();
    }
}

void TableMapForm::saveLayout() {
    if (selected_ == 0)
        return;
    if (get(qktable::tableno).trimmed().isEmpty())
        throw Refusal("桌號不可空白", BoxKind::stop);
    std::vector<Selected> values;
    for (const ColumnDef& column : layoutColumns())
        values.push_back({column, entries().value(column.name)});
    storeLayout(store, area_, selected_, values);
    reload();
    if (TableTile* shown = tile(selected_))
        shown->mark(Mark::layout);
}

void storeLayout(Store& store, const QString& area, int table, const std::vector<Selected>& values) {
    store.update(qktable::table, values, qktable::areano == area && qktable::pkno == table);
}

void TableMapForm::opened() {
    QStringList areas;
    for (const Row& row : store.fetch(from(qkarea::table).orderBy({qkarea::areano})))
        if (!areas.contains(row[qkarea::areano].trimmed()))
            areas << row[qkarea::areano].trimmed();
    for (const Row& row : store.fetch(from(qktable::table).where(qktable::pkno > 0).orderBy({qktable::areano})))
        if (!areas.contains(row[qktable::areano].trimmed()))
            areas << row[qktable::areano].trimmed();
    areas.removeAll(QString());
    const QString wanted = arguments.key.trimmed();
    showArea(areas.contains(wanted) || areas.isEmpty() ? wanted : areas.first());
    areas_->fill(areas, area_);
    if (areas.isEmpty()) {
        auto* none = new QLabel("尚未建立桌位資料", room_);
        none->move(12, 12);
        none->show();
    }
}

void TableMapForm::showArea(const QString& area) {
    area_ = area.trimmed();
    service_ = std::make_unique<TableService>(session, area_, clock_);
    service_->divide = [this](const Row& main) -> std::optional<std::vector<SplitTable>> {
        const auto answer = ask("sptable", {.key = main[qktable::tableno].trimmed(), .options = {{"areano", area_}}});
        if (!answer)
            return std::nullopt;
        return splitInto(main, answer->key.toInt());
    };
    map_ = MapChoice{};
    for (auto& [key, shown] : tiles_)
        shown->hide(), shown->mark(Mark::none), shown->clear();
    reload();
    timer_.start();
}

void TableMapForm::reload() {
    const QDateTime now = clock_();
    std::set<int> present;
    const auto rows = store.fetch(from(qktable::table)
                                      .where(qktable::areano == area_ && qktable::pkno > 0)
                                      .orderBy({qktable::line_no, qktable::pkno}));
    for (const Row& row : rows) {
        const int key = row[qktable::pkno];
        present.insert(key);
        TableTile*& shown = tiles_[key];
        if (!shown)
            shown = &addControl<TableTile>(*this, key, room_);
        shown->draw(row, lookOf(row, settings, decimals.amount, now));
    }
    QSize needed(0, 0);
    for (auto& [key, shown] : tiles_) {
        if (!present.contains(key))
            shown->hide();
        else
            needed = needed.expandedTo(QSize(placeOf(shown->row).right() + 8, placeOf(shown->row).bottom() + 8));
    }
    room_->setMinimumSize(needed);
    refresh();
}

int TableMapForm::currentTable() const {
    for (const auto& [key, shown] : tiles_)
        if (shown == current() && shown->canEnter())
            return key;
    return 0;
}

TableTile* TableMapForm::tile(int table) const {
    const auto found = tiles_.find(table);
    return found == tiles_.end() || !found->second->canEnter() ? nullptr : found->second;
}

int TableMapForm::barLength(int table) const {
    const TableTile* shown = tile(table);
    return shown ? shown->barPlace().width() : 0;
}

bool TableMapForm::collecting() const {
    return map_.moveSource != 0 || map_.mergeMainKey != 0 || !map_.picked.isEmpty();
}

void TableMapForm::choose(Command command) {
    if (layout_)
        switchLayout();
    forget();
    map_.command = int(command);
}

void TableMapForm::forget() {
    for (int key : map_.picked)
        if (TableTile* shown = tile(key))
            shown->mark(Mark::none);
    for (int key : {map_.moveSource, map_.mergeMainKey})
        if (TableTile* shown = tile(key))
            shown->mark(Mark::none);
    map_ = MapChoice{.command = map_.command};
    timer_.start();
}

void TableMapForm::tap(int table) {
    if (layout_)
        return attempt([&] { select(table); }), void();
    if (map_.command == int(Command::order) && !forms.has("output4"))
        return;
    timer_.stop();
    attempt([&] { follow(service_->tap(map_, table), table); });
}

void TableMapForm::follow(const After& after, int tapped) {
    for (int key : after.removed)
        if (TableTile* shown = tile(key))
            shown->hide();
    for (int key : after.cleared)
        if (TableTile* shown = tile(key))
            shown->clear();
    reload();
    for (const auto& [key, mark] : after.marks)
        if (TableTile* shown = tile(key))
            shown->mark(mark);
    if (after.opening)
        return open(tapped, *after.opening);
    if (after.restartsTimer)
        timer_.start();
    else
        timer_.stop();
}

void TableMapForm::open(int table, const Opening& opening) {
    if (opening.secondScreen)
        startSecondScreen(session);
    // Whatever becomes of the ordering screen, this terminal lets go of the table when it closes.
    struct LetGo {
        TableMapForm& map;
        int table;
        ~LetGo() {
            map.follow(map.service_->closed(table));
            map.timer_.start();
        }
    } letGo{*this, table};
    ask("output4", orderingArguments(opening));
}

void TableMapForm::carryOut(After (TableService::*action)(MapChoice&)) {
    const int command = map_.command;
    follow((*service_.*action)(map_));
    map_.command = command;
    timer_.start();
}

void TableMapForm::releaseCurrent() {
    const int table = currentTable();
    timer_.stop();
    follow(service_->release(table));
}

void TableMapForm::step(TableTile& from, int key) {
    const QPoint start = from.centre();
    TableTile* best = nullptr;
    qint64 bestDistance = 0;
    for (const auto& [table, shown] : tiles_) {
        if (shown == &from || !shown->canEnter())
            continue;
        const QPoint offset = shown->centre() - start;
        const bool ahead = key == Qt::Key_Left    ? offset.x() < 0 && std::abs(offset.y()) <= -offset.x()
                           : key == Qt::Key_Right ? offset.x() > 0 && std::abs(offset.y()) <= offset.x()
                           : key == Qt::Key_Up    ? offset.y() < 0 && std::abs(offset.x()) <= -offset.y()
                                                  : offset.y() > 0 && std::abs(offset.x()) <= offset.y();
        const qint64 distance = qint64(offset.x()) * offset.x() + qint64(offset.y()) * offset.y();
        if (ahead && (!best || distance < bestDistance))
            best = shown, bestDistance = distance;
    }
    if (best)
        moveTo(*best);
}

void registerTableMap(FormRegistry& forms, const Clock& clock) {
    forms.add<TableMapForm>("tablemap", clock);
    forms.add("sptable", [] {
        return Prompt{"拆桌", rows({{field(parts, "拆成幾桌").initially(Value(2))}}), [](Entry& entry) {
                          const int count = int(entry.row.value(parts.name).toDecimal().toInt());
                          if (count < 2 || count > 9)
                              throw Refusal("請輸入2到9桌", BoxKind::stop);
                      }};
    });
}

} // namespace qnvex::salesdocs::touch_tables

/*
 * Shows the tables of an area as tiles in a scrolled room and turns keys and clicks on them into
 * taps on the host. A tile is two sibling widgets, a painted face and a time bar, kept by the
 * table's key and hidden rather than deleted, so being hidden is what takes a table off the map.
 * Drawing copies the row's look into the face and then places the bar, which is computed from the
 * face's state. What a tap led to is applied by follow: tiles go or are emptied first, then the
 * room reloads, then marks are set and the refresh timer is started or stopped.
 */
#include "salesdocs/touch_tables/table_tiles.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace qnvex::salesdocs::touch_tables {

namespace {

/// The map's colours of a table's body, by its state; a table's own colour is stored as red + green·256 + blue·65536.
QColor colourOf(const TileLook& look) {
    // A stored colour of 33023, which is 255 + 128·256, comes out as red 255, green 128, blue 0.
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

bool isArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

// The list's activated signal comes from the user's own choice and not from a change made in code,
// so fill does not set off chosen_, and keyPressed has to call it itself.
AreaChooser::AreaChooser(Form& form, std::function<void(const QString&)> chosen)
    : Control(form, "areano"), list_(new QComboBox(&form)), chosen_(std::move(chosen)) {
    list_->setMinimumContentsLength(10);
    QObject::connect(list_, &QComboBox::activated, &form, [this] { chosen_(list_->currentText()); });
}

void AreaChooser::fill(const QStringList& areas, const QString& shown) {
    // Emptying and refilling the list moves its current index several times; the blocker keeps
    // those passing changes from being signalled.
    const QSignalBlocker quiet(list_);
    list_->clear();
    list_->addItems(areas);
    // A name that is not among the areas changes nothing here, and the first area stays shown.
    list_->setCurrentText(shown);
}

QWidget* AreaChooser::widget() const {
    return list_;
}

bool AreaChooser::canEnter() const {
    return list_->count() > 0;
}

QString AreaChooser::text() const {
    return list_->currentText();
}

bool AreaChooser::keyPressed(const QKeyEvent& event) {
    // An exact test: Up or Down with any modifier is left alone.
    if (event.modifiers() != Qt::NoModifier || (event.key() != Qt::Key_Up && event.key() != Qt::Key_Down))
        return false;
    // At either end of the list the key is still answered with true, but the area stays and
    // chosen_ is not called. An empty list has index -1, and the range check below covers it too.
    const int index = list_->currentIndex() + (event.key() == Qt::Key_Up ? -1 : 1);
    if (index >= 0 && index < list_->count()) {
        list_->setCurrentIndex(index);
        chosen_(list_->currentText());
    }
    return true;
}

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
    // The length that barPart is a fraction of; without it the tile's own width is taken.
    std::optional<int> barOf;
    bool firstWarning = false, secondWarning = false, printed = false;
    QFont captionFont;
    int corners = 0; // 0 square to 9 round
    /// The map's cursor is on it.
    bool current = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect body = rect().adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colourOf(look));
        // At 9 the radius is half the shorter side, the roundest it can be. A shorter side of 90
        // with corners 3 gives a radius of 15.
        const qreal radius = std::min(body.width(), body.height()) * std::clamp(corners, 0, 9) / 18.0;
        painter.drawRoundedRect(body, radius, radius);
        painter.setPen(Qt::black);
        const QRect text = textPlace();
        const QStringList lines = shownLines();
        const auto [heading, small] = fitted(text.height());
        painter.setFont(heading);
        painter.drawText(text, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap, caption);
        painter.setFont(small);
        const int line = QFontMetrics(small).height();
        int top = text.top() + QFontMetrics(heading).height() + 1;
        for (const QString& shown : lines) {
            if (!shown.isEmpty())
                painter.drawText(QRect(text.left(), top, text.width(), line), Qt::AlignHCenter, shown);
            // A blank line still takes its height, so the state stands at the same level whether
            // or not there is a time.
            top += line;
        }
        // The lights fill up from the right, and the place moves on only for one that is lit: a
        // printed light alone stands at the far right, but with both warnings on it is third from
        // the right.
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
        // Mark::none has no entry, so an unmarked tile gets no border.
        static const std::map<Mark, std::pair<QColor, int>> borders{{Mark::layout, {QColor(255, 0, 0), 2}},
                                                                    {Mark::chosen, {QColor(0, 0, 255), 3}},
                                                                    {Mark::member, {QColor(0, 255, 0), 3}}};
        // The frames below are outlines; with the brush of the body or of a light still set, they
        // would be filled and cover the text.
        painter.setBrush(Qt::NoBrush);
        if (const auto found = borders.find(mark); found != borders.end()) {
            painter.setPen(QPen(found->second.first, found->second.second));
            painter.drawRoundedRect(rect().adjusted(2, 2, -2, -2), radius, radius);
        }
        // The cursor: a frame in the highlight's colour inside the edge, seen on every shade.
        if (current || hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 3, Qt::DashLine));
            painter.drawRect(rect().adjusted(1, 1, -2, -2));
        }
    }

public:
    // The larger margin at the bottom keeps the text clear of the bar, which is 5 pixels high.
    QRect textPlace() const { return rect().adjusted(5, 3, -5, -7); }
    // One line on a compact tile and three otherwise, blank ones included, so the height needed
    // does not depend on which values are filled in.
    QStringList shownLines() const {
        QStringList lines{look.time};
        if (!look.compact)
            lines << look.diners << look.state;
        return lines;
    }
    /// The caption's font and the lines' font, smaller alike where a low tile would cut off its last line (the
    /// state), down to a size still read.
    std::pair<QFont, QFont> fitted(int height) const {
        QFont heading = captionFont, small = font();
        // Each turn takes one pixel off both fonts, the heading stopping at 8. The loop ends when
        // the text fits or the small font is down to 8, so a very low tile may still cut its last
        // line.
        while (neededHeight(heading, small) > height && pixelsOf(small) > 8) {
            heading.setPixelSize(std::max(8, pixelsOf(heading) - 1));
            small.setPixelSize(pixelsOf(small) - 1);
        }
        return {heading, small};
    }
    int neededHeight(const QFont& heading, const QFont& small) const {
        return QFontMetrics(heading).height() + 1 + int(shownLines().size()) * QFontMetrics(small).height();
    }

private:
    static int pixelsOf(const QFont& font) {
        // A font sized in points reports no pixel size, so it is estimated from its height: 20
        // gives 15.
        return font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height() * 3 / 4;
    }
};

// Both widgets are children of the room's widget, so they scroll with it and Qt deletes them with
// it. The bar is the face's sibling, not its child, and therefore has to be hidden, placed and
// raised separately.
TableTile::TableTile(Form& form, TableRoom& room, int key)
    : Control(form, "Tablebtn" + QString::number(key)), key(key), room_(room), face_(new TileFace(room.room_)),
      bar_(new QWidget(room.room_)) {
    face_->installEventFilter(&form);
    bar_->setAutoFillBackground(true);
    bar_->hide();
}

// Bar, warnings and printed light are optional in the look: one that is absent keeps what the tile
// showed before. Turning the bar off therefore takes a call of clear. The mark is not touched here
// either.
void TableTile::draw(const TilePlace& place, const TileLook& look) {
    face_->setGeometry(place.place);
    face_->caption = place.caption;
    // Starts again from the face's own font, so that a family or size from an earlier draw does
    // not linger when the place now names none.
    face_->captionFont = face_->font();
    face_->captionFont.setBold(true);
    const TileFont font = fontOf(place.font);
    if (font.name)
        face_->captionFont.setFamily(*font.name);
    if (font.size)
        face_->captionFont.setPointSize(*font.size);
    face_->look = look;
    face_->corners = place.corners;
    if (look.bar)
        face_->bar = true, face_->barPart = *look.bar, face_->barOf = look.barOf;
    if (look.firstWarning)
        face_->firstWarning = *look.firstWarning;
    if (look.secondWarning)
        face_->secondWarning = *look.secondWarning;
    if (look.printed)
        face_->printed = *look.printed;
    face_->show();
    face_->update();
    // Comes last because it reads the geometry, the warnings and whether the face is hidden, all
    // set above.
    placeBar();
}

void TableTile::mark(Mark shown) {
    face_->mark = shown;
    face_->update();
}

// Caption, time, diners and state stay as they were until the next draw.
void TableTile::clear() {
    face_->bar = face_->firstWarning = face_->secondWarning = face_->printed = false;
    face_->update();
    placeBar();
}

void TableTile::hide() {
    face_->hide(), bar_->hide();
}

QPoint TableTile::centre() const {
    return face_->geometry().center();
}

QRect TableTile::place() const {
    return face_->geometry();
}

QRect TableTile::barPlace() const {
    return bar_->isHidden() ? QRect() : bar_->geometry();
}

std::pair<bool, bool> TableTile::warnings() const {
    return {face_->firstWarning, face_->secondWarning};
}

QWidget* TableTile::widget() const {
    return face_;
}

// isHidden asks whether the tile itself was hidden, so a drawn tile counts even while the whole
// form is off screen. A new tile counts as hidden until its first draw.
bool TableTile::canEnter() const {
    return !face_->isHidden();
}

void TableTile::enter() {
    face_->current = true;
    face_->update();
}

bool TableTile::leave() {
    face_->current = false;
    face_->update();
    return true;
}

bool TableTile::showsCursor() const {
    return face_->current;
}

// False when the text is too high even in the smallest fonts that fitted allows.
bool TableTile::showsEveryLine() const {
    const auto [heading, small] = face_->fitted(face_->textPlace().height());
    return face_->neededHeight(heading, small) <= face_->textPlace().height();
}

QString TableTile::caption() const {
    return face_->caption;
}

QString TableTile::text() const {
    QStringList shown{face_->caption, face_->look.time, face_->look.diners, face_->look.state};
    // Blank parts go first, so that no double spaces arise: caption A1 with only the time 18:05
    // gives "A1 18:05".
    shown.removeAll(QString());
    return shown.join(' ');
}

bool TableTile::keyPressed(const QKeyEvent& event) {
    if (isEnter(event) || event.key() == Qt::Key_Space) {
        room_.host.tap(key);
        return true;
    }
    // On a tile a digit alone is the map's command of that number, as with Alt: 換桌(4) answers 4.
    if ((event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && event.key() >= Qt::Key_1 &&
        event.key() <= Qt::Key_9)
        if (Button* command = Button::withHotKey(form, QChar('0' + (event.key() - Qt::Key_0)))) {
            command->press();
            return true;
        }
    // If the host declines the nudge, the key falls through to false, since the plain arrow case
    // below wants no modifier.
    if (isArrow(event.key()) && event.modifiers().testFlag(Qt::ControlModifier) &&
        room_.host.nudge(key, event.key(), event.modifiers().testFlag(Qt::ShiftModifier)))
        return true;
    if (event.modifiers() == Qt::NoModifier && isArrow(event.key())) {
        // The arrow counts as handled even when no tile lies that way and the cursor stays.
        room_.step(*this, event.key());
        return true;
    }
    return false;
}

bool TableTile::mousePressed(QWidget&, const QMouseEvent& event) {
    // The tap waits until the form has agreed to move to this tile; when it does not, or for
    // another button, the click is used up without a tap.
    if (event.button() != Qt::LeftButton || !form.moveTo(*this))
        return true;
    room_.host.tap(key);
    return true;
}

void TableTile::placeBar() {
    const QRect place = face_->geometry();
    if (face_->isHidden() || !face_->bar || face_->barPart <= Decimal(0))
        return bar_->hide();
    // A part of the whole tile, border and all.
    const int length = int((Decimal(face_->barOf.value_or(place.width())) * face_->barPart).rounded(0).toInt());
    // A tile 120 wide with a part of 0.25 and no barOf gets 30 pixels. A part that rounds to
    // nothing still shows one pixel.
    bar_->setGeometry(place.left(), place.bottom() - 5, std::max(length, 1), 5);
    // The second warning outranks the first, in the same colours as their lights.
    bar_->setPalette(QPalette(face_->secondWarning  ? QColor(220, 40, 40)
                              : face_->firstWarning ? QColor(240, 160, 0)
                                                    : QColor(70, 150, 70)));
    bar_->show();
    // Tiles made later lie above this bar in the room's stacking order and could cover it where
    // they overlap.
    bar_->raise();
}

// The callback is copied into reload_ before the timer's connection takes the original, as follow
// needs it as well. The timer gets its interval here but is not started.
TableRoom::TableRoom(Form& form, TileHost& host, std::function<void()> reload)
    : host(host), form_(form), scroll_(new QScrollArea(&form)), reload_(reload) {
    auto* scroll = static_cast<QScrollArea*>(scroll_);
    room_ = new QWidget(scroll);
    room_->setAutoFillBackground(true);
    room_->setPalette(QPalette(QColor(252, 252, 248)));
    scroll->setWidget(room_);
    // The room fills the view when there is space to spare; the minimum size set by keepOnly is
    // what makes it scroll.
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setMinimumSize(660, 330);
    timer.setInterval(refreshMilliseconds);
    QObject::connect(&timer, &QTimer::timeout, &form, std::move(reload));
}

Item TableRoom::item() const {
    return Item([scroll = scroll_](Form&) { return Placed{.body = scroll, .widens = true, .grows = true}; });
}

TableTile& TableRoom::tileFor(int table) {
    // A reference into the map, so storing the new control below also files it under its key;
    // later calls give back the same tile.
    TableTile*& shown = tiles_[table];
    if (!shown)
        shown = &form_.addControl<TableTile>(*this, table);
    return *shown;
}

// A hidden tile is answered as null, just like an unknown key, so callers pass over tables that
// are off the map.
TableTile* TableRoom::tile(int table) const {
    const auto found = tiles_.find(table);
    return found == tiles_.end() || !found->second->canEnter() ? nullptr : found->second;
}

// Needs the present tiles already drawn, since the room's size is taken from their places. A tile
// whose right edge is at 699 and bottom at 399 asks for 707 by 407.
void TableRoom::keepOnly(const std::set<int>& present) {
    QSize needed(0, 0);
    for (auto& [key, shown] : tiles_) {
        if (!present.contains(key))
            shown->hide();
        else
            needed = needed.expandedTo(QSize(shown->place().right() + 8, shown->place().bottom() + 8));
    }
    room_->setMinimumSize(needed);
}

void TableRoom::hideAll() {
    // Mark and lights are reset as well because the tile is used again for the same key, and draw
    // alone would leave them.
    for (auto& [key, shown] : tiles_)
        shown->hide(), shown->mark(Mark::none), shown->clear();
}

int TableRoom::currentTable() const {
    for (const auto& [key, shown] : tiles_)
        if (shown == form_.current() && shown->canEnter())
            return key;
    return 0;
}

// Has to run before the choice is emptied, because the keys to unmark are read from it.
void TableRoom::unmark(const MapChoice& choice) {
    std::vector<int> marked(choice.picked.begin(), choice.picked.end());
    marked.insert(marked.end(), {choice.moveSource, choice.mergeMainKey});
    for (int key : marked)
        if (TableTile* shown = tile(key))
            shown->mark(Mark::none);
}

// Looks in a quarter of the plane, 45 degrees to either side of the arrow, and takes the nearest
// centre there. For Right from (100, 100), a tile at (200, 150) qualifies, being 100 across and 50
// down, while one at (150, 180) does not.
void TableRoom::step(TableTile& from, int key) {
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
        // The squared distance is enough for comparing; here 100 and 50 give 12500.
        const qint64 distance = qint64(offset.x()) * offset.x() + qint64(offset.y()) * offset.y();
        if (ahead && (!best || distance < bestDistance))
            best = shown, bestDistance = distance;
    }
    if (best)
        form_.moveTo(*best);
}

void TableRoom::showNote(const QString& text) {
    // The label is made on first use and kept; a blank text just hides it.
    if (!note_) {
        auto* note = new QLabel(room_);
        note->move(12, 12);
        note_ = note;
    }
    static_cast<QLabel*>(note_)->setText(text);
    note_->adjustSize();
    note_->setVisible(!text.isEmpty());
}

void TableRoom::follow(const After& after, const std::function<void(const Opening&)>& open) {
    for (int key : after.removed)
        if (TableTile* shown = tile(key))
            shown->hide();
    for (int key : after.cleared)
        if (TableTile* shown = tile(key))
            shown->clear();
    // The reload stands before the marks because a table may get its tile only by being drawn, and
    // tile() would pass over it until then.
    reload_();
    for (const auto& [key, mark] : after.marks)
        if (TableTile* shown = tile(key))
            shown->mark(mark);
    // Returns before the timer is looked at, so restartsTimer has no effect when there is an
    // opening.
    if (after.opening)
        return open(*after.opening);
    // Starting a timer that already runs begins its interval afresh, so the next refresh is a full
    // interval away from this action.
    if (after.restartsTimer)
        timer.start();
    else
        timer.stop();
}

} // namespace qnvex::salesdocs::touch_tables

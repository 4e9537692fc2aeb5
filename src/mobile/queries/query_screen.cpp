#include "mobile/queries/query_screen.h"

#include "mobile/queries/frozen_column.h"
#include "mobile/window/companion_window.h"
#include "trade/refusals.h"

#include <QKeyEvent>
#include <QTableView>

namespace qnvex::mobile {
namespace {

/// Of every column that either screen shows.
ShapePtr shapeOf(const QueryScreen& screen) {
    std::vector<ColumnDef> columns;
    for (const auto* fields : {&screen.columns, &screen.smallColumns})
        for (const Field& column : *fields) {
            columns.push_back(column.column);
            for (const Field& under : column.under)
                columns.push_back(under.column);
        }
    return Shape::of(columns);
}

/// As small as the screen's other buttons.
Command narrow(Command command) {
    command.look = Command::Look::small;
    return command;
}

/// As a toolbar's: its picture above its caption, pressed by its key or a touch, and passed by Tab, so that going back
/// from the day or the conditions never comes to 結束.
Command onTitleBar(Command command) {
    command.look = Command::Look::tool;
    return command;
}

class QueryScreenForm : public Form {
public:
    QueryScreenForm(FormContext context, const QueryScreen& screen)
        : Form(std::move(context), screen.caption), p_(screen), result_(shapeOf(screen)) {
        const bool small = isSmallScreen(settings);
        lines_ = small ? 10 : 20;
        setFixedSize(screenSize(settings));
        // Both sizes of a screen take the site's script of the large one.
        if (name.endsWith(u'2'))
            switches["pscrprg"] = "Scr_" + name.chopped(1);
        Field key = p_.key;
        if (p_.dated)
            key = std::move(key).initially([](Session& session) { return Value(session.today()); });
        else
            key.leaveRules.push_back([this](Entry& at) {
                if (!at.row.value(p_.key.column.name).isBlank())
                    runQuery();
            });
        // Enter in the key runs the query: for the day, and for a blank goods box, which asks for every goods item
        // that the conditions let through. Tab and a touch only leave it; a code runs it as the box is left.
        const Handler inKey = [this] { return current() && current()->answersTo(p_.key.column.name.toString()); };
        for (const QKeyCombination enter : {QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter),
                                            QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)})
            onKey(
                enter,
                [this] {
                    const bool blank = current()->text().trimmed().isEmpty();
                    if (settle() && (p_.dated || blank))
                        runQuery();
                },
                inKey);
        Items titleBar{
            label(p_.title), gap(),
            onTitleBar(button("查詢", [this] { runQuery(); }).named("cmdquery").icon(Icon::search).hotKey('R')),
            onTitleBar(button("結束", [this] { cancel(); }).named("cmdclose").icon(Icon::close).hotKey('C'))};
        Items conditionArea{key};
        if (!p_.conditionWindow.isEmpty())
            conditionArea.push_back(button(Icon::list, "條件", [this] { chooseConditions(); }).named("cmdcondition"));
        // The small screen has no room for them: a line says what they hold.
        Items conditions;
        for (Field condition : p_.conditions)
            conditions.push_back(small ? std::move(condition).shownIf(false) : std::move(condition).width(16));
        if (small && !p_.conditions.empty())
            conditions.push_back(computed(textColumn("conditions", 250), "條件", [this](Entry&) { return held(); }));
        if (p_.listsGoods)
            conditions.push_back(beside(
                {field(goodsList, "貨品").width(16).wide(), button(Icon::more, "類別選貨", [this] { chooseGoods(); })
                                                                .named("cmdgoodlist")
                                                                .needsForm("mgctgform")}));
        Items navigation{
            button(Icon::first, "第一筆", [this] { toEnd(false); }).named("cmdtop"),
            button(Icon::previous, "上一頁", [this] { toPage(false); }).named("cmdpageup").hotKey('U'),
            button(Icon::next, "下一頁", [this] { toPage(true); }).named("cmdpagedown").hotKey('N'),
            button(Icon::last, "最後筆", [this] { toEnd(true); }).named("cmdbottom"),
            narrow(button("←", [this] { press(Qt::Key_Left); }).named("cmdleft")),
            narrow(button("→", [this] { press(Qt::Key_Right); }).named("cmdright")),
        };
        if (small && p_.clears)
            navigation.push_back(button("清除", [this] { clear(); }).named("cmdclear"));
        shown_ = small && !p_.smallColumns.empty() ? p_.smallColumns : p_.columns;
        const std::vector<Field>& shown = shown_;
        Items body{beside(titleBar), beside(conditionArea), flow(small ? 1 : 2, conditions),
                   grid(result_, {.columns = shown,
                                  .name = "showgrid1",
                                  .use = GridSpec::Use::list,
                                  .shownLines = lines_,
                                  .onChoose = [this] { cancel(); }})};
        std::ranges::copy(p_.below, std::back_inserter(body));
        body.push_back(beside(navigation));
        arrange(stack(body));
        // A row's first column, its goods code or day, stays in sight beside the figures scrolled to.
        freezeFirstColumn(*findChild<QTableView*>());
    }

private:
    /// The key and the conditions serve one query.
    void runQuery() {
        const Criteria criteria = criteriaOf(*this);
        if (!p_.dated)
            set(p_.key.column, p_.key.column.blank());
        for (const Field& condition : p_.conditions)
            set(condition.column, condition.column.blank());
        if (p_.listsGoods)
            set(goodsList, QString());
        const Found found = p_.query(session, criteria);
        // A page is what the grid shows whole, where the display leaves it less than it was made for.
        pages_.emplace(found.lists, Grid::of(*this, "showgrid1").linesShown());
        show(pages_->first(session.store));
        if (found.figures.shape())
            for (const ColumnDef& figure : found.figures.shape()->columns())
                set(figure, found.figures.value(figure.name));
        refresh();
        moveTo(p_.key.column);
        if (result_.empty()) {
            pages_.reset();
            prompter.stop(refusals::noSuchData);
        } else
            toLine(0);
    }

    /// Stays on the page when there is none that way.
    void toPage(bool forward) {
        if (!pages_)
            return;
        const auto page = forward ? pages_->next(session.store) : pages_->previous(session.store);
        if (!page)
            return;
        show(*page);
        refresh();
        toLine(0);
    }

    /// The first line of the first page, or the last of the last.
    void toEnd(bool last) {
        if (!pages_)
            return;
        show(last ? pages_->last(session.store) : pages_->first(session.store));
        refresh();
        toLine(last ? result_.size() - 1 : 0);
    }

    void show(const WorkTable& rows) {
        result_ = WorkTable(result_.shape());
        for (const Row& row : rows)
            result_.append(row);
        giveUpEmptyColumns();
    }

    /// A column of texts that no row of the page fills, as a brand where the firm keeps none, gives its room to the
    /// others, and the goods' names are read whole.
    void giveUpEmptyColumns() {
        const auto filled = [this](const Field& field) {
            return field.column.kind != Kind::text || std::ranges::any_of(result_, [&](const Row& row) {
                       return !row.value(field.column.name).toText().trimmed().isEmpty();
                   });
        };
        Grid& list = Grid::of(*this, "showgrid1");
        for (const Field& column : shown_) {
            const bool empty = !result_.empty() && !filled(column) && std::ranges::none_of(column.under, filled);
            list.column(column.column.name.toString()).forcedShown = empty ? std::optional(false) : std::nullopt;
        }
    }

    void chooseConditions() {
        const auto chosen = ask(p_.conditionWindow);
        for (const Field& condition : p_.conditions)
            set(condition.column, chosen ? chosen->rows[0].value(condition.column.name) : condition.column.blank());
    }

    void chooseGoods() {
        const auto chosen = ask("mgctgform", {.key = "STRING"});
        set(goodsList, chosen ? chosen->key : QString());
    }

    void clear() {
        pages_.reset();
        result_ = WorkTable(result_.shape());
        giveUpEmptyColumns();
        refresh();
    }

    void toLine(int line) {
        if (line >= 0 && line < result_.size())
            Grid::of(*this, "showgrid1").select(line);
    }

    /// The conditions that the next query applies, in words.
    QString held() {
        QStringList words;
        for (const Field& condition : p_.conditions) {
            const Value value = entries().value(condition.column.name);
            if (condition.column.kind == Kind::logical ? value.toBool() : !value.isBlank())
                words << (condition.column.kind == Kind::logical ? condition.caption
                                                                 : condition.caption + " " + value.toText());
        }
        return words.join(", ");
    }

    void press(int key) {
        Grid& list = Grid::of(*this, "showgrid1");
        moveTo("showgrid1");
        // The list moves between its columns by the arrows.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        list.keyPressed(event);
        refresh();
    }

    const QueryScreen p_;
    std::vector<Field> shown_;
    int lines_ = 0;
    WorkTable result_;
    /// Of the last query, while the grid shows a page of it.
    std::optional<Pages> pages_;
};

class ConditionForm : public Form {
public:
    ConditionForm(FormContext context, const Item& body) : Form(std::move(context), "多選條件選擇視窗") {
        arrange(stack(
            {body,
             beside(
                 {gap(), okButton([this] { accept(); }, "確　定"),
                  button("取　消", [this] { cancel(); }).named("cancelbtn").icon(Icon::cancel).alwaysGetsThrough()})}));
        fitScreen(*this);
    }

private:
    void accept() { finish({{}, {entries().shape(), {entries()}}}); }
};

} // namespace

Field figure(const ColumnDef& column, const QString& caption) {
    return field(column, caption).readOnly().width(8);
}

std::unique_ptr<Form> QueryScreen::make(FormContext context) const {
    return std::make_unique<QueryScreenForm>(std::move(context), *this);
}

std::unique_ptr<Form> ConditionWindow::make(FormContext context) const {
    return std::make_unique<ConditionForm>(std::move(context), body);
}

} // namespace qnvex::mobile

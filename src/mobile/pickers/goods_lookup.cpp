// The goods pickers of the stock queries: the look-up behind their goods box, and the class-tree batch picker that
// fills their goods list.

#include "framework/forms.h"
#include "framework/grid/pages.h"
#include "masterdata/goods/goods.h"
#include "masterdata/partners/partners.h"
#include "masterdata/references.h"
#include "mobile/forms.h"
#include "mobile/window/companion_window.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/sup.h"
#include "schema/views.h"

namespace qnvex::mobile {
namespace {

/// A page of the goods a screenful, from the code typed on.
Picker goodsLookup(bool small) {
    const auto nameAndSpec = [](Entry& at) {
        return at.row[goods::goodname].trimmed() + " " + at.row[goods::spec].trimmed();
    };
    return {.caption = "貨品查詢視窗",
            .source = views::goods_sv,
            .columns = {field(goods::goodno, "貨品代號").width(12),
                        computed(goods::goodname, "貨品/規格", nameAndSpec).width(24).wide(),
                        field(goods::unit, "單位"), field(goods::quantity, "目前庫存").quantity()},
            .pageSize = small ? 8 : 14};
}

/// Stands in the class list for the goods that have no class.
constexpr auto undefinedClass = "未定義類別";

constexpr auto ticked = logicalColumn("ticked");
constexpr auto currentClass = textColumn("nowkind", 25);
constexpr auto tickedHere = integerColumn("chosen");
constexpr auto tickedAll = integerColumn("total");

/// Walks the goods classes, narrowed by big class, middle class and supplier, and ticks goods class by class. It hands
/// back the ticked codes in the order of ticking: "A,B", or "," when none is ticked; with the argument "DBF" only the
/// rows, and "," as the list.
class ClassTreePicker : public Dialog {
public:
    explicit ClassTreePicker(FormContext context)
        : Dialog(std::move(context), "貨品基本檔整批代入"), asText_(arguments.key != "DBF") {
        const bool small = isSmallScreen(settings);
        const std::vector<Field> goodsColumns{
            check(ticked, "選").onChange([this](Entry& at) { tick(at.row); }),
            field(goods::goodno, "貨品代號").width(10).readOnly(),
            field(goods::goodname, "名　稱").width(16).readOnly(),
            field(goods::unit, "單位").readOnly(),
            field(goods::quantity, "目前庫存").quantity().readOnly(),
            field(goods::bkindno, "大類別").width(8).readOnly(),
            field(goods::mkindno, "中類別").width(8).readOnly(),
        };
        const int box = small ? 6 : 10;
        const Item boxes = rows({
            {classBox(goods::bkindno, "大類別", "lookbkind", box),
             classBox(goods::mkindno, "中類別", "lookmkind", box)},
            {key(goods::supno, "供應商", {sup::supno, "seeksup"}).width(box),
             button("更新", [this] { update(); }).named("cmdupdate")},
        });
        const Item classList = grid(kinds_, {.columns = {field(kind::kindno, "內容選項").wide()},
                                             .name = "kindlist",
                                             .use = GridSpec::Use::list,
                                             .shownLines = small ? 3 : 6,
                                             .onLineEntered = [this] { showClass(Grid::of(*this, "kindlist")); }});
        const Field here = computed(tickedHere, "選擇項目", [this](Entry&) { return here_; }).width(small ? 4 : 6);
        const Field all =
            computed(tickedAll, "合計項目", [this](Entry&) { return int(chosen_.size()); }).width(small ? 4 : 6);
        const Field shown = field(currentClass, "目前類別").width(box).readOnly();
        const Item counters =
            small ? stack({beside({shown, gap()}), beside({here, all, gap()})}) : beside({shown, here, all, gap()});
        const Item goodsList = grid(
            goods_,
            {.columns = goodsColumns, .name = "goodlist", .use = GridSpec::Use::cells, .shownLines = small ? 5 : 12});
        const Item goodsPages = beside(
            {button(Icon::previous, "上一頁", [this] { toGoodsPage(false); }).named("cmdpageup").hotKey('U'),
             button(Icon::next, "下一頁", [this] { toGoodsPage(true); }).named("cmdpagedown").hotKey('N'), gap()});
        arrange(stack({boxes, classList, counters, goodsPages, goodsList}));
        control("okbtn")->setCaption("取　回");
        control("cancelbtn")->setCaption("放　棄");
        update();
        fitScreen(*this);
    }

private:
    /// Once on the screen, a page of the goods is what their list shows whole.
    void opened() override { update(); }

    /// A text box with a button that offers the classes in use in that column of the categories; the middle classes
    /// are those of the big class in its box. Whatever the list hands back, a cancel's blank included, fills the box.
    Item classBox(const Column<QString>& column, const QString& caption, const char* picker, int width) {
        const auto choose = [this, column, picker] {
            const Column<QString> ofKind = in(kind::table.name, column);
            Query inUse = from(kind::table).where(ofKind != QString());
            if (column.name == goods::mkindno.name && !get(goods::bkindno).trimmed().isEmpty())
                inUse = inUse.where(kind::bkindno == get(goods::bkindno));
            const auto chosen = ask(picker, {.rows = store.fetch(inUse.groupBy({ofKind}).orderBy({ofKind}))});
            set(column, chosen ? chosen->key : QString());
        };
        return beside(
            {field(column, caption).width(width).phrases(), button(Icon::more, caption, choose).named(picker)});
    }

    /// The classes in code order, narrowed by the big and middle class in their boxes, and the goods without one.
    WorkTable classes() {
        Query all = from(kind::table).select({kind::kindno}).orderBy({kind::kindno});
        if (const QString big = get(goods::bkindno); !big.trimmed().isEmpty())
            all = all.where(kind::bkindno == big);
        if (const QString middle = get(goods::mkindno); !middle.trimmed().isEmpty())
            all = all.where(kind::mkindno == middle);
        WorkTable found(kinds_.shape());
        found.append(store.fetch(all));
        found.append().set(kind::kindno, QString(undefinedClass));
        return found;
    }

    /// The goods of a class, the supplier's alone once one is given, a page at a time, ticked where they are chosen
    /// already; 選擇項目 counts the class's ticked goods on every page.
    void listGoodsOf(const QString& kindno) {
        Query wanted = from(goods::table)
                           .select({{ticked, false},
                                    goods::goodno,
                                    goods::goodname,
                                    goods::unit,
                                    goods::quantity,
                                    goods::bkindno,
                                    goods::mkindno})
                           .where(goods::kindno == (kindno == undefinedClass ? QString() : kindno))
                           .orderBy({goods::goodno});
        if (!supplier_.isEmpty())
            wanted = wanted.where(goods::supno == supplier_);
        here_ = chosen_.empty() ? 0 : int(store.count(wanted.where(oneOf(goods::goodno, chosen_))));
        goodsPages_.emplace(Paged{wanted}, Grid::of(*this, "goodlist").linesShown());
        showGoods(goodsPages_->first(store));
    }

    void showGoods(const WorkTable& page) {
        goods_ = WorkTable(goods_.shape());
        goods_.append(page);
        for (Row& row : goods_)
            row.set(ticked, chosen_.contains(row[goods::goodno].trimmed()));
        refresh();
        Grid::of(*this, "goodlist").select(0);
    }

    /// Stays on the page when there is none that way.
    void toGoodsPage(bool forward) {
        if (!goodsPages_)
            return;
        if (const auto page = forward ? goodsPages_->next(store) : goodsPages_->previous(store))
            showGoods(*page);
    }

    void showClass(Grid& list) {
        if (list.size() == 0)
            return;
        const QString kindno = list.line()[kind::kindno];
        set(currentClass, kindno);
        listGoodsOf(kindno);
    }

    /// The supplier given holds until the next update.
    void update() {
        supplier_ = get(goods::supno).trimmed();
        kinds_ = classes();
        Grid& list = Grid::of(*this, "kindlist");
        list.select(0);
        // With no class left, the goods without one are listed, under no current class.
        const QString first = kinds_.size() > 1 ? kinds_[0][kind::kindno] : QString();
        set(currentClass, first);
        listGoodsOf(first.isEmpty() ? QString(undefinedClass) : first);
    }

    void tick(const Row& row) {
        const QString code = row[goods::goodno].trimmed();
        const auto at = std::ranges::find(chosen_, code);
        if (row[ticked] && at == chosen_.end()) {
            chosen_.push_back(code);
            ++here_;
        } else if (!row[ticked] && at != chosen_.end()) {
            chosen_.erase(at);
            --here_;
        }
    }

    void accept() override {
        Choice choice{.key = asText_ && !chosen_.empty() ? chosen_.join(u',') : QString(",")};
        choice.rows = WorkTable({goods::goodno});
        for (const QString& code : chosen_)
            choice.rows.append().set(goods::goodno, code);
        finish(std::move(choice));
    }

    const bool asText_;
    WorkTable kinds_{std::vector<ColumnDef>{kind::kindno}};
    WorkTable goods_{std::vector<ColumnDef>{ticked, goods::goodno, goods::goodname, goods::unit, goods::quantity,
                                            goods::bkindno, goods::mkindno}};
    /// In the order of ticking.
    QStringList chosen_;
    QString supplier_;
    int here_ = 0;
    /// Of the current class.
    std::optional<Pages> goodsPages_;
};

} // namespace

void registerGoodsLookups(FormRegistry& forms) {
    forms.addFactory("mseekgood", [](FormContext context) {
        auto form = goodsLookup(isSmallScreen(context.session.settings)).make(std::move(context));
        fitScreen(*form);
        return form;
    });
    forms.add<ClassTreePicker>("mgctgform");
    // The desktop's own lists of big and middle classes, and of suppliers a page at a time.
    masterdata::registerClassPickers(forms);
    masterdata::registerSupplierPicker(forms, 14);
}

} // namespace qnvex::mobile

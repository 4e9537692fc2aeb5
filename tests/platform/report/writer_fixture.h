#pragma once

// What the writer's tests lay out: a customer's lines, the job that lays them out, a layout that others are based on,
// rows that come a part at a time, and what a page shows, as texts and as texts with where they stand.

#include "platform/report/writer.h"

#include <QTemporaryDir>

namespace qnvex::report {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

constexpr auto customer = textColumn("ctmno", 10);
constexpr auto item = memoColumn("item");
constexpr auto quantity = numberColumn("qty");
constexpr auto price = numberColumn("price");

/// Rows given a few at a time, each part from the index where it begins. Each part's rows have a shape of their own,
/// so that it can be told how many parts are still held.
class Parted : public RowStream {
public:
    Parted(const WorkTable& rows, int partRows) : rows_(rows), partRows_(partRows) {}

    ShapePtr shape() const override { return rows_.shape(); }
    int count() override { return rows_.size(); }
    Part read(const Start& from) override {
        mostHeld_ = std::max(
            mostHeld_, int(std::ranges::count_if(handedOut_, [](const auto& shape) { return !shape.expired(); })));
        const int first = from.empty() ? 0 : from.front().front().toDecimal().toInt();
        const int end = std::min(first + partRows_, rows_.size());
        const ShapePtr own = Shape::of(rows_.shape()->columns());
        handedOut_.push_back(own);
        readTo_ = std::max(readTo_, end);
        Part part{WorkTable(own), {{Value(end)}}, end == rows_.size()};
        for (int index = first; index < end; ++index)
            part.rows.append() = Row(own, rows_[index].values(), rows_[index].id());
        return part;
    }

    /// The most parts that were still held when another was read.
    int mostHeld() const { return mostHeld_; }
    /// The end of the farthest part read.
    int readTo() const { return readTo_; }

private:
    const WorkTable& rows_;
    int partRows_;
    std::vector<std::weak_ptr<const Shape>> handedOut_;
    int mostHeld_ = 0;
    int readTo_ = 0;
};

class WriterTest : public testing::Test {
protected:
    void add(const QString& code, const QString& name, Decimal count, Decimal each) {
        rows.append().set(customer, code).set(item, name).set(quantity, count).set(price, each);
    }

    Pages print(const QString& text) {
        const auto bases = [this](const QString& name) { return files.at(name); };
        return write(readLayout("test", text, bases), rows, job);
    }

    std::string faultOf(const QString& text) {
        try {
            print(text);
        } catch (const LayoutError& error) {
            return error.what();
        }
        return "no fault";
    }

    static std::vector<std::string> texts(const Page& page, std::optional<Band> band = {}) {
        std::vector<std::string> found;
        for (const TextItem& text : page.texts) {
            if (!band || text.band == *band)
                found.push_back(text.text.toStdString());
        }
        return found;
    }

    /// Each text with where it stands, to compare pages.
    static std::vector<std::string> placed(const Page& page) {
        std::vector<std::string> found;
        for (const TextItem& text : page.texts) {
            const QRectF& box = text.box;
            found.push_back(QString("%1 %2 %3 %4 %5 %6")
                                .arg(text.text)
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())
                                .arg(text.points)
                                .toStdString());
        }
        found.push_back(std::to_string(page.shapes.size()));
        return found;
    }

    /// Long enough that only its first lines are measured: groups that begin pages, subtotals that take a line over,
    /// texts that `once` leaves out and that wrap onto further lines, and now and then one longer than a page.
    Layout longList() {
        for (int row = 0; row < 2600; ++row) {
            const QString name = row % 211 == 5 ? QString("長").repeated(6000) : QString("品").repeated(row % 40 + 1);
            add(QString("C%1").arg(row / 190), name, row % 7, Decimal(row % 13) + 0.5_d);
        }
        return readLayout("long", R"(
title: 銷貨明細
stamp: "第 {pageno} / {pagecount} 頁"
groups:
  - by: ctmno
    header: "客戶: {ctmno}"
    new_page: true
columns:
  客戶: ctmno | once
  品名: item
  數量: qty | quantity, sum, once
  金額: qty * price | amount, sum
)",
                          {});
    }

    /// Texts that wrap in their columns and under their lines, one that `once` leaves out but a new page shows, a sum
    /// of what `once` shows, subtotals and totals, and a figure in larger type.
    const QString footed = R"(
groups:
  - by: ctmno
    header: "客戶: {ctmno}"
    footer: "小計 {ctmno}"
columns:
  客戶: ctmno | once
  首品: item | width 20, once ctmno
  品名: item | width 30
  單價: price | price
  客數: 1 | integer, sum, once ctmno
  數量: qty | quantity, sum, size 13
  金額: qty * price | amount, sum
  說明: item | below
totals:
  稅額: 5
  總計: 10
)";

    WorkTable rows{{customer, item, quantity, price}};
    Job job{.environment = {.variables = {{"_xtitle", "大同貿易"},
                                          {"_xaddress", "台北市"},
                                          {"_xtel", ""},
                                          {"_xfax", ""},
                                          {"today", Date(2024, 3, 5)},
                                          {"cQtydec", 1},
                                          {"cPridec", "2"},
                                          {"cAmodec", 0}}}};
    std::map<QString, QString> files{{"sales", R"(
title: 銷貨明細
sort: [ctmno, qty | descending]
fields:
  money: qty * price | amount
groups:
  - by: ctmno
    header: "客戶: {ctmno}"
columns:
  品名: item
  數量: qty | quantity, sum
  單價: price | price, total sum(money) / sum(qty)
  金額: money | sum
  累計: running(money, ctmno)
)"}};
    QTemporaryDir folder;
};

} // namespace qnvex::report

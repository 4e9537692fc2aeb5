/*
 * Creates the master records that the rest of the sample builds on and returns suppliers,
 * customers and articles in memory with their stored ids. Founder does the work, drawing varied
 * details from one shared Dice and deriving the rest from each record's index. Suppliers come
 * before articles and articles before quotations, since each step reads the rows of the one
 * before. Articles and customers refer to suppliers and warehouses by place in a list, so the
 * order of these lists must not change afterwards. Everything, the dining room included, is stored
 * within one transaction.
 */
#include "sample/masters.h"

#include "core/numbering/numbering.h"
#include "core/settings/operation.h"
#include "sample/dining.h"
#include "sample/names.h"
#include "schema/tables/account.h"
#include "schema/tables/capname.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmkind.h"
#include "schema/tables/dept.h"
#include "schema/tables/goods.h"
#include "schema/tables/gunit.h"
#include "schema/tables/kind.h"
#include "schema/tables/sales.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/squot.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "schema/tables/unitchg.h"
#include "schema/tables/waker.h"
#include "trade/amounts/totals.h"

#include <set>

namespace qnvex::sample {
namespace {

// One line of goods with five products. Price and content are those of the smallest size, and
// addArticle scales both for larger ones.
struct Category {
    const char* name;
    const char* unit;
    int perCarton;
    int price; // of the smallest size
    const char* measure;
    int content; // likewise
    std::array<const char*, 5> products;
};

constexpr const char* cartonUnit = "箱";

constexpr Category categories[] = {
    {"茶飲", "瓶", 24, 20, "ml", 330, {"凍頂烏龍茶", "茉莉綠茶", "冬瓜茶", "蜜香紅茶", "麥仔茶"}},
    {"沖泡飲品", "罐", 12, 120, "g", 300, {"黑芝麻粉", "杏仁茶", "即食燕麥片", "黑糖薑母茶", "擂茶"}},
    {"調味料", "瓶", 12, 65, "ml", 220, {"黑豆蔭油", "純黑麻油", "糯米醋", "甜辣醬", "香菇素蠔油"}},
    {"米麵", "包", 10, 70, "g", 500, {"池上米", "關廟麵", "新竹米粉", "手工麵線", "冬粉"}},
    {"休閒食品", "盒", 20, 85, "g", 120, {"鳳梨酥", "牛軋糖", "芝麻蛋捲", "方塊酥", "芒果乾"}},
    {"罐頭", "罐", 48, 35, "g", 150, {"紅燒鰻", "花生麵筋", "茄汁鯖魚", "脆瓜", "玉米粒"}},
    {"南北貨", "袋", 20, 160, "g", 150, {"埔里香菇", "櫻花蝦", "紅棗", "龍眼乾", "金針"}},
    {"清潔用品", "瓶", 12, 75, "ml", 500, {"洗碗精", "洗衣精", "洗手乳", "地板清潔劑", "廚房去油劑"}},
};
// Eight categories of five products make 40. The 5 is the length of Category::products and appears
// again in addArticle, so all must change together.
constexpr int productCount = std::ssize(categories) * 5;

// inName is joined to the trade name to make the short name, and legalForm follows that in the
// full name. An empty legalForm leaves the two names alike.
struct Business {
    const char* category;
    const char* inName;
    const char* legalForm;
};

constexpr Business customerBusinesses[] = {{"超市", "超市", "有限公司"},
                                           {"雜貨店", "商行", ""},
                                           {"餐飲", "餐飲", "股份有限公司"},
                                           {"經銷商", "實業", "有限公司"},
                                           {"食品行", "食品行", ""}};
// The category is blank here because addSupplier does not read it.
constexpr Business supplierBusinesses[] = {{"", "食品", "股份有限公司"}, {"", "企業", "有限公司"}};

/// With its stored id.
Row added(Store& store, const TableDef& table, Row row) {
    // Later steps need the id: addMasters uses it to update the branches' rows.
    row.setId(store.insert(table, row));
    return row;
}

// Index 0 gives S01. Staff and customers both take the code from here, so a customer always points
// at a stored salesperson.
QString salespersonCode(int index) {
    return "S" + zeroFilled(index + 1, 2);
}

/// The firm's two sales departments: the salespeople take turns, and their customers buy through their department.
constexpr std::array departments{std::pair{"01", "業務一部"}, std::pair{"02", "業務二部"}};

// Places 0, 2 and 4 fall in department 01, and 1, 3 and 5 in 02. The salesperson's row and the
// customer's row both use this, which keeps their departments the same.
QString departmentOf(int salesperson) {
    return departments[size_t(salesperson) % departments.size()].first;
}

/// The barcode of a Taiwanese article, with its check digit.
QString barcode(int index) {
    // The large base keeps the number at nine digits for any index below ten million, which makes
    // twelve digits before the check digit.
    const QString digits = "471" + zeroFilled(990'000'000 + index, 9);
    int sum = 0;
    // Weights alternate 1 and 3 from the left. For index 0 the digits 471990000000 sum to 4 + 21 +
    // 1 + 27 + 9 = 62, so the check digit is 8.
    for (int place = 0; place < digits.size(); ++place)
        sum += digits[place].digitValue() * (place % 2 ? 3 : 1);
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return digits + QString::number((10 - sum % 10) % 10);
}

// Keeps references to the session, size and dice, which must outlive it. The dice are shared by
// all its methods, so adding, dropping or reordering a draw changes the records made after it.
class Founder {
public:
    Founder(Session& session, const Size& size, Dice& dice) : session_(session), size_(size), dice_(dice) {}

    void addSmallTables() {
        // The names stand in the order of the warehouses array, and each takes the code at its own
        // place, so the two lists must have the same length.
        for (int index = 0; const char* name : {"台北總倉", "台中倉", "高雄倉"})
            store_.insert(stock::table,
                          Row(stock::table).set(stock::stno, warehouses[index++]).set(stock::stname, name));
        for (const auto& [code, name] : departments)
            store_.insert(dept::table, Row(dept::table).set(dept::deptno, code).set(dept::deptname, name));
        // Three projects with their budgets for orders and for purchases, one of them long closed.
        for (int index = 0; const char* name : {"新廠房機電工程", "門市整修", "舊倉庫拆除"}) {
            Row project(case_::table);
            // The index is raised here, before the budgets and closemark read it. The first
            // project thus gets 500,000 and 300,000, and the third 1,500,000 and 900,000 with the
            // closed mark.
            project.set(case_::caseno, projectCode(++index)).set(case_::casename, name);
            project.set(case_::budget, 500000 * index).set(case_::budget2, 300000 * index);
            project.set(case_::begindate, founded_).set(case_::datadate, founded_).set(case_::closemark, index == 3);
            store_.insert(case_::table, project);
        }
        for (int index = 0; index < size_.salespeople; ++index) {
            Row person(sales::table);
            person.set(sales::deptno, departmentOf(index));
            person.set(sales::salesno, salespersonCode(index)).set(sales::salesname, personName(dice_));
            person.set(sales::mobile, mobileNumber(dice_)).set(sales::comrate, 2).set(sales::startdate, founded_);
            store_.insert(sales::table, person.set(sales::dtgno, session_.user.group));
        }
        for (int place = 0; const Category& category : categories) {
            Row row(kind::table);
            row.set(kind::line_no, code(Numbered::category)).set(kind::kindno, category.name);
            store_.insert(kind::table, row.set(kind::sortno, ++place).set(kind::datadate, founded_));
        }
        // The units that goods are sold in, and how many of each a carton holds: that of the first category sold in
        // it.
        int line = 0;
        // Several categories share a unit, and only the first to name it is stored. Bottles
        // therefore convert at 24 to the carton, although sauces pack 12; each article's own
        // pquan1 holds its true figure.
        std::set<QString> units;
        for (const Category& category : categories) {
            if (!units.insert(category.unit).second)
                continue;
            store_.insert(gunit::table, Row(gunit::table).set(gunit::line_no, ++line).set(gunit::unit, category.unit));
            store_.insert(unitchg::table, Row(unitchg::table)
                                              .set(unitchg::line_no, line)
                                              .set(unitchg::punit1, cartonUnit)
                                              .set(unitchg::pquan1, 1)
                                              .set(unitchg::unit, category.unit)
                                              .set(unitchg::pquan2, category.perCarton));
        }
        // The carton is a unit too and takes the next number after the others, but needs no
        // conversion to itself.
        store_.insert(gunit::table, Row(gunit::table).set(gunit::line_no, ++line).set(gunit::unit, cartonUnit));
        // The surnames that the customer form offers, and the two clerks who keep the invoice books.
        for (int index = 0; const QChar surname : surnames()) {
            ++index;
            store_.insert(capname::table, Row(capname::table)
                                              .set(capname::pkno, index)
                                              .set(capname::capno, zeroFilled(index, 2))
                                              .set(capname::capname, QString(surname)));
        }
        for (int index = 0; const char* name : {"陳美玲", "林志明"})
            store_.insert(
                waker::table,
                Row(waker::table).set(waker::wakerno, "W" + zeroFilled(++index, 2)).set(waker::wakename, name));
        for (int place = 0; const Business& business : customerBusinesses)
            store_.insert(ctmkind::table,
                          Row(ctmkind::table).set(ctmkind::line_no, ++place).set(ctmkind::ctmkname, business.category));
        for (const auto& [code, name, number] : bankAccounts)
            store_.insert(account::table, Row(account::table)
                                              .set(account::accno, code)
                                              .set(account::accname, name)
                                              .set(account::bkaccno, number));
    }

    // The name comes from the same tradeName place that addArticle uses for this supplier's goods,
    // so the goods carry their maker's brand.
    Row addSupplier(int index) {
        const Business& business = dice_.among(supplierBusinesses);
        const QString name = tradeName(brandOffset + index) + business.inName;
        Row row = partner(sup::table, anyDistrict(dice_));
        row.set(sup::supno, code(Numbered::supplier)).set(sup::shortname, name);
        return added(store_, sup::table, row.set(sup::supname, name + business.legalForm));
    }

    // Needs at least one salesperson, since the index is taken modulo their number.
    Customer addCustomer(int index) {
        const Business& business = dice_.among(customerBusinesses);
        const QString name = tradeName(index) + business.inName;
        const District& district = anyDistrict(dice_);
        Row row = partner(ctm::table, district);
        row.set(ctm::ctmno, code(Numbered::customer)).set(ctm::shortname, name);
        row.set(ctm::ctmname, name + business.legalForm).set(ctm::ctmkname, business.category);
        // Repeats the full name and business number, so it must follow the lines that set them.
        row.set(ctm::ctmnamer, row[ctm::ctmname]).set(ctm::ctmidno, row[ctm::idno]);
        row.set(ctm::salesno, salespersonCode(index % size_.salespeople)).set(ctm::dtgno, session_.user.group);
        row.set(ctm::deptno, departmentOf(index % size_.salespeople));
        // The customer's region, as the sales by region list them.
        row.set(ctm::placeno, std::array{"北區", "中區", "南區"}[size_t(district.region) % 3]);
        row.set(ctm::discrate, dice_.among(std::array{100, 100, 95, 90}))
            .set(ctm::credit, 500'000 * dice_.between(1, 4));
        // Reads the president and mobile number that partner() has set, and must run before the
        // row is stored.
        addBirthdays(index, row);
        // The region doubles as the place in the warehouses array: 0 north is A, 1 centre is B and
        // 2 south is C.
        return {added(store_, ctm::table, row), district.region};
    }

    /// Every brand has the whole range in one size; once all suppliers have had their turn, the next size follows.
    Article addArticle(int index, const std::vector<Row>& suppliers) {
        // The index runs through all 40 products before the range rises by one, and the range then
        // moves each category on to the next supplier.
        const int place = index % productCount, range = index / productCount;
        const Category& category = categories[place / 5];
        // Halves counts the size in half steps, from 2 for the smallest. With 8 suppliers, index 3
        // is the fourth tea of supplier 0 at 330 ml. Index 323 has range 8, which leads back to
        // supplier 0 with halves 3, so the same tea comes at 495 ml.
        const int supplier = (range + place / 5) % size_.suppliers, halves = range / size_.suppliers + 2;
        // Varies the base price in steps of 5 before scaling it. The whole-number division drops
        // any half: 25 at halves 3 gives 37.
        const int price = (category.price + 5 * dice_.below(category.price / 10)) * halves / 2;
        const QString content = QString::number(category.content * halves / 2) + category.measure;

        Row row(goods::table);
        row.set(goods::goodno, code(Numbered::goods)).set(goods::gbarcode, barcode(index));
        row.set(goods::goodname, tradeName(brandOffset + supplier) + category.products[place % 5] + " " + content);
        row.set(goods::spec, QString("%1入/箱").arg(category.perCarton));
        row.set(goods::kindno, category.name).set(goods::supno, suppliers[supplier][sup::supno]);
        row.set(goods::unit, category.unit).set(goods::punit1, "箱").set(goods::pquan1, category.perCarton);
        // The cost is 70 percent of the price, in whole dollars. The quotations start from this
        // figure.
        row.set(goods::listprice, price).set(goods::scost, (price * 0.7_d).rounded(0)).set(goods::discrate, 100);
        row.set(goods::listprice1, (price * 0.95_d).rounded(0)).set(goods::listprice2, (price * 0.9_d).rounded(0));
        row.set(goods::safeqty, 2 * category.perCarton).set(goods::datadate, founded_);
        // The letter follows the category, A to H, and the number the range, starting again after
        // 20: index 323 gives A-09.
        row.set(goods::stocks, QString("%1-%2").arg(QChar(u'A' + place / 5), zeroFilled(range % 20 + 1, 2)));
        // One product of each category adds a point for every hundred dollars of its price.
        const bool earnsPoints = place % 5 == 0;
        // The division drops the remainder before one is added, so a price of 85 earns 1 point and
        // 250 earns 3.
        row.set(goods::pointtype, earnsPoints ? 2 : 1).set(goods::pointqty, earnsPoints ? Decimal(price / 100 + 1) : 0);
        return {added(store_, goods::table, row), supplier};
    }

    /// The first suppliers' quotations of what they make: the cost, and less for ten cartons or more.
    void addQuotations(const Masters& masters) {
        // linesEach counts articles, not stored rows: each article quoted gives two sqitem rows,
        // so a supplier has at most six.
        constexpr int quoting = 2, linesEach = 3;
        std::map<int, int> quoted; // lines, by supplier
        for (const Article& article : masters.articles) {
            // The supplier is tested first, so the map gains entries only for those that quote.
            if (article.supplier >= quoting || quoted[article.supplier] == linesEach)
                continue;
            const QString supplier = masters.suppliers[article.supplier][sup::supno];
            // The count is still zero at a supplier's first article, so the heading is stored
            // once, ahead of its lines, and a supplier without articles gets none.
            if (quoted[article.supplier]++ == 0)
                store_.insert(squot::table, Row(squot::table)
                                                .set(squot::supno, supplier)
                                                .set(squot::indate, founded_)
                                                .set(squot::rem, "年度報價"));
            const Row& item = article.record;
            const int carton = int(item[goods::pquan1].toInt());
            // A cost of 14 with 24 to the carton gives 14 from one unit, and 13 from 240, as 13.3
            // is rounded.
            for (const auto& [batch, share] : {std::pair{1, 1.0_d}, {10 * carton, 0.95_d}}) {
                Row line(sqitem::table);
                line.set(sqitem::supno, supplier).set(sqitem::goodno, item[goods::goodno]);
                line.set(sqitem::datadate, founded_).set(sqitem::sgoodno, "M-" + item[goods::goodno]);
                line.set(sqitem::sgoodname, item[goods::goodname]).set(sqitem::maxqty, batch);
                line.set(sqitem::saleprice, (item[goods::scost] * share).rounded(0)).set(sqitem::lminqty, carton);
                store_.insert(sqitem::table, line.set(sqitem::spquan, carton));
            }
        }
    }

private:
    /// Keeps the suppliers' names apart from the first customers'.
    static constexpr int brandOffset = 300;

    QString code(Numbered kind) { return Numbering(session_, kind).take(); }

    /// A third of the customers are people with a birthday of their own, and every fourth has its owner as a second
    /// contact with one; spread over the year from the index, so that the dice and all that follows stay as they were.
    static void addBirthdays(int index, Row& row) {
        // The day stays between 1 and 28, so it is valid in every month. Index 9 gives 8 April
        // 1969.
        const auto dayOf = [index](int year, int month) { return Date(year, month % 12 + 1, index * 7 % 28 + 1); };
        if (index % 3 == 0)
            row.set(ctm::birthdate, dayOf(1960 + index % 30, index / 3)).set(ctm::sex, index % 2 + 1);
        // Independent of the test above, so a customer such as index 9 gets both birthdays.
        if (index % 4 == 1) {
            row.set(ctm::table.numbered("attention", 2), row[ctm::president]);
            row.set(ctm::table.numbered("atel", 2), row[ctm::mobtel]);
            row.set(ctm::table.numbered("birthdate", 2), dayOf(1970 + index % 25, index / 4 + 6));
        }
    }

    /// Customers and suppliers name these columns alike.
    Row partner(const TableDef& table, const District& district) {
        // The columns are those of ctm even when the row belongs to sup, so a column added here
        // must exist under the same name in both tables.
        Row row(table);
        const QString address = addressIn(district, dice_);
        row.set(ctm::addressc, address).set(ctm::addresss, address).set(ctm::addressr, address);
        row.set(ctm::areano, district.postalCode).set(ctm::idno, businessNumber(dice_));
        for (const auto& line : {ctm::tel1, ctm::fax1})
            row.set(line, telephoneIn(district, dice_));
        for (const auto& person : {ctm::president, ctm::attention})
            row.set(person, personName(dice_));
        row.set(ctm::mobtel, mobileNumber(dice_)).set(ctm::datadate, founded_);
        row.set(ctm::taxmark, int(trade::TaxType::added)).set(ctm::curtype, session_.settings[setting::homeCurrency]);
        return row.set(ctm::paytype, 2).set(ctm::payday, 30).set(ctm::debtday, 25);
    }

    Session& session_;
    // Members are initialised in the order they are declared. This one reads session_, and
    // founded_ reads session_ and size_, so both must stay below them.
    Store& store_ = session_.store;
    const Size& size_;
    Dice& dice_;
    const Date founded_ = session_.today().addDays(-size_.days);
};

} // namespace

// Searches from the start on each call and compares the whole number.
int Masters::articleOf(const QString& goodno) const {
    const auto found =
        std::ranges::find_if(articles, [&](const Article& article) { return article.record[goods::goodno] == goodno; });
    return found == articles.end() ? -1 : int(found - articles.begin());
}

QString projectCode(int place) {
    return QString("PJ%1").arg(place, 3, 10, QChar('0'));
}

// Customers must all be stored before the branches are linked, and the commit comes last, after
// the dining room.
Masters addMasters(Session& session, const Size& size, Dice& dice) {
    Transaction transaction(session.store);
    Founder founder(session, size, dice);
    founder.addSmallTables();
    Masters masters;
    for (int index = 0; index < size.suppliers; ++index)
        masters.suppliers.push_back(founder.addSupplier(index));
    for (int index = 0; index < size.customers; ++index)
        masters.customers.push_back(founder.addCustomer(index));
    // Every tenth customer is a branch whose sales earn points for the customer before it.
    for (size_t index = 9; index < masters.customers.size(); index += 10) {
        Row& branch = masters.customers[index].record;
        branch.set(ctm::rctmno1, masters.customers[index - 1].record[ctm::ctmno]);
        // The row in memory was changed above, and the stored one must follow so that the returned
        // masters agree with the store.
        session.store.update(ctm::table, {{ctm::rctmno1, branch[ctm::rctmno1]}}, rowId(ctm::table) == branch.id());
    }
    for (int index = 0; index < size.goods; ++index)
        masters.articles.push_back(founder.addArticle(index, masters.suppliers));
    founder.addQuotations(masters);
    addDiningRoom(session.store);
    transaction.commit();
    return masters;
}

} // namespace qnvex::sample

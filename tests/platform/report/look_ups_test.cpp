// What a layout's rows name in a table, looked up as the pages are laid out: for all the rows read together, the
// rest of a table read in one go where they name a good share of it, and a store that fails telling its own words.

#include "platform/report/writer.h"

#include "platform/store/store.h"
#include "writer_fixture.h"

namespace qnvex::report {
namespace {

// A look-up whose store fails, as when the server is lost while the report pages, tells the store's words: the layout's
// file and line are for faults of the layout.
TEST_F(WriterTest, AStoreThatFailsIsNotBlamedOnTheLayout) {
    static constexpr Column<QString> code{{"ctm", "ctmno", Kind::text, 10}};
    static constexpr Column<QString> name{{"ctm", "ctmname", Kind::text, 20}};
    static constexpr ColumnDef columns[] = {code, name};
    static constexpr TableDef customers{"main_db", "ctm", columns, {}};
    add("C1", "品", 1, 1);
    const Layout layout = readLayout("names", "columns:\n  客戶: ctmno\n  名稱: ctm.ctmname", {});
    job.environment.findTable = [](const QString& table) { return table == "ctm" ? &customers : nullptr; };
    job.environment.findRow = [](const TableDef&, const Environment::Keys&,
                                 const std::vector<ColumnDef>&) -> std::optional<Row> {
        throw StoreError(StoreError::Reason::unreachable, "與伺服器的連線中斷了");
    };
    EXPECT_THAT([&] { write(layout, rows, job); },
                testing::ThrowsMessage<StoreError>(testing::StrEq("與伺服器的連線中斷了")));
}

TEST_F(WriterTest, WhatTheRowsNameIsLookedUpForAllTheRowsReadTogether) {
    static constexpr Column<QString> code{{"ctm", "ctmno", Kind::text, 10}};
    static constexpr Column<QString> name{{"ctm", "ctmname", Kind::text, 20}};
    static constexpr ColumnDef columns[] = {code, name};
    static constexpr TableDef customers{"main_db", "ctm", columns, {}};
    // Forty customers over and over; every one but C3 is on file.
    for (int row = 0; row < 2600; ++row)
        add(QString("C%1").arg(row % 40), "品", 1, 1);
    const Layout layout = readLayout("names", "columns:\n  客戶: ctmno\n  名稱: ctm.ctmname\n  數量: qty | sum", {});
    const auto rowOf = [](const QString& key) -> std::optional<Row> {
        if (key == "C3")
            return std::nullopt;
        Row row(Shape::of({code, name}));
        row.set(name, "名" + key);
        return row;
    };
    int single = 0, together = 0;
    std::set<QString> asked;
    job.environment.findTable = [](const QString& table) { return table == "ctm" ? &customers : nullptr; };
    job.environment.findRow = [&](const TableDef&, const Environment::Keys& keys, const std::vector<ColumnDef>&) {
        ++single;
        return rowOf(keys.at(0).second.toText());
    };
    const Pages oneByOne = write(layout, rows, job);
    EXPECT_EQ(single, 40);
    EXPECT_THAT(texts(oneByOne.pages.at(0)), IsSupersetOf({"名C0", "名C39"}));

    job.environment.findRows = [&](const TableDef& table, const ColumnDef& key, const std::vector<Value>& values,
                                   const std::vector<ColumnDef>& read) {
        EXPECT_EQ(&table, &customers);
        EXPECT_EQ(key.name, code.name);
        EXPECT_TRUE(read.size() == 1 && read.front().name == name.name);
        ++together;
        std::vector<std::optional<Row>> found;
        for (const Value& value : values) {
            EXPECT_TRUE(asked.insert(value.toText()).second) << value.toText().toStdString();
            found.push_back(rowOf(value.toText()));
        }
        return found;
    };
    // Held, or read a part at a time: the first rows name every customer, and each is asked for once.
    for (const Rows& source : {Rows(rows), Rows(std::make_shared<Parted>(rows, 900))}) {
        single = together = 0;
        asked.clear();
        const Pages pages = layOutPages(layout, source, job)->allPages();
        ASSERT_EQ(pages.pages.size(), oneByOne.pages.size());
        for (size_t page = 0; page < pages.pages.size(); ++page)
            EXPECT_EQ(texts(pages.pages[page]), texts(oneByOne.pages[page])) << page;
        EXPECT_EQ(single, 0);
        EXPECT_EQ(together, 1);
        EXPECT_EQ(asked.size(), 40u);
    }
}

TEST_F(WriterTest, LookUpsThatNameAGoodShareOfATableReadTheRestOfItInOneGo) {
    static constexpr Column<QString> code{{"ctm", "ctmno", Kind::text, 10}};
    static constexpr Column<QString> name{{"ctm", "ctmname", Kind::text, 20}};
    static constexpr ColumnDef columns[] = {code, name};
    static constexpr TableDef customers{"main_db", "ctm", columns, {}};
    // Two thousand customers, each on a row of its own and again further on; every one but C1500 is on file.
    for (int row = 0; row < 3000; ++row)
        add(QString("C%1").arg(row % 2000), "品", 1, 1);
    const Layout layout = readLayout("names", "columns:\n  客戶: ctmno\n  名稱: ctm.ctmname\n  數量: qty | sum", {});
    const auto rowOf = [](const QString& key) {
        Row row(Shape::of({code, name}));
        row.set(code, key);
        row.set(name, "名" + key);
        return row;
    };
    job.environment.findTable = [](const QString& table) { return table == "ctm" ? &customers : nullptr; };
    job.environment.findRow = [](const TableDef&, const Environment::Keys&, const std::vector<ColumnDef>&) {
        ADD_FAILURE() << "a customer asked for alone";
        return std::optional<Row>();
    };
    std::set<QString> asked;
    job.environment.findRows = [&](const TableDef&, const ColumnDef&, const std::vector<Value>& values,
                                   const std::vector<ColumnDef>&) {
        std::vector<std::optional<Row>> found;
        for (const Value& value : values) {
            EXPECT_TRUE(asked.insert(value.toText()).second) << value.toText().toStdString();
            found.push_back(value.toText() == "C1500" ? std::nullopt : std::optional(rowOf(value.toText())));
        }
        return found;
    };
    const Pages oneByOne = write(layout, rows, job);
    ASSERT_EQ(asked.size(), 2000u);

    int counted = 0, wholes = 0;
    qint64 tableRows = 0;
    job.environment.countRows = [&](const TableDef&) { return ++counted, tableRows; };
    job.environment.everyRow = [&](const TableDef& table, const ColumnDef& key, const std::vector<ColumnDef>& read,
                                   const std::function<void(const QString&, const Row&)>& take) {
        EXPECT_EQ(&table, &customers);
        EXPECT_EQ(key.name, code.name);
        EXPECT_TRUE(read.size() == 1 && read.front().name == name.name);
        ++wholes;
        // In stored order: the first row of a code is the one found.
        take("C1999", rowOf("C1999"));
        take("C1999", Row(Shape::of({code, name})));
        for (int customer = 0; customer < 20'000; ++customer)
            if (customer != 1500)
                take(QString("C%1").arg(customer), rowOf(QString("C%1").arg(customer)));
    };
    // A table of 20,000 is read whole once some 1,250 of its codes were asked for; one of a million never is.
    for (const auto& [rowsOnFile, whole] : {std::pair(qint64(20'000), 1), {qint64(1'000'000), 0}}) {
        tableRows = rowsOnFile;
        counted = wholes = 0;
        asked.clear();
        const Pages pages = layOutPages(layout, Rows(std::make_shared<Parted>(rows, 900)), job)->allPages();
        ASSERT_EQ(pages.pages.size(), oneByOne.pages.size());
        for (size_t page = 0; page < pages.pages.size(); ++page)
            EXPECT_EQ(texts(pages.pages[page]), texts(oneByOne.pages[page])) << page;
        EXPECT_EQ(counted, 1) << rowsOnFile;
        EXPECT_EQ(wholes, whole) << rowsOnFile;
        if (whole) {
            // What the table lacks is still asked for.
            EXPECT_TRUE(asked.contains("C1500"));
            EXPECT_LT(asked.size(), 1500u);
        } else {
            EXPECT_EQ(asked.size(), 2000u);
        }
    }
}

} // namespace
} // namespace qnvex::report

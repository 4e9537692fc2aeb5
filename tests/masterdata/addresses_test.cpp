/*
 * Checks the tree of cities, districts and roads through the "getaddr" and "addredit" forms and
 * through direct calls of importPlaces and storePlaces. Some tests fill the tree from one short
 * road list, others begin with an empty tree or a few seeded serials. Results are read from the
 * form's columns, from its answer, or from the store by parent serial.
 */
#include "masterdata/addresses/tree.h"
#include "masterdata/forms.h"
#include "platform/values/big5.h"
#include "schema/tables/addr.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::masterdata {
namespace {

using testing::ElementsAre;

// The quoted range holds a comma, so a plain split at commas would break it. Two roads share one
// name and differ in postal code and range.
const QString roads = "郵遞區號,縣市,鄉鎮市區,路名,範圍\r\n"
                      "100,台北市,中正區,八德路,\"單1,3號\"\r\n"
                      "10058,台北市,中正區,八德路,雙全\r\n"
                      "400,台中市,中區,中山路\r\n";

struct Addresses : testing::Test {
    // An empty parent stands for the top level, where the cities are.
    QStringList under(const QString& parent, const Column<QString>& column = addr::name) {
        QStringList values;
        for (const Row& place : placesUnder(firm.store, parent))
            values << place[column];
        return values;
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(Addresses, AreComposedFromPlacesAndWords) {
    importPlaces(firm.store, roads);
    clerk.ask("getaddr").keys("{Alt+A}{Enter}{Alt+B}{Enter}{Alt+R}").photograph().keys("{Enter}12");
    clerk.click("號").keys("3").click("樓").photograph().keys("{F3}");
    // The code is 100, from the first 八德路 row that {Enter} took, and not 10058 from the second.
    EXPECT_EQ(clerk.answer()->key, "100  台北市中正區八德路12號3樓");
}

TEST_F(Addresses, AnotherCityForgetsTheDistrict) {
    importPlaces(firm.store, roads);
    clerk.ask("getaddr").keys("{Alt+A}{Enter}{Alt+B}{Enter}{Alt+A}{Down}{Enter}{Alt+R}");
    // With the district forgotten, {Alt+R} brings up no roads of 中正區; the list holds the cities.
    EXPECT_THAT(clerk.column("name"), ElementsAre("台北市", "台中市"));
    clerk.keys("{Esc}{Esc}").open("addredit").keys("{F2}{Enter}{F2}{Enter}{Alt+R}").photograph();
    EXPECT_THAT(clerk.column("scoop"), ElementsAre("單1,3號", "雙全"));
    clerk.click("city").keys("{F2}{Down}{Enter}{Alt+R}");
    EXPECT_THAT(clerk.column("name"), ElementsAre("中區"));
}

TEST_F(Addresses, AnEmptyTreeIsBegunByHandAndOnlyMarkedRowsAreStored) {
    // The lone space marks the first row. The second, 未勾選, gets no mark and must be missing from
    // the store.
    clerk.open("addredit").expect("無此期間資料").keys("{Alt+R}{F6}台北市{Enter}{Enter} {Enter}{Enter}未勾選");
    clerk.expect("存檔完成,是否繼續", Answer::yes).keys("{F3}");
    EXPECT_THAT(under(""), ElementsAre("台北市"));

    clerk.keys("{Alt+R}{Ctrl+D}").fill("name", "新北市").keys("{Enter} ");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(under(""), ElementsAre("台北市", "新北市"));
}

TEST_F(Addresses, ANewSerialNeitherOverflowsNorBelongsToAnotherLevel) {
    // A chain of three levels whose last serial, 950000, lies near the end of six digits.
    for (const auto& [serial, parent] : {std::pair("100001", ""), {"200002", "100001"}, {"950000", "200002"}})
        firm.add(addr::table, {{addr::serno, serial}, {addr::fatherno, parent}, {addr::type, "7"}});
    WorkTable one(Shape::of(addr::table));
    one.append().set(addr::name, "新");
    // The table sets only a name, so storing has to supply serial, parent and type. Under 200002
    // the new serial is 100002, not a seven-digit one, and the type is 7 like its neighbour's.
    for (const char* parent : {"", "100001", "200002"})
        storePlaces(firm.store, parent, one);

    EXPECT_THAT(under("", addr::serno), ElementsAre("100001", "200003"));
    EXPECT_THAT(under("100001", addr::serno), ElementsAre("200002", "300003"));
    EXPECT_THAT(under("200002", addr::serno), ElementsAre("100002", "950000"));
    EXPECT_THAT(under("200002", addr::type), ElementsAre("7", "7"));
}

TEST_F(Addresses, ABig5ListIsImportedAndItsExportAddsNothing) {
    putFile(firm.folder.filePath("roads.csv"), big5::encode(roads));
    // Two cities, two districts and three road rows make 7, as the two ranges of 八德路 count
    // separately.
    clerk.open("addredit").keys("{Alt+I}").photograph().expect("新增 7 筆").keys("roads.csv{F3}");
    EXPECT_EQ(clerk.formName(), "");

    clerk.open("addredit").expect("轉檔成功").keys("{Alt+T}out.csv{F3}").expect("新增 0 筆").keys("{Alt+I}out.csv{F3}");
    // Adding 0 rows could also mean an empty export. Importing it into an emptied tree shows that
    // it holds all 7.
    transacted(firm.store, [&] { firm.store.remove(addr::table, Condition()); });
    clerk.open("addredit").expect("新增 7 筆").keys("{Alt+I}out.csv{F3}");
}

} // namespace
} // namespace qnvex::masterdata

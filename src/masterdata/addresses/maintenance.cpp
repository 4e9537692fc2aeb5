// Keeping the tree of places: one level at a time by hand, or whole from and to a file.

#include "core/session/waiting.h"
#include "framework/forms.h"
#include "masterdata/addresses/addresses.h"
#include "masterdata/addresses/tree.h"
#include "masterdata/refusals.h"
#include "platform/dbf/csv.h"
#include "platform/values/big5.h"
#include "schema/tables/addr.h"

#include <QFile>
#include <QStringDecoder>

namespace qnvex::masterdata {
namespace {

constexpr auto cityName = textColumn("city", 16), districtName = textColumn("district", 16);
constexpr auto tranmk = numberColumn("tranmk", 1, 0);
constexpr auto filePath = textColumn("path", 250);

class PlaceEditor : public Form {
public:
    explicit PlaceEditor(FormContext context) : Form(std::move(context), "全省地址維護處理") {
        const auto makeNew = [](Entry& at) { at.row.set(addr::serno, "").set(addr::fatherno, ""); };
        const std::vector<Field> columns{
            field(addr::serno, "序號").readOnly(),
            field(addr::fatherno, "上層代號").readOnly(),
            field(addr::name, "名稱"),
            field(addr::areano, "區域號碼"),
            check(tranmk, "更新"),
            field(addr::scoop, "備註").wide(),
        };
        arrange(stack({
            bar(),
            beside({levelBox(
                        cityName, "縣  市", [this] { chooseCity(); }, [this] { setCity({}); }),
                    levelBox(
                        districtName, "鄉鎮市區", [this] { chooseDistrict(); }, [this] { district_.clear(); }),
                    gap()}),
            grid(places_, {.columns = columns, .required = addr::name, .shownLines = 12, .onNewLine = makeNew}),
            label("代入資料說明：1.當[縣市][鄉鎮市區]空白,則代入[縣市]。"),
            label("2.當[縣市]有輸入,而[鄉鎮市區]空白,則代入此[縣市]項下的[鄉鎮市區]。"),
            label("3.當[縣市]及[鄉鎮市區]皆有輸入,則代入此[縣市]及[鄉鎮市區]項下的[路村街]。"),
        }));
    }

private:
    Item bar() {
        const auto importList = [this] {
            if (ask("addrtran"))
                cancel();
        };
        return toolbar(
            {
                button("代入資料", [this] { bringIn(); }).hotKey('R').icon(Icon::list),
                saveButton([this] { save(); }).enabledIf([this] { return canSave_; }),
                button("匯入地址", importList).hotKey('I').icon(Icon::importData),
                button("地址轉檔", [this] { ask("addrtran2"); }).hotKey('T').icon(Icon::exportData),
            },
            {closeButton([this] { cancel(); }).alwaysGetsThrough()});
    }

    /// Only a pick chooses a place, but emptying the box gives the choice up, as the notes on the form promise.
    static Field levelBox(const Column<QString>& column, const char* caption, Handler choose, Handler forget) {
        return field(column, caption).tip("按滑鼠二下可瀏覽資料").onDoubleClick(choose).onLeave([=](Entry& at) {
            if (at.row[column].isEmpty())
                forget(at);
        });
    }

    void setCity(const QString& serial) {
        if (std::exchange(city_, serial) != serial) {
            district_.clear();
            set(districtName, "");
        }
    }

    void chooseCity() {
        if (const auto city = choosePlace(*this, {})) {
            set(cityName, (*city)[addr::name]);
            setCity((*city)[addr::serno]);
        }
        refresh();
        moveTo(districtName);
    }

    void chooseDistrict() {
        if (const auto district = choosePlace(*this, city_)) {
            set(districtName, (*district)[addr::name]);
            district_ = (*district)[addr::serno];
        }
    }

    QString parentPlace() const { return district_.isEmpty() ? city_ : district_; }

    void showPlaces(const WorkTable& places) {
        moveTo(cityName);
        places_ = places.widened({tranmk});
        Grid::of(*this).select(0);
    }

    /// An empty level can be saved too: that is how a level, and the tree itself, is begun.
    void bringIn() {
        showPlaces(placesUnder(store, parentPlace()));
        canSave_ = true;
        if (places_.empty())
            prompter.stop(refusals::nothingInPeriod);
        else
            moveTo("xbrowse1");
    }

    void save() {
        try {
            const Waiting waiting(prompter, "存檔中,請稍候!!!!");
            storePlaces(store, parentPlace(), places_.filtered([](const Row& place) { return place[tranmk] != 0; }));
        } catch (const Error& failure) {
            Grid::of(*this).select(0);
            throw saveFailed(failure);
        }
        canSave_ = false;
        if (prompter.confirm(refusals::savedGoOn))
            showPlaces(WorkTable(places_.shape()));
        else
            cancel();
    }

    WorkTable places_ = store.fetch(from(addr::table).where(addr::type == "9")).widened({tranmk});
    QString city_;
    QString district_;
    bool canSave_ = false;
};

/// A file's path, which must be given, and what to do with it.
Prompt filePrompt(const QString& caption, FileRequest::Purpose purpose, std::function<void(Session&, QString)> use) {
    const auto choose = [=](Entry& at) {
        if (const auto path =
                at.session.prompter.chooseFile({purpose, caption, "CSV (*.csv *.txt)", at.row[filePath], {}}))
            at.row.set(filePath, *path);
    };
    return {caption,
            stack({beside({field(filePath, "檔案名稱").width(50).onDoubleClick(choose),
                           button(Icon::folder, "選擇檔案 (F2)", choose)}),
                   label("每行一條路,以逗號分隔: 郵遞區號,縣市,鄉鎮市區,路村街,備註")}),
            [use](Entry& at) {
                if (at.row[filePath].isEmpty())
                    throw Refusal("請輸入檔案名稱");
                use(at.session, at.session.folder.filePath(at.row[filePath]));
            }};
}

void importFile(Session& session, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Refusal("無法開啟檔案 " + path, BoxKind::stop);
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    const int added = importPlaces(session.store, utf8.hasError() ? big5::decode(bytes) : text);
    session.prompter.inform(QString("匯入完成,新增 %1 筆").arg(added));
}

void exportFile(Session& session, const QString& path) {
    if (QFile::exists(path) && !session.prompter.confirm(path + " 已存在,是否覆蓋?"))
        throw Refusal();
    writeCsv(path, listPlaces(session.store));
    session.prompter.inform(refusals::converted);
}

} // namespace

void registerAddressMaintenance(FormRegistry& forms) {
    forms.add<PlaceEditor>("addredit");
    forms.add("addrtran", [] { return filePrompt("匯入地址", FileRequest::Purpose::open, importFile); });
    forms.add("addrtran2", [] { return filePrompt("地址轉檔", FileRequest::Purpose::save, exportFile); });
}

} // namespace qnvex::masterdata

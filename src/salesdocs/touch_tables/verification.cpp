/*
 * Signs a staff member in by code, password and shift, on a typed form or on one of touch tiles.
 * Both forms start from the shift in their arguments' key, blank the password box once it is read,
 * and hand the entry to verifyStaff. Its result goes through answerOf into finish, and a caller
 * gets the staff back from that choice with answeredStaff. The touch form keeps what was touched
 * as codes in its own members and shows them on the tiles again after a touch or a page turn.
 */
#include "salesdocs/touch_tables/verification.h"

#include "core/users/password.h"
#include "platform/devices/desktop.h"
#include "salesdocs/front_desk/tile_panel.h"
#include "salesdocs/refusals.h"
#include "salesdocs/touch_tables/staff.h"
#include "schema/tables/possch.h"
#include "schema/tables/psusermark.h"
#include "schema/views.h"

namespace qnvex::salesdocs::touch_tables {

namespace {

constexpr auto passwordBox = textColumn("password", passwordWidth);
constexpr char caption[] = "點餐人員驗證";

qnvex::Command giveUp() {
    return button("放棄", [](Entry& at) { at.form.cancel(); })
        .named("cancelbtn")
        .icon(Icon::cancel)
        .alwaysGetsThrough();
}

/// A list of staff or shifts a page of tiles at a time, with the one that was touched.
class TilePages {
public:
    TilePages(std::vector<Named> entries, int tiles) : entries_(std::move(entries)), tiles_(tiles) { turn(0); }

    const touch::Page& page() const { return page_; }
    const std::vector<Named>& entries() const { return entries_; }
    /// The entry of a tile of the page shown; none past the page's last.
    const Named* at(int tile) const {
        // `tile` counts from 0 within the page. The index is used only once `tile` is known to lie
        // within page_.tiles, which is shorter than tiles_ on a page that is not full.
        const int index = touch::Pager(tiles_, int(entries_.size())).firstOf(page_.current) + tile;
        return tile < int(page_.tiles.size()) ? &entries_[index] : nullptr;
    }
    /// Back on the first page and on beyond the last show that page again.
    void turn(int by) {
        const touch::Pager pager(tiles_, int(entries_.size()));
        // The page is built anew, so the old captions go with it. The upper bound is kept at 1 or
        // more because std::clamp needs it no lower than the lower bound, which a total of 0 would
        // break. With 3 pages, a turn by 1 from page 3 asks for 4 and gets 3.
        page_ = {.total = pager.total(), .current = std::clamp(page_.current + by, 1, std::max(pager.total(), 1))};
        page_.paged = pager.isPaged();
        for (int index = 0; index < pager.countOf(page_.current); ++index) {
            const Named& entry = entries_[pager.firstOf(page_.current) + index];
            // An entry with a blank name shows its code instead: code "07" with the name "  "
            // gives the caption "07".
            page_.tiles.push_back({.caption = entry.name.trimmed().isEmpty() ? entry.code : entry.name.trimmed()});
        }
    }
    /// Puts the captions on the tiles `stem`1 on, the chosen one ticked.
    void show(Form& form, const QString& stem, const QString& chosen) const {
        // The tick follows the code and not the tile's position, so a choice has it again when its
        // page is turned back to. at(tile) is not null here, as the loop stays within page_.tiles.
        for (int tile = 0; tile < int(page_.tiles.size()); ++tile)
            if (Control* shown = form.control(stem + QString::number(tile + 1)))
                shown->setCaption((at(tile)->code == chosen ? "✔" : "") + page_.tiles[tile].caption);
    }

private:
    std::vector<Named> entries_;
    int tiles_;
    touch::Page page_;
};

/// `class2`: the code and the password typed, the shift picked.
class TypedVerification : public Form {
public:
    explicit TypedVerification(FormContext context) : Form(std::move(context), caption) {
        hold(passwordBox);
        arrange(stack({
            rows({{key(psusermark::logno, "人員代號", {psusermark::logno, "seekpsuser"}).width(12),
                   lookedUp(psusermark::logname, "姓名", psusermark::logno)},
                  {key(possch::schno, "班別", {possch::schno, "seekpossch"}).width(12),
                   lookedUp(possch::schname, "班別名稱", possch::schno)},
                  {field(passwordBox, "密碼").secret().width(12)}}),
            beside({gap(), okButton([this] { enter(); }), giveUp()}),
        }));
        set(possch::schno, arguments.key.trimmed());
    }

private:
    void enter() {
        // The password is copied out before the box is blanked, and the box has the cursor before
        // the check runs, so a check that throws leaves it ready for another try. finish is
        // reached only when verifyStaff returns.
        const QString typed = get(passwordBox);
        set(passwordBox, "");
        moveTo(passwordBox);
        finish(answerOf(verifyStaff(store, get(psusermark::logno), typed, get(possch::schno))));
    }
};

/// `class3`: the staff and the shifts as tiles, the password on the screen's keyboard.
class TouchVerification : public Form {
public:
    explicit TouchVerification(FormContext context)
        : Form(std::move(context), caption), staff_(staffOf(store), staffTiles), shifts_(shiftsOf(store), shiftTiles) {
        hold(passwordBox);
        // The handlers keep references to the pages and the chosen code passed in, so these must
        // be members of the form and not locals of the constructor.
        const auto panel = [this](const QString& stem, int tiles, TilePages& pages, QString& chosen) {
            return touch::pagedTiles(
                stem, tiles, [&pages] { return touch::panelOf(pages.page()); },
                [this, &pages, &chosen](int tile) {
                    if (const Named* touched = pages.at(tile))
                        chosen = touched->code;
                    moveTo(passwordBox);
                    show();
                },
                [this, &pages](int by) {
                    pages.turn(by);
                    show();
                });
        };
        Items body{
            framed("點餐人員", staff_.entries().empty() ? label("尚未建立前檯人員資料")
                                                        : flow(4, panel("usrbtn", staffTiles, staff_, member_))),
            beside({field(passwordBox, "密碼").secret().width(16),
                    button(Icon::keyboard, "呼叫螢幕鍵盤", [this] { screenKeyboard(); }).named("cmdkeyboard"), gap()})};
        // A firm that keeps no shifts is not asked for one.
        if (!shifts_.entries().empty())
            body.push_back(framed("班別", flow(4, panel("schbtn", shiftTiles, shifts_, shift_))));
        body.push_back(beside({gap(), okButton([this] { enter(); }), giveUp()}));
        arrange(stack(body));
        // The offered shift is taken only where the list has it; a code not among the shifts
        // leaves shift_ empty.
        for (const Named& shift : shifts_.entries())
            if (shift.code == arguments.key.trimmed())
                shift_ = shift.code;
    }

protected:
    void opened() override { show(); }

private:
    static constexpr int staffTiles = 12;
    static constexpr int shiftTiles = 4;

    void show() {
        staff_.show(*this, "usrbtn", member_);
        shifts_.show(*this, "schbtn", shift_);
        refresh();
    }

    // The box is emptied before the staff member is checked, so a refusal for want of one also
    // means typing the password again. An empty shift_ is not refused here but goes on to
    // verifyStaff.
    void enter() {
        const QString typed = get(passwordBox);
        set(passwordBox, "");
        moveTo(passwordBox);
        if (member_.isEmpty())
            throw Refusal("請選擇點餐人員", BoxKind::stop);
        finish(answerOf(verifyStaff(store, member_, typed, shift_)));
    }

    void screenKeyboard() {
        moveTo(passwordBox);
        if (!startScreenKeyboard())
            prompter.inform(refusals::noScreenKeyboard);
        moveTo(passwordBox);
    }

    TilePages staff_, shifts_;
    QString member_, shift_;
};

Picker shiftPicker() {
    return {"班別選擇視窗", views::possch_sv, {field(possch::schno, "班別代號"), field(possch::schname, "班別名稱")}};
}

} // namespace

// The shift travels as a one-row table beside the key: salesperson "A1" on shift "2" becomes the
// key "A1" and a row whose schno is "2". answeredStaff reads this layout back, so the two must
// change together.
Choice answerOf(const Staff& staff) {
    WorkTable shift({possch::schno});
    shift.append().set(possch::schno, staff.shift);
    return {.key = staff.salesperson, .rows = shift};
}

Staff answeredStaff(const std::optional<Choice>& answer) {
    if (!answer)
        return {};
    return {answer->key.trimmed(), answer->rows.empty() ? QString() : answer->rows[0][possch::schno].trimmed()};
}

void registerVerification(FormRegistry& forms) {
    forms.add<TypedVerification>("class2");
    forms.add<TouchVerification>("class3");
    forms.add("seekpossch", shiftPicker);
}

} // namespace qnvex::salesdocs::touch_tables

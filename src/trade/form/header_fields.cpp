/*
 * Builds the header fields, totals block and side buttons that document forms have in common.
 * Controls name the sales slip's columns and have the form translate them into its own, and their
 * handlers pass changes on to the number preview or to the matching step of the totals. Handlers
 * hold the form by reference and run later, while settings read directly in a function are fixed
 * when the control is built. The two guards near the end stop a command by throwing when the form
 * is in the wrong mode.
 */
#include "trade/form/header_fields.h"

#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "schema/tables/case.h"
#include "schema/tables/company.h"
#include "schema/tables/currency.h"
#include "schema/tables/dept.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sig.h"
#include "schema/tables/tkind.h"
#include "trade/amounts/totals.h"

namespace qnvex::trade {

Field numberField(DocumentForm& form, const QString& caption, const char* picker) {
    // Leaving the box matters for a typed number too: the preview then keeps the number as it is
    // but still copies it to a project code that follows it.
    return mainKey(form.kind.number, caption, picker)
        .enabledIf([&form] { return form.typesNumber(); })
        .onLeave([&form] { form.previewNumber(); });
}

Field dateField(DocumentForm& form, const QString& caption, const QString& whenEmpty) {
    const auto preview = [&form, whenEmpty](Entry& at) {
        // Only a new document whose number depends on the date needs a fresh preview, so changing
        // the date of a stored one leaves its number alone.
        if (form.mode() != Mode::add || !form.numbering || !form.numbering->isDated())
            return true;
        // Answering OK returns false without a preview, while cancelling goes on and previews with
        // the blank date.
        if (at.row[form.kind.date].isEmpty() && form.prompter.show({BoxKind::stopOrCancel, whenEmpty}) == Answer::ok)
            return false;
        form.previewNumber();
        return true;
    };
    return field(form.kind.date, caption).todayIfEmpty().onLeave(preview);
}

Field warehouseField(DocumentForm& form, const QString& caption) {
    return combo(form.own(outp::stno), caption, refer::warehouses).listedOnly();
}

Field documentKindField(DocumentForm& form) {
    // The kind's name is what is stored, as far as it fits.
    const ColumnDef column = form.own(outp::tkindno);
    // Each name is cut to the column's size in the list already, so that a choice equals the value
    // that can be stored.
    const auto names = [column](Session& session) {
        Options list;
        for (const Row& kind : session.store.fetch(from(tkind::table).orderBy({tkind::tkindno})))
            list.push_back({column.fit(kind[tkind::tkindname]), {}});
        return list;
    };
    return combo(column, "單據類別", names).skipped();
}

Item projectFields(DocumentForm& form, EnterRoad road) {
    // Closed where the project code follows the number, because the next preview would overwrite
    // what was typed.
    Field project = key(form.own(outp::caseno), "專案代號", refer::project).enabledIf([&form] {
        return !form.projectFollowsNumber();
    });
    if (road == EnterRoad::passes)
        project = std::move(project).skipped();
    return beside({std::move(project), lookedUp(case_::casename, "", outp::caseno).width(12).tip("專案名稱")});
}

Item departmentFields(DocumentForm& form) {
    return beside({key(form.own(outp::deptno), "部門代號", refer::department).skipped(),
                   lookedUp(dept::deptname, "", outp::deptno).width(12).tip("部門名稱")});
}

Field companyField(DocumentForm& form) {
    return key(form.own(outp::titleno), "公司代號", {company::titleno, "seekcompany"}).skipped();
}

Field dataGroupField(DocumentForm& form) {
    // The settings decide whether the group is shown at all, and the user's own right whether it
    // can be changed.
    return key(form.own(outp::dtgno), "群        組", refer::dataGroup)
        .width(12)
        .skipped()
        .shownIf(form.settings[setting::userRights])
        .enabledIf(form.session.user.changesGroup);
}

Field keyerField(DocumentForm& form) {
    return field(form.own(outp::erpuser), "經  辦  人")
        .width(12)
        .readOnly()
        .shownIf(form.settings[setting::userRights]);
}

Item currencyFields(DocumentForm& form, CurrencyShown currency, const QString& rateCaption) {
    const bool shown = form.settings[setting::documentsHaveCurrency];
    const auto takeCurrency = [&form](Entry& at) {
        // The listed rate is fetched only while the rate is 0, so a rate of 31.5 already in the
        // box stays when the currency box is left.
        if (at.row[outp::exrate] == 0)
            at.row.set(outp::exrate,
                       getfldname(at.session.store, currency::exrate, currency::curtype, at.row[outp::curtype]));
        // Needed even when the rate did not change, since the currency may alter the decimals of
        // the amounts and so the sums.
        form.subtotal();
    };
    return beside({
        combo(form.own(outp::curtype), "幣　　別", listOf(currency::curtype, currency::exrate))
            .width(4)
            .skipped()
            .shownIf(shown || currency == CurrencyShown::always)
            .onLeave(takeCurrency),
        field(form.own(outp::exrate), rateCaption).width(7).skipped().shownIf(shown).onChange([&form] {
            form.subtotal();
        }),
    });
}

Field taxTypeField(DocumentForm& form, const QString& caption) {
    // Another tax type means another tax, so a typed tax is worked out anew here, unlike in a
    // subtotal.
    return options(form.own(outp::taxmark), caption, {"三聯", "二聯", "零稅"}).skipped().onChange([&form] {
        form.retax();
    });
}

Placed TotalsBlock::place(Form& base) const {
    auto& form = dynamic_cast<DocumentForm&>(base);
    const auto figure = [&](const ColumnDef& like, const QString& caption) {
        return field(form.own(like), caption).amount().shownIf(form.seesPrices());
    };
    // Home figures take their decimals from the settings, not from the document's currency, and
    // are only ever results.
    const auto homeFigure = [&](const ColumnDef& like, const QString& caption) {
        return figure(like, caption).decimals(form.settings[setting::homeCurrencyDecimals]).readOnly();
    };
    const bool isTyped = form.settings[setting::taxIsTyped];
    // The block is copied into the handler, which may run after the declaration is gone. Where the
    // tax is not typed, or outside an edit, a right click does nothing.
    const auto askRate = [&form, isTyped, block = *this] {
        const auto rate = isTyped && form.isEditing() ? form.ask(block.rateDialog) : std::nullopt;
        if (!rate)
            return;
        // The rate is a percentage: 5 on an amount of 2000 gives a tax of 100. It is rounded to
        // the block's own decimals if set, otherwise to those of the document's amounts.
        const Decimal tax = Decimal::leading(rate->key) / 100 * form.get(outp::amount);
        form.set(outp::tax, tax.rounded(block.ratedTaxDecimals.value_or(form.amountDecimals())));
        // The chain is entered at its last step, as retax() would replace the tax just worked out.
        form.addTax();
    };
    Items own{
        figure(outp::amount, subtotalCaption).readOnly(),
        figure(outp::tax, taxCaption)
            .enabledIf(isTyped)
            .tip("按右鍵可自行輸入稅率")
            .onLeave([&form] { form.addTax(); })
            .onRightClick(askRate),
        figure(outp::tamount, totalCaption).readOnly(),
    };
    // A document without totals in home currency, as the customer order, shows its own alone.
    if (!form.header().has(outp::otamount.name) || !showsHomeCurrency)
        return totals(own)(form);
    // Home and document figures alternate, so that the two forms of each total stand together.
    return totals({homeFigure(outp::oamount, "台幣小計"), own[0], homeFigure(outp::otax, "台幣稅金"), own[1],
                   homeFigure(outp::otamount, "台幣總計"), own[2]},
                  2)(form);
}

Command removeTaxButton(DocumentForm& form, const QString& caption) {
    const auto removeTax = [&form] {
        // Brings the amount up to date with the lines before it is kept as the gross, from which
        // the tax is derived below.
        form.subtotal();
        const Decimal gross = form.get(outp::amount);
        for (Row& line : form.items)
            line.set(opitem::saleprice, (line[opitem::saleprice] / withTax).rounded(form.decimals.price));
        form.subtotal();
        // The tax is the difference between the old and new sums, not a percentage, so the
        // rounding of unit prices ends up in it and the total holds. A gross of 1050 whose lines
        // now come to 1000 gives a tax of 50.
        form.header().set(outp::taxmark, 1).set(outp::tax, gross - form.get(outp::amount));
        // The button is shown only where the tax is typed, and there a subtotal keeps the tax and
        // just adds it to the amount.
        form.subtotal();
    };
    return button(caption, removeTax)
        .hotKey('E')
        .tip("將單價含稅轉未稅")
        .whileEditing()
        .shownIf(form.settings[setting::taxIsTyped] && form.seesPrices());
}

Item goodsPhoto(DocumentForm& form) {
    // Looked up anew at each call from the grid's current line, so picture and caption follow the
    // selection. Goods without a photo show the stock image.
    const auto path = [&form] {
        const QString own =
            getfldname(form.store, goods::photopath, goods::goodno, form.lineGrid().line()[opitem::goodno]);
        return own.isEmpty() ? "emplogo.bmp" : own;
    };
    Field photo = picture(goods::photopath, "").named("photoctn").tip("貨品照片").width(16).readOnly();
    // The picture is computed from the line's goods, so the document needs no photo column.
    photo.computation = [path](Entry&) { return path(); };
    const auto caption = [&form](Entry&) {
        const QString code = form.lineGrid().line()[opitem::goodno];
        return code.isEmpty() ? "貨品照片" : code;
    };
    const bool shown = form.settings[setting::showGoodsPhoto];
    return stack({computed(textColumn("photogoods", 16), "", caption).shownIf(shown),
                  std::move(photo).shownIf(shown).onDoubleClick([&form, path] {
                      form.ask("bigphoto", {.key = path()});
                      form.lineGrid().goTo(opitem::goodno);
                  })});
}

void requireEditing(const Form& form) {
    if (!form.isEditing())
        throw Refusal("本功能須於增修狀態下,才能執行", BoxKind::stop);
}

void requireBrowsing(const Form& form) {
    if (form.isEditing())
        throw Refusal("此功能在查詢狀態下才可以使用");
}

Command calendarButton(DocumentForm& form) {
    const auto pick = [&form] {
        // The date travels to the dialog and back as ISO text. Closing it without a choice leaves
        // the document's date alone.
        if (const auto day = form.ask("zrcalendar", {.key = form.get(form.kind.date).toIso()});
            day && !day->key.isEmpty())
            form.set(form.kind.date, Date::fromIso(day->key));
    };
    return button(Icon::calendar, "萬年曆", pick).named("calendar").whileEditing();
}

Command footerButton(DocumentForm& form, const Column<QString>& remarks) {
    const auto addFooter = [&form, remarks] {
        const auto chosen = form.ask("getsigno");
        if (!chosen || chosen->key.isEmpty())
            return;
        const Row footer = form.store.firstOrBlank(rowsWith({{sig::signo, chosen->key}}));
        QStringList lines;
        for (const ColumnDef& line :
             {sig::line_1, sig::line_2, sig::line_3, sig::line_4, sig::line_5, sig::line_6, sig::line_7, sig::line_8})
            lines.push_back(footer.value(line.name).toText().trimmed());
        // The footer goes below existing remarks, or stands alone when there are none. Its blank
        // lines are joined as well, so the block takes eight lines and keeps its layout.
        const QString notes = form.get(remarks).trimmed();
        form.set(remarks, (notes.isEmpty() ? QString() : notes + "\r") + lines.join("\r"));
    };
    return button(Icon::more, "代入單尾資料", addFooter).named("getsigno").whileEditing().needsForm("getsigno");
}

} // namespace qnvex::trade

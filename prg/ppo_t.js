// 採購單的抬頭 (cTitleprg = "ppo_t"):公司名稱、地址電話傳真 (有地址時)、列印日期與頁次,各列合併 A 至 G 欄。
{
    const line = (column, text, look) => {
        omyexcel.merge(nrow, 1, 7);
        omyexcel.cell(nrow, column, text, Object.assign({font: "標楷體", style: "標準"}, look));
        ++nrow;
        ++npgrow;
    };
    line(nmidcol, _xtitle.trim(), {style: "粗體", size: 18, align: "centre"});
    if (_xaddress.trim()) {
        const contacts = [_xaddress.trim(), "TEL:" + _xtel.trim(), "FAX:" + _xfax.trim()];
        line(nmidcol, contacts.join("     "), {size: 9, align: "centre"});
    }
    line(1, "列印日期:" + dtoc(_xtoday) + "/頁次:" + String(npage).trim(), {size: 10, align: "right"});
}

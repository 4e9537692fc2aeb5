// 採購單的結尾 (cEndprg = "ppo_e"):小計、稅金、總計三列 (F 欄標題,G 欄金額文字),空一列,
// 再寫備註,每行一列。金額取自採購單列印的 nAmount、nTax、nTamount,備註取自 cRemark。
{
    // A number as text of that width with that many decimals, halves away from zero.
    const fixed = (number, width, decimals) => {
        const scaled = Math.round(Number((Math.abs(number) * 10 ** decimals).toPrecision(15)));
        return (Math.sign(number) * scaled / 10 ** decimals).toFixed(decimals).padStart(width);
    };
    const closing = value => ({value, font: "30", size: 10});
    const remark = value => ({value, font: "20", size: 10});
    const blanks = (count, cell) => Array.from({length: count}, () => cell(null));

    for (const [caption, amount, decimals] of [["小計:", nAmount, 4], ["稅金:", nTax, 4],
                                               ["總計:", nTamount, Number(cPridec) || 0]])
        listdata(7, [...blanks(5, closing), closing(caption), closing(fixed(Number(amount) || 0, 14, decimals))], 7);
    ++nrow;
    ++npgrow;
    listdata(7, [remark("備註:"), ...blanks(6, remark)], 0);
    for (const piece of String(cRemark ?? "").split(/\r\n|\r|\n/))
        listdata(7, [remark(piece || null), ...blanks(6, remark)], 0);
}

// 期間應付帳款明細的總計列 (cEndprg = "getppaym")。第 1 欄寫「總計:共 n 筆」;第 7、8、9 欄為 S 或 T 型態時,
// 分別寫所有匯出列的應付 (tamount)、已付含折讓 (moneypay + discount)、未付 (tamount - moneypay - discount),
// 各乘該列匯率 (0 作 1) 後加總,依該欄小數位數四捨五入,寫成 14 位寬的文字。其他 S、T 欄寫該欄的合計,
// 其餘各欄空白,四邊框線。
{
    // A number as text of that width with that many decimals, halves away from zero.
    const fixed = (number, width, decimals) => {
        const scaled = Math.round(Number((Math.abs(number) * 10 ** decimals).toPrecision(15)));
        return (Math.sign(number) * scaled / 10 ** decimals).toFixed(decimals).padStart(width);
    };
    const amount = value => Number(value) || 0;
    const owed = {
        7: row => amount(row.tamount),
        8: row => amount(row.moneypay) + amount(row.discount),
        9: row => amount(row.tamount) - amount(row.moneypay) - amount(row.discount),
    };
    const exported = rows.slice(0, ncounter);
    const rate = row => amount(row.exrate) || 1;
    const cellOf = (column, value) => ({value, font: afstyle[column], size: afsize[column]});
    const cells = [cellOf(1, "總計:共" + String(ncounter).padStart(4) + " 筆")];
    for (let column = 2; column <= nfieldn; ++column) {
        const summed = aftype[column] == "S" || aftype[column] == "T";
        const total = !summed ? null
                      : owed[column] ? exported.reduce((sum, row) => sum + owed[column](row) * rate(row), 0)
                                     : atotsum[column];
        cells.push(cellOf(column, total == null ? null : fixed(total, 14, afdec[column])));
    }
    listdata(nfieldn, cells, 2);
}

// 業務銷貨明細匯出的總計列 (cEndprg = "pdayos_e")。第 1 欄寫「總計:共 筆數 筆」,種類 S 或 T 的各欄都寫
// nTaxamt + nAmtamt (報表的稅額與本幣金額總計) 依該欄小數位數四捨五入,其他欄空白。
{
    const round = (number, decimals) => {
        const scaled = Math.round(Number((Math.abs(number) * 10 ** decimals).toPrecision(15)));
        return Math.sign(number) * scaled / 10 ** decimals;
    };
    const total = (Number(nTaxamt) || 0) + (Number(nAmtamt) || 0);
    const cellOf = (column, value) => ({value, font: afstyle[column], size: afsize[column], decimals: afdec[column]});
    const cells = [cellOf(1, "總計:共" + String(ncounter).padStart(4) + " 筆")];
    for (let column = 2; column <= nfieldn; ++column)
        cells.push(aftype[column] == "S" || aftype[column] == "T" ? cellOf(column, round(total, afdec[column]))
                                                                    : cellOf(column, null));
    listdata(nfieldn, cells, 2);
}

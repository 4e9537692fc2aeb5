// 合計列 (cEndprg = "pctmtott_e")。第 1 欄寫「合計：」,第 2 欄起寫 nFuntot[欄號] 的文字,
// 字型與大小依各欄設定,四邊框線。nFuntot 由匯出格式檔填入,欄號由 1 起算。
{
    msgbox("CMS.Excel資料轉檔中,處理 [ 合計 ] 請稍待...........");
    const totals = typeof nFuntot == "undefined" ? [] : nFuntot;
    const cellOf = (column, value) => ({value, font: afstyle[column], size: afsize[column]});
    const cells = [cellOf(1, "合計：")];
    for (let column = 2; column <= nfieldn; ++column)
        cells.push(cellOf(column, String(totals[column] ?? "").trim()));
    listdata(nfieldn, cells, 3);
}

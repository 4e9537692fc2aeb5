// 資料匯出格式檔 (JavaScript)。報表的資料在 rows,每筆的欄位名稱列於 fields。
//
// 每欄一個 cFldtype1、cFldtype2 ...,欄數放在 nfieldn:
//     "種類,小數位,欄寬,字型,大小,間距,標題,內容"      例: cFldtype3 = "S,2,12.0,21,11,00,金額,tradeqty * saleprice"
//   種類  S 或 T 加總,X 隱藏,其他字母為一般欄
//   字型  兩位數: 1 標楷體 2 新細明體 3 GRAMAN,再接 1 標準 2 粗體 3 斜體
//   內容  欄位名稱或運算式;常數寫成 $12、@文字、!日期
//
// 以下列出全部欄位,請依需要改寫。
nfieldn = fields.length;
fields.forEach((field, index) => {
    this["cFldtype" + (index + 1)] = "C,0,14.0,21,11,00," + field + "," + field;
});

cfunction = "資料匯出";           // 報表名稱
nmidcol = Math.ceil(nfieldn / 2); // 標題置中於第幾欄
nheadline = criteria.length;      // 表頭文字 cHead1、cHead2 ... 的行數
criteria.forEach((line, index) => {
    this["cHead" + (index + 1)] = line;
});
ncontentline = 1; // 1: 列出欄位標題
nlinetype = 3;    // 框線: 0 無,1 直線,3 格線,4 橫線
cSubmark = "0";   // "1": 依第一欄分組
cSubtotprg = "*"; // 每組的小計列
cEndprg = "*";    // 總計列

// cPlistprg、cListprg、cSubtotprg、cEndprg 也可以是函數或 prg 資料夾內的程式名稱,用 listdata 自行寫出一列:
//     cEndprg = () => listdata(3, ["合計", null, {value: atotsum[3], font: "22", size: 11, decimals: 2}], 2);
// prg 資料夾內現成的程式:
//     cEndprg = "pctmtott_e";  合計列,第 2 欄起寫 nFuntot[欄號] (貨品資料列印的 nFuntot 有 8 欄可填)
//     cTitleprg = "ppo_t", cFuncprg = "ppo_f", cEndprg = "ppo_e";  採購單 (7 欄) 的抬頭、報表名稱與小計、稅金、總計、備註
eprint();

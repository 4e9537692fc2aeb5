// 業務銷貨明細報表的資料匯出格式 (由標準匯出格式 stdrptexport 改寫)。總計列由 pdayos_e 寫出含稅總計。
nfieldn = 8;
cFldtype1 = "C,0,11.0,21,11,00,日期,tradedate";
cFldtype2 = "C,0,12.0,21,11,00,單號,tradeno";
cFldtype3 = "C,0,10.0,21,11,00,客戶代號,ctmno";
cFldtype4 = "C,0,20.0,21,11,00,貨品代號,goodno";
cFldtype5 = "N,2,10.0,21,11,00,數量,tradeqty";
cFldtype6 = "N,4,12.0,21,11,00,單價,saleprice";
cFldtype7 = "N,2,10.0,21,11,00,稅額,tax * (Number(exrate) || 1)";
cFldtype8 = "S,0,14.0,21,11,00,含稅總計,tradeqty * saleprice * (Number(exrate) || 1)";

cfunction = "業務銷貨明細報表";
nmidcol = 4;
nheadline = criteria.length;
criteria.forEach((line, index) => {
    this["cHead" + (index + 1)] = line;
});
ncontentline = 1;
nlinetype = 3;
cSubmark = "0";
cEndprg = "pdayos_e";

eprint();

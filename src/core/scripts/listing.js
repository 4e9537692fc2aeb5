// The spreadsheet engine of export programs. prg/stdrptexport.js shows how a program drives it.
//
// A row for listdata is an array of cells. A cell is null (empty), a text, number or date, or
// {value, font, size, decimals}, where `font` is two digits: typeface, then style. A text is never evaluated.

var omyexcel, nrow, npgrow, npage, nejectrow, ncounter, nsubcounter, nsubno, cexitmark, csavedata, lcdatastr;
var afname, aftype, afdec, afstyle, afsize, afspace, afcap, afcolwidth, afcapstyle, afcapsize, afcol, asubsum, atotsum;
var cTitleprg, cFuncprg, cHeadprg, cContentprg, cPlistprg, cListprg, cSubtotprg, cEndprg, cBelowprg;
var cSubmark, cEndstatus, excelon, exceloff, listtitle, listdata, eprint, eprint_e, eprint_s, eprint_l;

(function (world) {
    const typefaces = {1: "標楷體", 2: "新細明體", 3: "GRAMAN"};
    const styles = {1: "標準", 2: "粗體", 3: "斜體"};
    const evaluate = eval; // under another name it sees the program's variables and none of these

    const wording = (chinese, english) => getNmark("0", 97, 1) == "!" ? english : chinese;
    const isSummed = column => aftype[column] == "S" || aftype[column] == "T";
    const columnsFrom = first => afcol.filter(column => column >= first);

    /// A hook is a function, the name of one, or the name of a program in prg.
    function runHook(hook, builtIn) {
        const named = hook == "*" ? builtIn : typeof hook == "string" && world[hook] || hook;
        if (typeof named == "function")
            named();
        else if (named)
            doprg(named);
    }

    function nextRow() {
        ++nrow;
        ++npgrow;
    }

    /// Rows and columns count from 1. Edges are letters of "LTRB": lower case thin, upper case medium.
    const sheet = {
        cell(row, column, value, look = {}) {
            _sheet.cell(row, column, value, look.font, look.style, look.size, look.align, look.wrap, look.edges,
                        look.decimals);
        },
        merge: (row, firstColumn, lastColumn) => _sheet.merge(row, firstColumn, lastColumn),
        width: (column, characters) => _sheet.width(column, characters),
    };

    excelon = function () {
        _sheet.begin();
        omyexcel = sheet;
        nrow = npgrow = 1;
        npage = 0;
    };

    exceloff = function (visible) {
        runHook(cEndprg, eprint_e);
        const file = _sheet.end();
        if (visible == "1")
            excelopen(file);
        cTitleprg = cFuncprg = cHeadprg = cContentprg = cBelowprg = cSubtotprg = cSubmark = cEndprg = "";
        omyexcel = nejectrow = undefined;
        return file;
    };

    listdata = function (ncells, cells, style = 1) {
        if (!Array.isArray(cells))
            throw new Error("listdata 的資料須為儲存格陣列");
        lcdatastr = cells;
        const lines = Math.abs(style);
        cells.slice(0, ncells).forEach((given, index) => {
            const cell = given instanceof Object && !(given instanceof Date) ? given : {value: given};
            const sides = (index == 0 ? "l" : "") + (index == ncells - 1 ? "r" : "");
            const edges = {1: "lr", 2: "tb" + sides, 3: "lrtb", 4: "tb", 7: "t", 8: "b"}[lines];
            const look = {edges, wrap: style < 0 && given != null, decimals: cell.decimals};
            const [typeface, slant] = String(cell.font);
            if (cell.value != null && typefaces[typeface] && styles[slant])
                Object.assign(look, {font: typefaces[typeface], style: styles[slant], size: cell.size});
            sheet.cell(nrow, index + 1, cell.value, look);
        });
        // A blank keeps a long text of the last column from running on.
        if (style != 0 && style != -99 && cells.length >= ncells)
            sheet.cell(nrow, ncells + 1, " ");
        nextRow();
    };

    function headingLine(column, text, size, look) {
        sheet.cell(nrow, column, text, Object.assign({font: typefaces[1], size}, look));
        nextRow();
    }

    function titleBlock() {
        headingLine(nmidcol, _xtitle.trim(), 18, {style: styles[2], align: "centre"});
        if (_xaddress.trim()) {
            const contacts = [_xaddress.trim(), "TEL:" + _xtel.trim(), "FAX:" + _xfax.trim()];
            headingLine(nmidcol, contacts.join("     "), 9, {align: "centre"});
        }
        headingLine(1, "列印日期:" + dtoc(_xtoday) + "/頁次:" + npage, 10);
    }

    function captionRow() {
        for (const column of columnsFrom(1)) {
            const [typeface, slant] = afcapstyle[column];
            sheet.cell(nrow, column, afcap[column], {
                font: typefaces[typeface] || typefaces[1], style: styles[slant], size: afcapsize[column], edges: "lrTB"
            });
        }
        nextRow();
    }

    listtitle = function () {
        npgrow = 0;
        runHook(cTitleprg || titleBlock);
        runHook(cFuncprg || (() => headingLine(nmidcol, cfunction, 14, {style: styles[2], align: "centre"})));
        for (let number = 1; number <= nheadline; ++number) {
            const line = String(world["cHead" + number]);
            headingLine(1, line.replace(/^!/, ""), 11, {wrap: line.startsWith("!")});
        }
        if (nheadline == 0)
            runHook(cHeadprg);
        if (ncontentline <= 0)
            runHook(cContentprg);
        else if (readColumns())
            captionRow();
    };

    /// Fills the column arrays, counted from 1, from "kind,decimals,width,font,size,spacing,caption,content".
    function readColumns() {
        [afname, aftype, afdec, afstyle, afsize, afspace, afcap, afcolwidth, afcapstyle, afcapsize, afcol] =
            Array.from({length: 11}, () => []);
        for (let column = 1; column <= nfieldn; ++column) {
            const specification = String(world["cFldtype" + column] || "");
            const [kind, decimals, width, font, size, spacing, caption, ...content] = specification.split(",");
            if (content.length == 0) {
                msgbox("W" + wording("欄位設定格式錯誤!", "Field is set to the malformed!") + specification);
                return false;
            }
            afcol[column] = column;
            aftype[column] = kind;
            afdec[column] = Number(decimals) || 0;
            afcolwidth[column] = Number(width) || 8.38;
            afstyle[column] = afcapstyle[column] = font;
            afsize[column] = Number(size);
            afcapsize[column] = Number(size) || 11;
            afspace[column] = Number(spacing);
            afcap[column] = caption;
            afname[column] = content.join(",").trim();
        }
        return true;
    }

    /// The content of a column: a constant, a field or an expression of the current record.
    function contentOf(column) {
        const content = afname[column];
        const constant = {"$": Number, "@": String, "!": ctod}[content[0]];
        if (constant)
            return constant(content.slice(1));
        return content == "NULL" ? null : content in world ? world[content] : evaluate(content);
    }

    const cellOf = (column, value, decimals) => ({value, font: afstyle[column], size: afsize[column], decimals});
    const sumCells = (first, sums) => columnsFrom(first).map(c => isSummed(c) ? cellOf(c, sums[c], afdec[c]) : null);
    const counted = (chinese, english, count) =>
        wording(chinese, english) + String(count).padStart(4) + wording(" 筆", " records");

    eprint_e = function () {
        listdata(nfieldn, [cellOf(1, counted("總計:共", "Total:", ncounter)), ...sumCells(2, atotsum)], 2);
    };

    eprint_s = function () {
        const count = cellOf(2, counted("小計:共", "Subtotal:", nsubcounter));
        listdata(nfieldn, [null, count, ...sumCells(3, asubsum)], nlinetype == 0 ? 0 : 2);
    };

    eprint_l = function () {
        listdata(nfieldn, columnsFrom(1).map(column => column == 2 ? ctmname : null), 2);
    };

    /// Makes the fields of a record the program's variables.
    const goTo = record => Object.assign(world, record);

    function listRecord(blankColumns) {
        ++ncounter;
        ++nsubcounter;
        csavedata = columnsFrom(1).map(column => cellOf(column, column <= blankColumns ? null : contentOf(column)));
        runHook(cPlistprg);
        listdata(nfieldn, csavedata, nlinetype);
        runHook(cListprg);
        for (const column of afcol.filter(isSummed)) {
            const amount = contentOf(column);
            asubsum[column] = _sheet.add(asubsum[column], amount, afdec[column]);
            atotsum[column] = _sheet.add(atotsum[column], amount, afdec[column]);
        }
    }

    function endGroup() {
        ++nsubno;
        runHook(cSubtotprg, eprint_s);
        asubsum = afcol.map(() => 0);
        nsubcounter = 0;
    }

    function listRecords(records) {
        const groupWidth = Number(cSubmark) || 0;
        const stops = () => typeof cEndstatus == "function" ? cEndstatus() : cEndstatus && evaluate(cEndstatus);
        for (let index = 0; index < records.length && cexitmark != "1" && !stops(); ++index) {
            const key = String(contentOf(1));
            listRecord(nsubcounter == 0 ? 0 : groupWidth);
            goTo(records[index + 1]);
            if (groupWidth > 0 && (index + 1 == records.length || String(contentOf(1)) != key))
                endGroup();
        }
    }

    eprint = function (records = rows) {
        if (!readColumns())
            return;
        msgbox("C" + wording("MS.Excel資料轉檔中,請稍待...........", "MS.Excel please wait for data conversion...."));
        excelon();
        nejectrow = Number(getmark(55, 3)) || 60;
        ncounter = nsubcounter = nsubno = 0;
        cexitmark = "";
        asubsum = afcol.map(() => 0);
        atotsum = afcol.map(() => 0);
        afcol.forEach(column => sheet.width(column, aftype[column] == "X" ? 0.01 : afcolwidth[column]));
        goTo(records[0]);
        listtitle();
        listRecords(records);
        exceloff("1");
        cexitmark = "";
        msgbox("C");
    };
})(this);

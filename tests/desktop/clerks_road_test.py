"""A newcomer's month by keys, in the real program, over the roads that the README gives, and the day on the companion:
clerks_road_test.py <path of qnvex> <path of qnmobile>

Each document is begun as every document is, with Alt+A, Enter past the date and the partner's code; a box that the
road does not reach as typed puts a value where it does not belong, and what is stored then differs."""

import datetime
import re
import subprocess
import sys
import unittest
from pathlib import Path

from Xlib import X

from desktop import Desktop
from firm_story import MAIN_WINDOW, PREVIEWER, FirmStory

VERSION = "軟體版本:V"


class ClerksRoad(FirmStory):
    def save_and_stop(self):
        self.keys("{F3}")
        self.answer("N")  # go on with another?
        self.sees(MAIN_WINDOW)

    def print_to_file(self):
        """As every story prints to a file, with Alt+D pressed again in the export window: no button there has D, and
        the name of the file stays as it is offered."""
        printed = self.folder / "output.PDF"
        printed.unlink(missing_ok=True)
        self.sees(PREVIEWER)
        self.keys("{Alt+D}")
        self.sees("轉檔處理視窗")
        self.keys("{Alt+D}{Enter}")
        self.sees(PREVIEWER)
        self.assertTrue(printed.exists(), "the file's name took the letter")
        text = subprocess.check_output(["pdftotext", "-layout", printed, "-"], encoding="utf-8")
        while PREVIEWER in self.desktop.title():
            self.keys("{Esc}")
        self.sees(MAIN_WINDOW)
        return text

    def answer(self, letter):
        """Answers the question on top by Alt and its letter. It goes at the key: what is typed next is the form's."""
        self.sees("選擇視窗")
        self.keys("{Alt+" + letter + "}")
        self.assertNotIn("選擇視窗", self.desktop.title())

    def test_a_month_by_the_roads_that_a_newcomer_takes(self):
        self.sees("提醒視窗")
        self.keys("{Esc}")
        self.sees(MAIN_WINDOW)
        desktop_version = self.desktop.title().split(VERSION)[1]
        self.enter_masters()
        self.set_up_the_company()
        self.quote()
        self.order_from_the_quotation()
        self.buy()
        self.receive()
        self.return_into_no_warehouse()
        self.deliver_a_part()
        self.sell_to_a_second_customer()
        self.set_up_the_counter_and_the_log()
        self.two_workstations_edit_one_slip()
        self.statements_of_both()
        self.invoices_without_a_printer()
        self.allow_on_an_invoice()
        self.a_day_at_the_till()
        self.keys("{F10}{Left}{Up}{Enter}")  # 維護, 結束系統作業
        self.assertEqual(self.desktop.wait_for_end(), 0)
        self.companion_shows_the_day(desktop_version)

    def set_up_the_company(self):
        # The name follows the code; the two lists are the last boxes, before the code again.
        self.choose("發票", down=0)
        self.keys("{Alt+A}01{Enter}永豐五金{Shift+Tab*2}{F2}{Down*7}{Enter}{Shift+Tab}{F2}{Down}{Enter}")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT titleno, titlename FROM company", ("01", "永豐五金"))

    def quote(self):
        # After a line's price comes the next line's goods code, not the lowest price, and Shift+Tab goes back over
        # the same cells: from the third line's goods code to the second line's price.
        self.choose("訂單", down=1)
        self.keys("{Alt+A}{Enter}C00001{Enter}G00001{Enter}50{Enter}20{Enter}G00001{Enter}10{Enter}25{Enter}")
        self.keys("{Shift+Tab}30{Enter}")
        self.desktop.photograph("quotation")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT quotno, ctmno, amount, tax, tamount FROM quot", ("Q00001", "C00001", 1300, 65, 1365))
        self.assert_stored("SELECT goodno, tradeqty, saleprice, limitprice FROM qitem ORDER BY line_no",
                           ("G00001", 50, 20, 0), ("G00001", 10, 30, 0))

    def order_from_the_quotation(self):
        # 代報價 asks for the quotation's number and puts the cursor where it goes; the quotation brings its customer.
        self.choose("訂單", down=2)
        self.keys("{Alt+A}{Alt+Q}")
        self.acknowledge()  # 請輸入報價單號
        self.keys("Q00001{Alt+Q}")
        self.desktop.photograph("order")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT salcno, ctmno, quotno, tamount FROM salc", ("O00001", "C00001", "Q00001", 1365))
        self.assert_stored("SELECT goodno, tradeqty, saleprice FROM sitem ORDER BY line_no",
                           ("G00001", 50, 20), ("G00001", 10, 30))

    def buy(self):
        # A first try is thrown away by F4 and Alt+Y, and the order typed again at once. Enter passes the requisition's
        # number, left blank, between the supplier and the lines.
        self.choose("採購", down=3)
        self.keys("{Alt+A}{Enter}V00001{Enter}{Enter}G00001{Enter}{Enter}99{F4}")
        self.answer("Y")
        self.keys("{Alt+A}{Enter}V00001{Enter}{Enter}G00001{Enter}{Enter}60{Enter}12{Enter}")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT pono, supno, tamount FROM po", ("P00001", "V00001", 756))

    def receive(self):
        # Enter in the blank line after the last goes on to the bill of lading, which came with the goods.
        self.choose("進貨", down=0)
        self.keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}60{Enter}12{Enter}{Enter}BL001{Enter}")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT supno, amount, sgateno FROM inp", ("V00001", 720, "BL001"))
        self.assert_stored("SELECT stno, quantity FROM dgoods", ("A", 60))

    def return_into_no_warehouse(self):
        # Enter goes from the customer to the warehouse, which is passed blank; the save refuses it, naming the box,
        # and nothing is stored. The return is then undone.
        self.choose("銷貨", down=3)
        self.keys("{Alt+A}{Enter}C00001{Enter}{Enter}G00001{Enter}5{Enter}{F3}")
        self.sees("警示視窗")
        self.keys("{Enter}")
        self.desktop.photograph("return_into_no_warehouse")
        self.keys("{Alt+U}")
        self.answer("Y")  # give up what was typed?
        self.keys("{Esc}")
        self.sees(MAIN_WINDOW)
        self.assert_stored("SELECT count(*) FROM outback", (0,))
        self.assert_stored("SELECT stno, quantity FROM dgoods", ("A", 60))

    def deliver_a_part(self):
        # The order's first line, 30 of its 50.
        self.choose("銷貨", down=0)
        self.keys("{Alt+A}{Enter}C00001{Enter}A{Enter}{Alt+Q}")  # 代訂單
        self.sees("未交訂單明細代入")
        self.keys("{Space}{F3}")
        self.sees(MAIN_WINDOW)
        self.keys("{Enter}{Enter}30{Enter}")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT tradeno, amount, tax, tamount FROM outp", ("S00001", 600, 30, 630))
        self.assert_stored("SELECT goodno, shipqty FROM sitem ORDER BY line_no", ("G00001", 30), ("G00001", 0))

    def sell_to_a_second_customer(self):
        # The second customer buys for a project of its own: the project is made, the order charged to it at the box
        # that Enter reaches after the last line, and the slip brought from the order keeps it.
        self.add_master(0, "大安五金")
        self.add_master(18, "K001{Enter}大安新廠")
        self.assert_stored("SELECT caseno, casename FROM \"case\"", ("K001", "大安新廠"))
        self.choose("訂單", down=2)
        self.keys("{Alt+A}{Enter}C00002{Enter}G00001{Enter}{Enter}5{Enter}40{Enter}{Enter}K001{Enter}")
        self.desktop.photograph("order of a project")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT ctmno, tamount FROM salc WHERE caseno = 'K001' COLLATE binary", ("C00002", 210))
        # The warehouse is passed blank: the save is refused with the cursor in it, and once it is typed the slip is
        # saved under the number that it showed, which the refusal did not spend.
        shown = "S%05d" % (self.stored("SELECT count(*) FROM outp")[0][0] + 1)
        self.choose("銷貨", down=0)
        self.keys("{Alt+A}{Enter}C00002{Enter}{Enter}{Alt+Q}")  # 代訂單
        self.sees("未交訂單明細代入")
        self.keys("{Space}{F3}")
        self.sees(MAIN_WINDOW)
        self.keys("{F3}")
        self.sees("警示視窗")
        self.desktop.photograph("slip without a warehouse")
        self.keys("{Enter}A{Enter}")
        self.desktop.photograph("slip of a project")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT tradeno, stno FROM outp WHERE ctmno = 'C00002' COLLATE binary", (shown, "A"))
        self.assert_stored("SELECT ctmno, amount, caseno FROM outp ORDER BY tradeno COLLATE binary",
                           ("C00001", 600, ""), ("C00002", 200, "K001"))
        self.assert_stored("SELECT shipqty FROM sitem JOIN salc ON salc.salcno = sitem.salcno COLLATE binary "
                           "WHERE caseno = 'K001' COLLATE binary", (5,))

    def set_up_the_counter_and_the_log(self):
        """The till's cashier is a salesperson, and its discounts a goods item; the parameters give the till its
        warehouse and discount, and switch on the log of changes. That takes a new start."""
        self.choose("基本", down=12)
        self.keys("{Alt+E}SA{Enter}王小明{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.add_master(6, "折扣")
        self.keys("{F10}{Left}{Down}{Enter}")  # 維護, 系統參數設定
        self.keys("{Enter*4}{Right}")  # [05]異動記錄: 啟動記錄
        self.keys("{Ctrl+Page_Down}{Enter*3}A{Enter}G00002{Enter}{Alt+S}")  # 前台作業參數設定: [04]庫別, [05]折扣代碼
        self.acknowledge()  # to be restarted
        self.keys("{Esc}")
        self.keys("{F10}{Left}{Up}{Enter}")  # 維護, 結束系統作業
        self.assertEqual(self.desktop.wait_for_end(), 0)

    def two_workstations_edit_one_slip(self):
        # A second workstation starts on the same folder, and both bring in the second customer's slip for an edit.
        other = Desktop(self.addCleanup, alphabet="")
        for desktop in self.desktop, other:
            desktop.start(self.program, self.folder)
            desktop.sees("提醒視窗")
            desktop.keys("{Esc}")
            desktop.sees(MAIN_WINDOW)
            desktop.keys("{F10}{Right*3}{Enter}{Alt+L}{Alt+E}")  # 銷貨, its last slip
        # Here the price is corrected; there the quantity, and that save is refused with who saved and when.
        self.keys("{F6}{Enter}{Enter}42{Enter}{F3}")
        self.sees(MAIN_WINDOW)
        self.assert_stored("SELECT tradeqty, saleprice FROM opitem WHERE ctmno = 'C00002' COLLATE binary", (5, 42))
        other.keys("{F6}{Enter}4{Enter}{F3}")
        other.sees("警示視窗")
        other.photograph("saved meanwhile")
        # The words name the user and the time of the save that the log of changes keeps; nothing more is stored.
        self.assert_stored("SELECT dbuser FROM syszrlog WHERE sysname = '客戶銷貨資料管理系統' COLLATE binary AND "
                           "okmark = 'COMMIT' COLLATE binary", ("SA",))
        self.assert_stored("SELECT tradeqty, saleprice FROM opitem WHERE ctmno = 'C00002' COLLATE binary", (5, 42))
        other.keys("{Enter}{Alt+U}")
        other.sees("選擇視窗")  # give up what was typed?
        other.keys("{Alt+Y}")
        other.sees(MAIN_WINDOW)
        other.keys("{Alt+E}{F6}{Enter}4{Enter}{F3}")
        other.sees(MAIN_WINDOW)
        self.assert_stored("SELECT tradeqty, saleprice FROM opitem WHERE ctmno = 'C00002' COLLATE binary", (4, 42))
        self.assert_stored("SELECT amount, tax, tamount FROM outp WHERE ctmno = 'C00002' COLLATE binary",
                           (168, 8, 176))
        other.keys("{Esc}{F10}{Left}{Up}{Enter}")
        self.assertEqual(other.wait_for_end(), 0)
        self.keys("{Esc}")

    def statements_of_both(self):
        # One run, one preview: both customers' statements are in the file that it writes.
        self.choose("應收", down=3)
        self.keys("{Alt+T}")
        text = self.print_to_file()
        self.keys("{Esc}")
        self.assertRegex(text, r"(?s)大安水電行.*S00001.*應收總計: +630")
        self.assertRegex(text, r"(?s)大安五金.*S00002.*應收總計: +176")

    def invoices_without_a_printer(self):
        # This display has no printer, or lists one with no print system behind it (QNVEX_LISTED_PRINTER): the run
        # says so before it gives a number, and a run to a file then numbers.
        today = datetime.date.today()
        first = today.month - (today.month + 1) % 2
        period = f"{today.year - 1911}{first:02}{{Enter}}{today.year - 1911}{first + 1:02}"
        self.choose("發票", down=2)
        self.keys("{Alt+A}01{Enter}{Enter}{Enter}" + period + "{Enter}KT{Enter}00000001{Enter}00000050{Enter}"
                  "{Enter}KD{Enter}00000001{Enter}00000050{Enter}")
        self.save_and_stop()
        self.keys("{Esc}")
        self.choose("發票", down=4)
        self.keys("{Enter}{Enter}J00001{Enter}{Alt+W}")
        self.sees("警示視窗")
        self.desktop.photograph("no-printer")
        self.keys("{Enter}")
        self.assert_stored("SELECT tradeno, recpno FROM outp ORDER BY tradeno COLLATE binary", ("S00001", ""), ("S00002", ""))
        self.assert_stored("SELECT count(*) FROM id_recp", (0,))
        self.keys("{Alt+T}")
        text = self.print_to_file()
        self.keys("{Esc}")
        self.assertRegex(text, r"(?s)KT00000001.*S00001")
        self.assert_stored("SELECT tradeno, recpno FROM outp ORDER BY tradeno COLLATE binary", ("S00001", "KT00000001"),
                           ("S00002", "KT00000002"))

    def allow_on_an_invoice(self):
        # A blank allowance, typed by Enter alone from its date past the header into the grid: 20 screws at a dollar
        # off on the first customer's invoice. The screws bring their name, and Enter goes on to the quantity.
        self.sees(MAIN_WINDOW)
        self.keys("{F10}{Right*16}{Down*9}{Right}{Down*2}{Enter}")  # 精靈1, 發票精靈模組, 銷貨折讓管理系統
        self.keys("{Alt+A}{Enter}C00001{Enter*5}KT00000001{Enter}G00001{Enter}20{Enter}1{Enter}")
        self.desktop.photograph("allowance")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT ctmno, amount, tax, tamount FROM obrecp", ("C00001", 20, 1, 21))
        self.assert_stored("SELECT recpno, tradeno, goodno, goodname, tradeqty, saleprice FROM obritem",
                           ("KT00000001", "S00001", "G00001", "不鏽鋼螺絲", 20, 1))

    def a_day_at_the_till(self):
        # Each sale's line is the goods code, then F3 to its quantity and price, and F7 back to the next code. The
        # first is paid in cash: Enter on the cash box's 0 is refused, and what is typed then replaces the 0.
        self.choose("銷貨", down=1)
        self.keys("G00001{Enter}{F3}8{Enter}19{Enter}{F7}{F8}{Enter}")
        self.sees("訊息視窗")  # 收現金額不可少於總計金額
        self.desktop.photograph("till too little cash")
        self.keys("{Enter}168{Enter}")
        self.desktop.photograph("till change")
        self.keys("{Enter}")
        self.assert_stored("SELECT ctmno, tamount, cashpay, retcash, crdpay FROM outp WHERE tkname = '前台收銀' "
                           "COLLATE binary", ("9999", 160, 168, 8, 0))
        # The second by card, which is charged the bill and gives no change.
        self.keys("G00001{Enter}{F3}5{Enter}19{Enter}{F7}{Ctrl+O}4311222233334444{Enter}{F8}{Enter}{Enter}")
        self.assert_stored("SELECT tamount, cashpay, retcash, crdpay FROM outp WHERE tkname = '前台收銀' "
                           "COLLATE binary ORDER BY tradeno COLLATE binary", (160, 168, 8, 0), (100, 0, 0, 100))
        # A screw brought back is paid out of the drawer as a return of its own.
        self.keys("G00001{Enter}{F3}-1{Enter}19{Enter}{F7}{F8}{Enter}{Enter}")
        self.assert_stored("SELECT ctmno, tamount FROM outback", ("9999", 20))
        self.keys("{F12}")  # 結束作業
        # The day's report counts the till's sales with the day's slips, and the card and the return apart.
        self.sees(MAIN_WINDOW)
        self.keys("{F10}{Right*16}{Down*16}{Right}{Down*17}{Enter}")  # 精靈1, 門市前檯精靈, 每日銷貨日報報表
        self.keys("{Alt+T}")
        text = self.print_to_file()
        self.keys("{Esc}")
        self.desktop.photograph("till day")
        day = re.search(r"^合計 +(.*)$", text, re.M).group(1).split()
        tally = dict(zip(["張數", "銷貨金額", "稅額", "銷貨總計", "退貨張數", "退貨金額", "現金", "刷卡"], day))
        self.assertEqual(tally, {"張數": "4", "銷貨金額": "1,015", "稅額": "51", "銷貨總計": "1,066", "退貨張數": "1",
                                 "退貨金額": "20", "現金": "160", "刷卡": "100"})

    def companion_shows_the_day(self, desktop_version):
        self.desktop.start(COMPANION, self.folder)
        self.sees(MAIN_WINDOW)
        window, title = self.desktop.windows()[-1]
        self.assertEqual(title.split(VERSION)[1], desktop_version)
        self.assert_on_the_screen(window)
        self.keys("{Tab*2}{Enter}")  # the third tile
        self.sees("營業日報查詢")
        self.keys("{Enter}")  # in the day, which has the cursor
        self.desktop.photograph("companion")
        screen, _ = self.desktop.windows()[-1]
        self.assert_on_the_screen(screen)
        self.desktop.select(screen, 72, 146, 659)  # across 銷貨總額, at the foot of the screen
        self.assertEqual(self.desktop.selection(), "1,066")
        # Going back from the day comes round to the grid's buttons, never to 結束.
        self.keys("{Shift+Tab*3}{Enter}")
        self.sees("營業日報查詢")
        self.keys("{Alt+R}{Alt+C}")
        self.sees(MAIN_WINDOW)
        self.keys("{Tab}{Enter}")  # 結束
        self.assertEqual(self.desktop.wait_for_end(), 0)

    def assert_on_the_screen(self, window):
        """The whole window lies on the display, which is the README's 1366 × 768."""
        geometry = window.get_geometry()
        corner = self.desktop.root.translate_coords(window, 0, 0)
        screen = self.desktop.root.get_geometry()
        self.assertTrue(0 <= corner.x and corner.x + geometry.width <= screen.width, (corner.x, geometry.width))
        self.assertTrue(0 <= corner.y and corner.y + geometry.height <= screen.height, (corner.y, geometry.height))
        self.assertEqual(window.get_attributes().map_state, X.IsViewable)


if __name__ == "__main__":
    FirmStory.program, COMPANION = (Path(each).resolve() for each in (sys.argv.pop(1), sys.argv.pop(1)))
    unittest.main()

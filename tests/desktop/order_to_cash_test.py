"""From a quotation to a closed month, by keys, in the real program, and the day's sales on the companion:
order_to_cash_test.py <path of qnvex> <path of qnmobile>"""

import datetime
import sys
import unittest
from pathlib import Path

from firm_story import MAIN_WINDOW, FirmStory


def roc(day):
    """A date as it is typed: the year of the Republic, month and day."""
    return f"{day.year - 1911}{day.month:02}{day.day:02}"


class OrderToCash(FirmStory):
    def setUp(self):
        super().setUp()
        self.today = datetime.date.today()

    def save_and_stop(self):
        super().save_and_stop()
        self.sees(MAIN_WINDOW)

    def pick(self, window, keys):
        self.sees(window)
        self.keys(keys)
        self.sees(MAIN_WINDOW)

    def test_from_a_quotation_to_a_closed_month_and_the_days_sales_on_the_companion(self):
        self.sees("提醒視窗")
        self.keys("{Esc}")
        self.enter_masters()
        self.quote()
        self.take_order()
        self.buy()
        self.receive()
        self.ship()
        self.invoice()
        self.pay_by_cheque()
        self.cash_the_cheque()
        self.close_month()
        self.statement_and_stock_agree()
        self.require_passwords()
        self.keys("{F10}{Left}{Up}{Enter}")  # 維護, 結束系統作業
        self.assertEqual(self.desktop.wait_for_end(), 0)
        self.companion_sees_the_days_sales()

    def quote(self):
        self.choose("訂單", down=1)
        self.keys("{Alt+A}{Enter}C00001{Enter}G00001{Enter}50{Enter}20{Enter}")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT quotno, ctmno, amount, tax, tamount FROM quot", ("Q00001", "C00001", 1000, 50, 1050))

    def take_order(self):
        # The quotation's number is the fifth stop after the customer, and 代報價 the fourth after it.
        self.choose("訂單", down=2)
        self.keys("{Alt+A}{Enter}C00001{Tab*5}Q00001{Tab*4}{Enter}")
        self.desktop.photograph("order")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT salcno, ctmno, quotno, tamount FROM salc", ("O00001", "C00001", "Q00001", 1050))
        self.assert_stored("SELECT goodno, tradeqty, saleprice FROM sitem", ("G00001", 50, 20))

    def buy(self):
        self.choose("採購", down=3)
        self.keys("{Alt+A}{Tab*6}{Enter}")  # 代訂單
        self.pick("未下完採購單之客戶訂單", "{Enter}")
        # Enter passes the requisition's number, left blank, on its way from the supplier to the lines.
        self.keys("V00001{Enter}{Enter}{Enter}{Enter}{Enter}12{Enter}")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT pono, supno, salcno, tamount FROM po", ("P00001", "V00001", "O00001", 630))
        self.assert_stored("SELECT goodno, poqty FROM sitem", ("G00001", 50))

    def receive(self):
        self.choose("進貨", down=0)
        self.keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Tab*4}{Enter}")  # 代採購
        self.pick("未交採購明細代入", "{Space}{F3}")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT tradeno, amount, tax, tamount FROM inp", ("I00001", 600, 30, 630))
        self.assert_stored("SELECT goodno, shipqty FROM pitem", ("G00001", 50))

    def ship(self):
        self.choose("銷貨", down=0)
        self.keys("{Alt+A}{Enter}C00001{Enter}A{Enter}{Alt+Q}")  # 代訂單
        self.pick("未交訂單明細代入", "{Space}{F3}")
        self.keys("{Enter}{Enter}30{Enter}")  # 30 of the 50 go
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT outp.tradeno, opitem.salcno, outp.amount, tax, tamount FROM outp "
                           "JOIN opitem ON opitem.tradeno = outp.tradeno COLLATE binary",
                           ("S00001", "O00001", 600, 30, 630))
        self.assert_stored("SELECT goodno, shipqty FROM sitem", ("G00001", 30))

    def invoice(self):
        # The company that issues, with the A4 format and the second check code, and its book of this period.
        self.choose("發票", down=0)
        self.keys("{Alt+A}01{Shift+Tab}{F2}{Down*7}{Enter}{Shift+Tab}{F2}{Down}{Enter}")
        self.save_and_stop()
        self.keys("{Esc}")
        first = self.today.month - (self.today.month + 1) % 2
        period = f"{self.today.year - 1911}{first:02}{{Enter}}{self.today.year - 1911}{first + 1:02}"
        self.choose("發票", down=2)
        self.keys("{Alt+A}01{Enter}{Enter}{Enter}" + period + "{Enter}KT{Enter}00000001{Enter}00000050{Enter}"
                  "{Enter}KD{Enter}00000001{Enter}00000050{Enter}")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT tradeno, titleno, rphead3, rphead2 FROM recpseq", ("J00001", "01", "KT", "KD"))

        self.choose("發票", down=4)
        self.keys("{Enter}{Enter}J00001{Enter}{Alt+T}")
        text = self.print_to_file()
        self.keys("{Esc}")
        self.assertRegex(text, r"(?s)KT00000001.*S00001.*大安水電行.*不鏽鋼螺絲 +30\.00 +20\.00 +600"
                               r".*總 *計 +630")
        self.assert_stored("SELECT tradeno, recpno FROM outp", ("S00001", "KT00000001"))

    def pay_by_cheque(self):
        # A cheque of 500 against the slip's 630. 期票 is the eleventh stop after the accounts month.
        self.choose("應收", down=2)
        self.keys("{Alt+A}{Enter}C00001{Enter}{Tab*11}500{Tab}{Alt+B}{Alt+W}")
        self.keys("{Ctrl+Page_Down}AB1234567{Enter}500{Enter}" + roc(self.today) + "{Enter}")  # 票據明細
        self.desktop.photograph("write-off")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT cashino, checkpay, totpay FROM cashin", ("E00001", 500, 500))
        self.assert_stored("SELECT checkno, amount, outchk FROM checkin", ("AB1234567", 500, 1))
        self.assert_stored("SELECT moneypay, unpay FROM outp", (500, 130))

    def cash_the_cheque(self):
        self.choose("票據", down=2)
        self.keys("{Alt+O}{Alt+S}")  # those due by today, all ticked
        self.save_and_stop()
        self.assert_stored("SELECT checkno, outchk FROM checkin", ("AB1234567", 2))

    def close_month(self):
        self.choose("成本", down=0)
        self.keys("{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.assert_stored("SELECT goodno, tradeqty, saleprice FROM mscost", ("G00001", 20, 12))

    def statement_and_stock_agree(self):
        self.choose("應收", down=3)
        self.keys("{Alt+T}")
        text = self.print_to_file()
        self.keys("{Esc}")
        self.assertRegex(text, r"(?s)大安水電行.*S00001 +KT00000001 +G00001 +不鏽鋼螺絲 +30\.00 +20\.00 +600")
        self.assertRegex(text, r"(?s)本期金額: +600.*本期稅額: +30.*已收及折讓: +500"
                               r".*本期未收: +130.*應收總計: +130")
        # The stock is what came in less what went out, in the warehouse and on the stock report.
        self.assert_stored("SELECT stno, quantity FROM dgoods", ("A", 20))
        self.choose("庫存", down=4)
        self.keys("{Alt+T}")
        text = self.print_to_file()
        self.keys("{Esc}")
        self.assertRegex(text, r"G00001 +不鏽鋼螺絲 +20\.00\n合計 1 筆 +20\.00")

    def require_passwords(self):
        self.sees(MAIN_WINDOW)
        self.keys("{F10}{Left}{Down}{Enter}")  # 維護, 系統參數設定
        self.keys("{Enter}{Right}{Alt+S}")  # [02]密碼檢查: 啟動密碼
        self.acknowledge()  # to be restarted
        self.sees(MAIN_WINDOW)
        self.keys("{Esc}")

    def companion_sees_the_days_sales(self):
        self.desktop.start(COMPANION, self.folder)
        self.sees("系統登入處理")
        self.keys("SA{Enter}8462{Enter}{Enter}")  # the administrator's first password
        self.sees(MAIN_WINDOW)
        self.keys("{Tab*2}{Enter}")  # the third tile
        self.sees("營業日報查詢")
        self.keys("{Enter}")  # in the day, which has the cursor
        self.desktop.photograph("companion")
        screen, _ = self.desktop.windows()[-1]
        self.desktop.select(screen, 72, 146, 659)  # across 銷貨總額, at the foot of the screen
        self.assertEqual(self.desktop.selection(), "630")
        self.keys("{Esc}")
        self.sees(MAIN_WINDOW)
        self.keys("{Tab}{Enter}")  # 結束
        self.assertEqual(self.desktop.wait_for_end(), 0)


if __name__ == "__main__":
    FirmStory.program, COMPANION = (Path(each).resolve() for each in (sys.argv.pop(1), sys.argv.pop(1)))
    unittest.main()

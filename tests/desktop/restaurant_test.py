"""A small restaurant opened from nothing by keys, in the real program, and its day read back on the reports and the
companion: restaurant_test.py <path of qnvex> <path of qnmobile>

A lunch price of 100 for the bowl is saved before the menu exists. Two tables of the lite map and two of the full map
are served at it, each pair with one bill paid in cash with change and one paid part in cash and the rest by card; at
the full map the first table's order goes to the kitchen and is checked out after the second table's. The till sells
a bowl at it too. The bowl, withdrawn from sale, is then refused at the till and at a table of each map. Every figure
of the front desk's two daily reports, the sales list of the period and the companion's takings is worked out here
from what was typed."""

import datetime
import re
import sys
import unittest
from pathlib import Path

from firm_story import MAIN_WINDOW, FirmStory

WIZARD_PAD = 16  # 精靈1, counted from 採購
LUNCH_PRICE = 100
TAX_PERCENT = 5
WAITER, PASSWORD = "W1", "1234"
CARD = "4311222233334444"


def roc(day):
    """A day as the firm's date style types it, in the years of the Republic."""
    return "%03d/%02d/%02d" % (day.year - 1911, day.month, day.day)


def figure(number):
    return f"{number:,}"


class Bill:
    """A sale of bowls at the lunch price, as the story pays it: the tax added on a triplicate invoice and included on
    a duplicate one, the cash handed over, and with a card the rest of the bill charged to it."""

    def __init__(self, bowls, triplicate, cash, card=False):
        self.bowls, self.cash = bowls, cash
        self.amount = bowls * LUNCH_PRICE
        self.tax = (self.amount * TAX_PERCENT + 50) // 100 if triplicate else 0
        self.total = self.amount + self.tax
        self.card = self.total - cash if card else 0
        self.change = cash + self.card - self.total
        assert self.change >= 0 and self.card >= 0
        self.drawer = cash - self.change  # what stays in the drawer

    def typed(self):
        """The checkout window's keys: the cash, and with a card its number, which charges the card the rest."""
        return str(self.cash) + ("{Enter}" + CARD + "{Tab}" if self.card else "") + "{F3}"


class Restaurant(FirmStory):
    alphabet = "總倉牛肉麵食湯午餐王小明折扣"

    def front_desk(self, down):
        """An entry of 門市前檯精靈, counted from its first."""
        self.sees(MAIN_WINDOW)
        self.keys("{F10}{Right*%d}{Down*16}{Right}" % WIZARD_PAD + "{Down}" * down + "{Enter}")

    def restart(self):
        self.keys("{F10}{Left}{Up}{Enter}")  # 維護, 結束系統作業
        self.assertEqual(self.desktop.wait_for_end(), 0)
        self.desktop.start(self.program, self.folder)
        self.sees("提醒視窗")
        self.keys("{Esc}")
        self.sees(MAIN_WINDOW)

    def test_a_restaurant_from_nothing_serves_four_tables_and_reads_its_day(self):
        self.sees("提醒視窗")
        self.keys("{Esc}")
        self.open_the_restaurant()
        # The lite map: one table pays 200 for its bowl and takes 100 back, the other 26 in cash and the rest by card.
        lite = [Bill(1, triplicate=False, cash=200), Bill(1, triplicate=False, cash=26, card=True)]
        self.serve_lite(0, lite[0])
        self.serve_lite(1, lite[1])
        self.desktop.photograph("lite tables served")
        self.keys("{Esc}")
        # The full map: the first table's two bowls go to the kitchen; the second table's bowl is paid part by card,
        # and then the first table's bill in cash with change.
        full = [Bill(2, triplicate=True, cash=500), Bill(1, triplicate=True, cash=5, card=True)]
        # The map opens with the cursor in its list of areas, and the cursor stays on the table last opened.
        self.front_desk(6)  # 餐廳桌位圖
        self.order_at_the_full_map("{Tab}", full[0].bowls)
        self.keys("{Alt+D}")  # 送單
        self.sees(MAIN_WINDOW)
        self.desktop.photograph("full map order sent")
        self.order_at_the_full_map("{Right}", full[1].bowls)
        self.check_out(full[1])
        self.open_at_the_full_map("{Left}")
        self.desktop.photograph("full map standing order")
        self.check_out(full[0])
        self.desktop.photograph("full map tables paid")
        self.keys("{Esc}")
        till = Bill(1, triplicate=True, cash=110)
        self.choose("銷貨", down=1)  # 前台收銀: the code, F3 to its quantity and the promoted price, F7 to the next
        self.keys("G00001{Enter}{F3}%d{Enter}{Enter}{F7}" % till.bowls)
        self.desktop.photograph("till promoted")
        self.keys("{F8}{Enter}")
        self.sees("訊息視窗")  # 收現金額不可少於總計金額
        self.keys("{Enter}%d{Enter}" % till.cash)
        self.desktop.photograph("till paid")
        self.keys("{Enter}")
        bills = lite + [full[1], full[0], till]
        self.assert_stored("SELECT ctmno, tamount, cashpay, retcash, crdpay, crdno, moneypay FROM outp "
                           "ORDER BY tradeno COLLATE binary",
                           *[("9999", bill.total, bill.cash, bill.change, bill.card, CARD[-4:] if bill.card else "",
                              bill.total) for bill in bills])
        self.assert_stored("SELECT deskno FROM outp ORDER BY tradeno COLLATE binary", ("1",), ("2",), ("2",), ("1",),
                           ("",))
        self.assert_stored("SELECT goodno, tradeqty, saleprice, okind FROM opitem ORDER BY tradeno COLLATE binary",
                           *[("G00001", 1, LUNCH_PRICE, "促")] * sum(bill.bowls for bill in bills))
        # Withdrawn from sale, the bowl is refused at the till and at a table of each map, and nothing more is stored.
        self.keys("{F12}")  # 結束作業
        self.withdraw_the_bowl()
        self.choose("銷貨", down=1)
        self.keys("G00001{Enter}")
        self.sees("訊息視窗")
        self.desktop.photograph("till refuses")
        self.keys("{Enter}{F12}")
        self.front_desk(7)
        self.keys("{Tab}{Enter}{Tab}{Tab}{Space}{Shift+Tab*3}{Space}")
        self.sees("訊息視窗")
        self.desktop.photograph("lite table refuses")
        self.keys("{Enter}{Esc}{Esc}")
        self.front_desk(6)
        self.keys("{Alt+2}{Tab}{Enter}{Alt+Y}{Alt+1}")  # 清桌 of the first table, and back to 點餐
        self.open_at_the_full_map("")
        self.keys("{Shift+Tab}{Space}")
        self.sees("訊息視窗")
        self.desktop.photograph("full table refuses")
        self.keys("{Enter}{Esc}{Esc}")
        self.assert_stored("SELECT COUNT(*) FROM outp", (len(bills),))
        # The drawer holds the cash handed over less the change; the card took the rest.
        cash, cards = sum(bill.drawer for bill in bills), sum(bill.card for bill in bills)
        total = sum(bill.total for bill in bills)
        shifts = self.totals("每日交班日報報表", lambda: self.front_desk(18))
        self.assertEqual(shifts, {"張數": str(len(bills)), "銷貨總計": figure(total), "現金": figure(cash),
                                  "刷卡": figure(cards), "支票": "0", "禮券": "0", "其它": "0", "沖銷訂金": "0",
                                  "預收現金": "0", "退貨": "0", "退貨付現": "0", "應有現金": figure(cash)})
        day = self.totals("每日銷貨日報報表", lambda: self.front_desk(17))
        amount, tax = sum(bill.amount for bill in bills), sum(bill.tax for bill in bills)
        figures = {"張數": str(len(bills)), "銷貨金額": figure(amount), "稅額": figure(tax), "銷貨總計": figure(total),
                   "退貨金額": "0", "現金": figure(cash), "刷卡": figure(cards)}
        self.assertEqual({heading: day[heading] for heading in figures}, figures)
        text = self.report("期間銷貨明細報表", lambda: self.choose("銷貨", down=6))
        self.desktop.photograph("period's sales")
        # A line for each bowl: the slip's number on its first, its price and amount, and on its last the slip's tax,
        # which a triplicate invoice adds.
        lines = [("S%05d" % number if bowl == 0 else "", "%d.00" % LUNCH_PRICE, str(LUNCH_PRICE),
                  str(bill.tax or "") if bowl == bill.bowls - 1 else "")
                 for number, bill in enumerate(bills, 1) for bowl in range(bill.bowls)]
        self.assertEqual(re.findall(r"^(?:\S+ +(S\d+) +9999 +SA)? +G00001 +牛肉麵 +1\.00 +(\d+\.\d\d) +(\d+)(?: +(\d+))?$",
                                    text, re.M), lines)
        self.assertRegex(text, r"\n合計 +%d\.00 +%s +%s\n" % (len(lines), figure(amount), figure(tax)))
        self.assertRegex(text, r"總計: +%s\n" % figure(total))
        self.keys("{F10}{Left}{Up}{Enter}")  # 維護, 結束系統作業
        self.assertEqual(self.desktop.wait_for_end(), 0)
        self.companion_shows_the_day([figure(total), figure(cards), figure(cash)])

    def report(self, title, open_report):
        """The text of the report that `open_report` opens, previewed for today and printed to a file."""
        open_report()
        self.keys("{Alt+T}")
        text = self.print_to_file()
        self.keys("{Esc}")
        self.assertIn(title, text)
        return text

    def totals(self, title, open_report):
        """The row of totals of a daily report, by the headings of its figures, which are its last columns."""
        text = self.report(title, open_report)
        headings = re.search(r"^機台.*$", text, re.M).group(0).split()
        figures = re.search(r"^合計 +(.*)$", text, re.M).group(1).split()
        return dict(zip(headings[len(headings) - len(figures):], figures))

    def companion_shows_the_day(self, figures):
        """The companion's takings of the day: its sales, its cards and the cash taken, as `figures` has them."""
        self.desktop.start(COMPANION, self.folder)
        self.sees(MAIN_WINDOW)
        self.keys("{Tab*2}{Enter}")  # the third tile
        self.sees("營業日報查詢")
        self.keys("{Enter}")  # in the day, which has the cursor
        self.desktop.photograph("companion")
        screen, _ = self.desktop.windows()[-1]
        # Across 銷貨總額, 刷卡 and 實收現金 at the foot of the screen.
        taken = []
        for left, y in (72, 659), (72, 715), (228, 715):
            self.desktop.select(screen, left, left + 74, y)
            taken.append(self.desktop.selection())
        self.assertEqual(taken, figures)
        self.keys("{Alt+C}")
        self.sees(MAIN_WINDOW)
        self.keys("{Tab}{Enter}")  # 結束
        self.assertEqual(self.desktop.wait_for_end(), 0)

    def open_the_restaurant(self):
        # The warehouse, the bowl and the till's discount as goods items, the till's cashier, and the warehouse and
        # the discount of the front desk, which take a new start.
        self.choose("基本", down=13)
        self.keys("{Alt+E}A{Enter}總倉{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.add_master(6, "牛肉麵")
        self.add_master(6, "折扣")  # the till's discounts
        self.choose("基本", down=12)  # the till's cashier, the one who logs in, is a salesperson
        self.keys("{Alt+E}SA{Enter}王小明{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.keys("{F10}{Left}{Down}{Enter}")  # 維護, 系統參數設定
        self.keys("{Ctrl+Page_Down}{Enter*3}A{Enter}G00002{Enter}{Alt+S}")  # 前台作業參數設定: [04]庫別, [05]折扣代碼
        self.acknowledge()
        self.keys("{Esc}")
        # The time-limited promotions, at the till and at the tables: two boxes of the wizard's 觸控點餐.
        self.front_desk(0)
        self.keys("{Ctrl+Tab}{Tab*9}{Space}{Tab*17}{Space}{Alt+S}")
        self.acknowledge()
        self.keys("{Esc}")
        self.restart()
        self.promote_the_bowl()
        # The menu, its category and its one dish.
        self.front_desk(10)  # 觸控菜單建立
        self.keys("{Alt+E}M1{Enter}麵食{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.front_desk(11)  # 菜單類別建立: its number is given, and Enter passes it
        self.keys("{Alt+E}M1{Enter}1{Enter}湯麵{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.assert_stored("SELECT tsmno, pkno, line_no, mkdname FROM qkmmk", ("M1", 1, 1, "湯麵"))
        self.front_desk(12)  # 菜單餐點建立: the goods item gives the dish its name
        self.keys("{Alt+E}M1{Enter}1{Enter}1{Enter}G00001{Enter}{Enter}126{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.assert_stored("SELECT tsmno, kpkno, goodno, goodname2, listprice FROM qkmmg",
                           ("M1", 1, "G00001", "牛肉麵", 126))
        # The full map's area of two tables side by side, and the waiter who signs for a table before it is ordered at.
        self.front_desk(14)  # 餐廳桌位建立: a row's last box is the height, which the tile's own size fills
        self.keys("{Alt+E}A1{Enter}1{Enter}{Enter}0{Enter}0{Enter}{Enter}{Enter}A1{Enter}2{Enter}{Enter}100{Enter}{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.assert_stored("SELECT tableno, tbleft, tbwidth FROM qktable WHERE areano = 'A1' COLLATE binary "
                           "ORDER BY pkno", ("1", 0, 80), ("2", 100, 80))
        self.front_desk(15)  # 前檯人員設定: the waiter rings up as the salesperson SA
        self.keys("{Alt+A}" + WAITER + "{Enter}小明{Enter}SA{Enter}" + PASSWORD)
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT logno, salesno FROM psusermark", (WAITER, "SA"))
        # The lite map's area of two tables, made in its layout mode.
        self.front_desk(7)  # 簡易桌位圖
        self.keys("{Alt+L}")
        self.keys("{Tab}2{Tab}60{Tab}L1{Alt+N}")
        self.desktop.photograph("area made")
        self.keys("{Alt+L}{Alt+1}")
        self.assert_stored("SELECT ttime1, ttime2 FROM qktable WHERE areano = 'L1' COLLATE binary", ("", ""))

    def promote_the_bowl(self):
        """A lunch price of 100 for the bowl, all day from the day before yesterday for a month, saved before the menu
        exists, so that it names the goods and no menu."""
        today = datetime.date.today()
        self.front_desk(22)  # 限時促銷商品設定: its 建檔日期 is today's
        self.keys("{Alt+A}P1{Enter}午餐{Enter*2}" + roc(today - datetime.timedelta(days=2)) + "{Enter}" +
                  roc(today + datetime.timedelta(days=30)) + "{Enter*3}23{Enter}59{Enter}")
        # Through the ten day flags to the line: Enter passes its menu keys and Tab its size; its price is the lunch's.
        self.keys("{Enter*10}G00001{Enter*4}{Tab}%d{Enter}" % LUNCH_PRICE)
        self.desktop.photograph("promotion")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT goodno, tsmno, promprice FROM promotion1", ("G00001", "", LUNCH_PRICE))

    def withdraw_the_bowl(self):
        today = datetime.date.today()
        self.front_desk(2)  # 停售商品建立系統
        self.keys("{Alt+E}G00001{Enter}" + roc(today - datetime.timedelta(days=2)) + "{Enter}" +
                  roc(today + datetime.timedelta(days=30)) + "{Enter}{Alt+S}")
        self.desktop.photograph("withdrawn")
        self.acknowledge()
        self.keys("{Esc}")
        self.assert_stored("SELECT goodno, gmark FROM endsales", ("G00001", 0))

    def serve_lite(self, right, bill):
        """From the lite map, the table `right` of the first: a bowl on a duplicate invoice, and its checkout as typed.
        The cursor comes to the map's first table by Tab, and from the number of guests back to the dish by
        Shift+Tab."""
        self.keys("{Tab}" + "{Right}" * right + "{Enter}")
        self.keys("{Tab}{Tab}{Space}{Shift+Tab*3}{Space}{Alt+S}" + bill.typed())
        self.desktop.photograph(f"lite table {right + 1} paid")
        self.keys("{Esc}")  # the slip that the checkout made

    def open_at_the_full_map(self, moves):
        """The table that `moves` bring the cursor to, opened for ordering once the waiter has signed for it."""
        self.sees(MAIN_WINDOW)
        self.keys(moves + "{Enter}")
        self.sees("點餐人員驗證")
        self.keys(WAITER + "{Enter}{Enter}" + PASSWORD + "{Enter}{Enter}")
        self.sees("點餐作業")

    def order_at_the_full_map(self, moves, bowls):
        """Two guests at a table, and from their number back to the dish by Shift+Tab, touched once a bowl."""
        self.open_at_the_full_map(moves)
        self.keys("2{Shift+Tab}" + "{Space}" * bowls)
        self.desktop.photograph(f"full map {bowls} ordered")

    def check_out(self, bill):
        """結帳 at the ordering screen and the bill paid in its checkout window; the slip that it made is closed."""
        self.keys("{Alt+S}")
        self.sees("結帳收款視窗")
        self.keys(bill.typed())
        self.desktop.photograph(f"full table paid {bill.total}")
        self.keys("{Esc}")
        self.sees(MAIN_WINDOW)


if __name__ == "__main__":
    FirmStory.program, COMPANION = (Path(each).resolve() for each in (sys.argv.pop(1), sys.argv.pop(1)))
    unittest.main()

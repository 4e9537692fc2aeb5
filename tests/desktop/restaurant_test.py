"""A small restaurant opened from nothing by keys, in the real program, and its day read back on the reports and the
companion: restaurant_test.py <path of qnvex> <path of qnmobile>

A lunch price of 100 for the bowl is saved before the menu exists. Two tables of the lite map are served a bowl at it:
one pays 200 in cash and takes 100 back, the other 26 in cash and the rest by card; the till sells one at it too. The
bowl, withdrawn from sale, is then refused at the till and at a table. Every figure of the front desk's two daily
reports, the sales list of the period and the companion's takings is what was typed."""

import datetime
import re
import sys
import unittest
from pathlib import Path

from firm_story import MAIN_WINDOW, FirmStory

WIZARD_PAD = 16  # 精靈1, counted from 採購


def roc(day):
    """A day as the firm's date style types it, in the years of the Republic."""
    return "%03d/%02d/%02d" % (day.year - 1911, day.month, day.day)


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

    def test_a_restaurant_from_nothing_serves_two_tables_and_reads_its_day(self):
        self.sees("提醒視窗")
        self.keys("{Esc}")
        self.open_the_restaurant()
        # The bowl is 100 at lunch, at the tables as at the till. One table pays 200 and takes 100 back; the other 26
        # in cash and the rest, 74, by card; the till sells a bowl for 100 and its 5 of tax, 105 in cash.
        self.serve(0, "200{F3}")
        self.serve(1, "26{Enter}4311222233334444{Tab}{F3}")
        self.desktop.photograph("tables served")
        self.keys("{Esc}")
        self.choose("銷貨", down=1)  # 前台收銀: the code, F3 to its quantity and the promoted price, F7 to the next
        self.keys("G00001{Enter}{F3}1{Enter}{Enter}{F7}")
        self.desktop.photograph("till promoted")
        self.keys("{F8}{Enter}")
        self.sees("訊息視窗")  # 收現金額不可少於總計金額
        self.keys("{Enter}105{Enter}")
        self.desktop.photograph("till paid")
        self.keys("{Enter}")
        self.assert_stored("SELECT deskno, ctmno, tamount, cashpay, retcash, crdpay, crdno, moneypay FROM outp "
                           "ORDER BY tradeno COLLATE binary",
                           ("1", "9999", 100, 200, 100, 0, "", 100), ("2", "9999", 100, 26, 0, 74, "4444", 100),
                           ("", "9999", 105, 105, 0, 0, "", 105))
        self.assert_stored("SELECT goodno, saleprice, okind FROM opitem ORDER BY tradeno COLLATE binary",
                           *[("G00001", 100, "促")] * 3)
        # Withdrawn from sale, the bowl is refused at the till and at a table, and nothing more is stored.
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
        self.desktop.photograph("table refuses")
        self.keys("{Enter}{Esc}{Esc}")
        self.assert_stored("SELECT COUNT(*) FROM outp", (3,))
        # The drawer holds 200 - 100 + 26 + 105 = 231 of the cash; the card took 74; the three bowls make 300 and
        # the till's tax 5.
        shifts = self.totals("每日交班日報報表", lambda: self.front_desk(18))
        self.assertEqual(shifts, {"張數": "3", "銷貨總計": "305", "現金": "231", "刷卡": "74", "支票": "0", "禮券": "0",
                                  "其它": "0", "沖銷訂金": "0", "預收現金": "0", "退貨": "0", "退貨付現": "0",
                                  "應有現金": "231"})
        day = self.totals("每日銷貨日報報表", lambda: self.front_desk(17))
        figures = {"張數": "3", "銷貨金額": "300", "稅額": "5", "銷貨總計": "305", "退貨金額": "0", "現金": "231",
                   "刷卡": "74"}
        self.assertEqual({heading: day[heading] for heading in figures}, figures)
        text = self.report("期間銷貨明細報表", lambda: self.choose("銷貨", down=6))
        # Each line's price, its amount and, on the till's, its tax.
        self.assertEqual(re.findall(r"^\S+ +(S\d+) +9999 .*?(\d+\.\d\d) +(\d+)(?: +(\d+))?$", text, re.M),
                         [("S00001", "100.00", "100", ""), ("S00002", "100.00", "100", ""),
                          ("S00003", "100.00", "100", "5")])
        self.assertRegex(text, r"總計: +305\n")
        self.keys("{F10}{Left}{Up}{Enter}")  # 維護, 結束系統作業
        self.assertEqual(self.desktop.wait_for_end(), 0)
        self.companion_shows_the_day()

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

    def companion_shows_the_day(self):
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
        self.assertEqual(taken, ["305", "74", "231"])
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
        self.front_desk(11)  # 菜單類別建立: its number is given
        self.keys("{Alt+E}M1{Enter}{Enter}1{Enter}湯麵{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.front_desk(12)  # 菜單餐點建立: the goods item gives the dish its name
        self.keys("{Alt+E}M1{Enter}1{Enter}1{Enter}G00001{Enter}{Enter}126{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.assert_stored("SELECT tsmno, kpkno, goodno, goodname2, listprice FROM qkmmg",
                           ("M1", 1, "G00001", "牛肉麵", 126))
        # The lite map's area of two tables, made in its layout mode.
        self.front_desk(7)  # 簡易桌位圖
        self.keys("{Alt+L}")
        self.keys("{Tab}2{Tab}60{Tab}L1{Alt+N}")
        self.desktop.photograph("area made")
        self.keys("{Alt+L}{Alt+1}")
        self.assert_stored("SELECT areano, ttime1, ttime2 FROM qktable", ("L1", "", ""))

    def promote_the_bowl(self):
        """A lunch price of 100 for the bowl, all day from the day before yesterday for a month, saved before the menu
        exists, so that it names the goods and no menu."""
        today = datetime.date.today()
        self.front_desk(22)  # 限時促銷商品設定: its 建檔日期 is today's
        self.keys("{Alt+A}P1{Enter}午餐{Enter*2}" + roc(today - datetime.timedelta(days=2)) + "{Enter}" +
                  roc(today + datetime.timedelta(days=30)) + "{Enter*3}23{Enter}59{Enter}")
        # Through the ten day flags to the line: Enter passes its menu keys and Tab its size; its price is the lunch's.
        self.keys("{Enter*10}G00001{Enter*4}{Tab}100{Enter}")
        self.desktop.photograph("promotion")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT goodno, tsmno, promprice FROM promotion1", ("G00001", "", 100))

    def withdraw_the_bowl(self):
        today = datetime.date.today()
        self.front_desk(2)  # 停售商品建立系統
        self.keys("{Alt+E}G00001{Enter}" + roc(today - datetime.timedelta(days=2)) + "{Enter}" +
                  roc(today + datetime.timedelta(days=30)) + "{Enter}{Alt+S}")
        self.desktop.photograph("withdrawn")
        self.acknowledge()
        self.keys("{Esc}")
        self.assert_stored("SELECT goodno, gmark FROM endsales", ("G00001", 0))

    def serve(self, right, paid):
        """From the map, the table `right` of the first: a bowl on a duplicate invoice, and its checkout as typed. The
        cursor comes to the map's first table by Tab, and from the number of guests back to the dish by Shift+Tab."""
        self.keys("{Tab}" + "{Right}" * right + "{Enter}")
        self.keys("{Tab}{Tab}{Space}{Shift+Tab*3}{Space}{Alt+S}" + paid)
        self.desktop.photograph(f"table {right + 1} paid")
        self.keys("{Esc}")  # the slip that the checkout made


if __name__ == "__main__":
    FirmStory.program, COMPANION = (Path(each).resolve() for each in (sys.argv.pop(1), sys.argv.pop(1)))
    unittest.main()

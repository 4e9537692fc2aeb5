"""A small restaurant opened from nothing by keys, in the real program, and its day read back on the reports and the
companion: restaurant_test.py <path of qnvex> <path of qnmobile>

Two tables of the lite map are served a bowl at 126 each: one pays 200 in cash and takes 74 back, the other pays 26 in
cash and the rest by card. Every figure of the front desk's two daily reports, the sales list of the period and the
companion's takings is what was typed."""

import re
import sys
import unittest
from pathlib import Path

from firm_story import MAIN_WINDOW, FirmStory

WIZARD_PAD = 16  # 精靈1, counted from 採購


class Restaurant(FirmStory):
    alphabet = "總倉牛肉麵食湯"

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
        # One table pays 200 for its 126 and takes 74 back; the other 26 in cash and the rest by card.
        self.serve(0, "200{F3}")
        self.serve(1, "26{Enter}4311222233334444{Tab}{F3}")
        self.desktop.photograph("tables served")
        self.keys("{Esc}")
        self.assert_stored("SELECT deskno, ctmno, tamount, cashpay, retcash, crdpay, crdno, moneypay FROM outp "
                           "ORDER BY tradeno COLLATE binary",
                           ("1", "9999", 126, 200, 74, 0, "", 126), ("2", "9999", 126, 26, 0, 100, "4444", 126))
        self.assert_stored("SELECT SUM(tpay) FROM cashtra", (252,))
        # The drawer holds the cash less the change, 152; the card took 100.
        shifts = self.totals("每日交班日報報表", lambda: self.front_desk(18))
        self.assertEqual(shifts, {"張數": "2", "銷貨總計": "252", "現金": "152", "刷卡": "100", "支票": "0", "禮券": "0",
                                  "其它": "0", "沖銷訂金": "0", "預收現金": "0", "退貨": "0", "退貨付現": "0",
                                  "應有現金": "152"})
        day = self.totals("每日銷貨日報報表", lambda: self.front_desk(17))
        figures = {"張數": "2", "銷貨金額": "252", "稅額": "0", "銷貨總計": "252", "退貨金額": "0", "現金": "152",
                   "刷卡": "100"}
        self.assertEqual({heading: day[heading] for heading in figures}, figures)
        text = self.report("期間銷貨明細報表", lambda: self.choose("銷貨", down=6))
        self.assertEqual(re.findall(r"^\S+ +(S\d+) +9999 .* (\d+)$", text, re.M),
                         [("S00001", "126"), ("S00002", "126")])
        self.assertRegex(text, r"總計: +252\n")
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
        self.assertEqual(taken, ["252", "100", "152"])
        self.keys("{Alt+C}")
        self.sees(MAIN_WINDOW)
        self.keys("{Tab}{Enter}")  # 結束
        self.assertEqual(self.desktop.wait_for_end(), 0)

    def open_the_restaurant(self):
        # The warehouse, the bowl as a goods item, and the warehouse of the front desk, which takes a new start.
        self.choose("基本", down=13)
        self.keys("{Alt+E}A{Enter}總倉{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.add_master(6, "牛肉麵")
        self.keys("{F10}{Left}{Down}{Enter}")  # 維護, 系統參數設定
        self.keys("{Ctrl+Page_Down}{Enter*3}A{Enter}{Alt+S}")  # 前台作業參數設定: [04]庫別
        self.acknowledge()
        self.keys("{Esc}")
        self.restart()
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

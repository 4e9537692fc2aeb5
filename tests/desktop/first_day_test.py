"""A firm's first day, by keys, in the real program: first_day_test.py <path of qnvex>"""

import subprocess
import sys
import unittest
from pathlib import Path

from firm_story import MAIN_WINDOW, FirmStory


class FirstDay(FirmStory):
    def test_from_an_empty_folder_to_a_closed_month(self):
        self.sees("提醒視窗")
        self.keys("{Esc}")
        self.retitle()
        self.enter_masters()
        self.receive()
        self.sell()
        self.print_slip()
        self.preview_stock()
        self.close_month()
        self.keys("{F10}{Left}{Up}{Enter}")  # 維護, 結束系統作業
        self.assertEqual(self.desktop.wait_for_end(), 0)

    def retitle(self):
        self.sees(MAIN_WINDOW)
        self.keys("{F10}{Left}{Enter}")  # 維護, 公司抬頭設定
        self.sees("公司抬頭設定")
        self.keys("{Ctrl+A}永豐五金{F3}")
        self.acknowledge()
        self.sees(MAIN_WINDOW)
        self.desktop.photograph("retitled")
        self.assertIn("公司名稱:永豐五金 ", self.desktop.title())

    def enter_masters(self):
        self.choose("基本", down=13)
        self.keys("{Alt+E}A{Enter}總倉{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.assert_stored("SELECT stno, stname FROM stock", ("A", "總倉"))

        for down, typed, query, row in [
            (5, "永豐五金", "SELECT supno, supname FROM sup", ("V00001", "永豐五金")),
            (0, "大安水電行", "SELECT ctmno, ctmname FROM ctm", ("C00001", "大安水電行")),
            (6, "不鏽鋼螺絲", "SELECT goodno, goodname FROM goods", ("G00001", "不鏽鋼螺絲")),
        ]:
            self.choose("基本", down)
            self.keys("{Alt+A}" + typed)
            self.desktop.photograph("new-" + row[0])
            self.save_and_stop()
            self.keys("{Esc}")
            self.assert_stored(query, row)

    def receive(self):
        self.choose("進貨", down=0)
        self.keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}100{Enter}12{Enter}")
        self.save_and_stop()
        self.keys("{Esc}")
        self.assert_stored("SELECT supno, amount, tax, tamount FROM inp", ("V00001", 1200, 60, 1260))

    def sell(self):
        self.choose("銷貨", down=0)
        self.keys("{Alt+A}{Enter}C00001{Enter}A{Enter}G00001{Enter}30{Enter}20{Enter}")
        self.save_and_stop()
        self.assert_stored("SELECT ctmno, amount, tax, tamount FROM outp", ("C00001", 600, 30, 630))
        self.assert_stored("SELECT goodno, stno, quantity FROM dgoods", ("G00001", "A", 70))

    def print_slip(self):
        self.keys("{Alt+P}")
        self.sees("銷貨單資料列印")
        self.keys("{Alt+T}")
        self.sees("報表預覽器")
        self.keys("{Alt+D}")
        self.sees("轉檔處理視窗")
        self.keys("{Enter}")
        for window in ["報表預覽器", "銷貨單資料列印", MAIN_WINDOW]:
            self.sees(window)
            self.keys("{Esc}")
        text = subprocess.check_output(["pdftotext", "-layout", self.folder / "output.PDF", "-"], encoding="utf-8")
        self.assertRegex(text, r"(?s)銷貨單.*大安水電行.*不鏽鋼螺絲 +30\.00 +20\.00 +600.*總計: +630")

    def preview_stock(self):
        self.choose("庫存", down=4)
        self.keys("{Alt+V}")
        self.sees("螢幕預視 貨品庫存明細表")
        self.keys("{Esc}")
        self.sees(MAIN_WINDOW)
        self.keys("{Esc}")

    def close_month(self):
        self.choose("成本", down=0)
        self.keys("{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        self.assert_stored("SELECT goodno, tradeqty, saleprice FROM mscost", ("G00001", 70, 12))


if __name__ == "__main__":
    FirmStory.program = Path(sys.argv.pop(1)).resolve()
    unittest.main()

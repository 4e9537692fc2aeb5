"""A firm's stock by keys, with lots on as shipped: goods received, sold without a lot, counted and the count
corrected, moved to another warehouse, lent and taken back but not beyond what went out, a second lot received,
counted with the first as one line and sold from by its lot, the month closed, and the stock report printed to a file:
stock_by_keys_test.py <path of qnvex>"""

import sys
import unittest
from pathlib import Path

from firm_story import MAIN_WINDOW, FirmStory


class StockByKeys(FirmStory):
    def save_and_stop(self):
        super().save_and_stop()
        self.sees(MAIN_WINDOW)
        self.keys("{Esc}")

    def test_what_was_counted_stands_in_every_warehouse_by_lot_and_on_the_stock_report(self):
        self.sees("提醒視窗")
        self.keys("{Esc}")
        self.enter_masters(warehouses=(("A", "總倉"), ("B", "大倉")))
        self.receive_and_sell()
        self.count()
        self.transfer()
        self.lend_and_take_back()
        self.count_and_sell_two_lots()
        self.close_month()
        self.stock_report_shows_what_was_counted()

    def receive_and_sell(self):
        self.choose("進貨", down=0)
        self.keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}100{Enter}5{Enter}")
        self.save_and_stop()
        # The receiving line is in the lot that the slip's number gives it.
        self.assert_stored("SELECT lotno, stno, quantity FROM bgoods", ("I00001", "A", 100))
        self.choose("銷貨", down=0)
        self.keys("{Alt+A}{Enter}C00001{Enter}A{Enter}G00001{Enter}62{Enter}9{Enter}")  # Enter passes no lot
        self.save_and_stop()
        self.assert_stored("SELECT stno, quantity FROM dgoods", ("A", 38))
        self.lots_hold_the_warehouses_stock()

    def count(self):
        # Enter passes the line's warehouse and its book: the count is typed at the first stop, and one is missing.
        self.choose("庫存", down=1)
        self.keys("{Alt+A}{Enter}A{Enter}G00001{Enter}{Enter}37{Enter}")
        self.desktop.photograph("stocktake")
        self.save_and_stop()
        self.assert_stored("SELECT baseqty, factqty, tradeqty FROM sgitem", (38, 37, -1))
        self.assert_stored("SELECT stno, quantity FROM dgoods", ("A", 37))
        self.lots_hold_the_warehouses_stock()
        # Corrected by one: the count keeps the book that it was taken against.
        self.choose("庫存", down=1)
        self.keys("{Alt+E}{F6}{Enter}{Enter}36{Enter}{F3}")
        self.sees(MAIN_WINDOW)
        self.keys("{Esc}")
        self.assert_stored("SELECT baseqty, factqty, tradeqty FROM sgitem", (38, 36, -2))
        self.assert_stored("SELECT stno, quantity FROM dgoods", ("A", 36))
        self.assert_lots(("I00001", "A", 36))

    def transfer(self):
        self.choose("庫存", down=0)
        self.keys("{Alt+A}{Enter}A{Enter}B{Enter}G00001{Enter}10{Enter}")
        self.save_and_stop()
        self.assert_stored("SELECT stno, quantity FROM dgoods ORDER BY stno COLLATE binary", ("A", 26), ("B", 10))

    def lend_and_take_back(self):
        self.choose("借還", down=0)
        self.keys("{Alt+A}{Enter}C00001{Enter}A{Enter}G00001{Enter}5{Enter}")
        self.save_and_stop()
        self.assert_stored("SELECT tradeno, tradeqty FROM britem", ("L00001", 5))
        self.assert_stored("SELECT stno, quantity FROM dgoods ORDER BY stno COLLATE binary", ("A", 21), ("B", 10))
        # The lent lines come in from the lending slip's number by Alt+R; three of the five come back.
        self.choose("借還", down=1)
        self.keys("{Alt+A}{Enter}{Enter}L00001{Alt+R}{F6}{Enter}3{Enter}")
        self.desktop.photograph("return")
        self.save_and_stop()
        self.assert_stored("SELECT retqty, closemark FROM britem", (3, "N"))
        self.assert_lots(("I00001", "A", 24), ("I00001", "B", 10))
        # Two are still out: a second return of five would make three from nowhere. It is refused, and given up.
        self.choose("借還", down=1)
        self.keys("{Alt+A}{Enter}{Enter}L00001{Alt+R}{F6}{Enter}5{Enter}{F3}")
        self.sees("警示視窗")
        self.desktop.photograph("return beyond what is out")
        self.keys("{Enter}{Alt+U}")
        self.sees("選擇視窗")  # give up what was typed?
        self.keys("{Left}{Enter}")
        self.sees(MAIN_WINDOW)
        self.keys("{Esc}")
        self.assert_stored("SELECT retqty, closemark FROM britem", (3, "N"))
        self.assert_lots(("I00001", "A", 24), ("I00001", "B", 10))

    def count_and_sell_two_lots(self):
        self.choose("進貨", down=0)
        self.keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}40{Enter}5{Enter}")
        self.save_and_stop()
        self.assert_lots(("I00001", "A", 24), ("I00002", "A", 40), ("I00001", "B", 10))
        # 60 of the 64 in A counted as one line: the four missing leave the lot received first.
        self.choose("庫存", down=1)
        self.keys("{Alt+A}{Enter}A{Enter}G00001{Enter}{Enter}60{Enter}")
        FirmStory.save_and_stop(self)
        self.sees(MAIN_WINDOW)
        self.desktop.photograph("count of two lots")  # stored as a line for each lot
        self.keys("{Esc}")
        self.assert_stored("SELECT stno, quantity FROM dgoods ORDER BY stno COLLATE binary", ("A", 60), ("B", 10))
        self.assert_lots(("I00001", "A", 20), ("I00002", "A", 40), ("I00001", "B", 10))
        # 25 sold from the second lot: Enter stops in the line's lot, and 代批號 chooses it.
        self.choose("銷貨", down=0)
        self.keys("{Alt+A}{Enter}C00001{Enter}A{Enter}G00001{Enter}25{Enter}9{Enter}{Alt+L}")
        self.sees("批號庫存選擇")
        self.keys("{Down}{Enter}")
        self.sees(MAIN_WINDOW)
        self.desktop.photograph("sale of a lot")
        self.save_and_stop()
        # The first sale, without a lot, took the one lot that there was.
        self.assert_stored("SELECT lotno, tradeqty, saleprice FROM opitem ORDER BY _id", ("I00001", 62, 9),
                           ("I00002", 25, 9))
        self.assert_stored("SELECT stno, quantity FROM dgoods ORDER BY stno COLLATE binary", ("A", 35), ("B", 10))
        self.assert_lots(("I00001", "A", 20), ("I00002", "A", 15), ("I00001", "B", 10))

    def close_month(self):
        self.choose("成本", down=0)
        self.desktop.photograph("closing")
        self.keys("{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        # As shipped the closing counts neither the stocktake nor the lending, as its form says.
        self.assert_stored("SELECT goodno, tradeqty FROM mscost", ("G00001", 100 - 62 + 40 - 25))

    def stock_report_shows_what_was_counted(self):
        self.choose("庫存", down=5)  # 貨品分倉庫存報表
        self.keys("{Alt+T}")
        text = self.print_to_file()
        self.keys("{Esc}")
        self.assertRegex(text, r"G00001 +不鏽鋼螺絲 +A 總倉 +35\.00\n +B 大倉 +10\.00\n")
        self.assert_stored("SELECT stno, quantity FROM dgoods ORDER BY stno COLLATE binary", ("A", 35), ("B", 10))
        self.lots_hold_the_warehouses_stock()

    def assert_lots(self, *lots):
        """The lots that hold something, by lot and warehouse, which must add up to the warehouses."""
        self.assert_stored("SELECT lotno, stno, quantity FROM bgoods WHERE quantity <> 0 "
                           "ORDER BY stno COLLATE binary, lotno COLLATE binary", *lots)
        self.lots_hold_the_warehouses_stock()

    def lots_hold_the_warehouses_stock(self):
        """Summed over its lots, each warehouse's stock of each goods item is what the warehouse holds."""
        rows = self.stored("SELECT d.goodno, d.stno, d.quantity, TOTAL(b.quantity) FROM dgoods d LEFT JOIN bgoods b "
                           "ON b.goodno = d.goodno COLLATE binary AND b.stno = d.stno COLLATE binary "
                           "GROUP BY d._id ORDER BY d.stno COLLATE binary")
        self.assertEqual([(goods, warehouse, lots) for goods, warehouse, _, lots in rows],
                         [(goods, warehouse, float(held)) for goods, warehouse, held, _ in rows])

if __name__ == "__main__":
    FirmStory.program = Path(sys.argv.pop(1)).resolve()
    unittest.main()

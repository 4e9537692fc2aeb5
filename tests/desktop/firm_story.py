"""A clerk's story in a new firm of its own: the real program started in an empty folder, and the steps that every
story takes through the menu and the forms."""

import sqlite3
import subprocess
import tempfile
import unittest
from contextlib import closing
from pathlib import Path

from desktop import Desktop

MAIN_WINDOW = "進銷存貨管理系統"
PREVIEWER = "報表預覽器"
PADS = "採購 進貨 訂單 銷貨 發票 庫存 借還 成本 應收 應付 票據 基本".split()


class FirmStory(unittest.TestCase):
    program = None  # the path of qnvex, which the story's command line gives
    alphabet = "總倉永豐五金大安水電行不鏽鋼螺絲新廠單價折讓王小明扣"  # the characters that the story types

    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory())) / "firm"
        self.folder.mkdir()
        self.desktop = Desktop(self.addCleanup, alphabet=self.alphabet)
        self.keys, self.sees = self.desktop.keys, self.desktop.sees
        self.desktop.start(self.program, self.folder)

    def choose(self, pad, down):
        """The arrow keys pass grey bars, so `down` grows when a form above the wanted one is built. F10 opens the
        first pad with no bar chosen, Right the next one on its first."""
        self.sees(MAIN_WINDOW)
        self.keys("{F10}" + "{Right}" * PADS.index(pad) + "{Down}" * down + "{Enter}")

    def enter_masters(self, warehouses=(("A", "總倉"),)):
        """The warehouses, supplier V00001, customer C00001 and goods G00001, each as a new one is typed."""
        self.choose("基本", down=13)
        # A row's last box is the customer of transfers, which Enter passes.
        self.keys("{Alt+E}" + "{Enter}{Enter}".join(code + "{Enter}" + name for code, name in warehouses) + "{F3}")
        self.acknowledge()
        self.keys("{Esc}")
        for down, typed in [(5, "永豐五金"), (0, "大安水電行"), (6, "不鏽鋼螺絲")]:
            self.add_master(down, typed)
        self.assert_stored("SELECT ctmno FROM ctm UNION ALL SELECT supno FROM sup UNION ALL SELECT goodno FROM goods",
                           ("C00001",), ("V00001",), ("G00001",))
        self.assert_stored("SELECT stno FROM stock ORDER BY stno COLLATE binary", *((code,) for code, _ in warehouses))

    def add_master(self, down, typed):
        """A new record of a form of 基本, typed from its first box."""
        self.choose("基本", down)
        self.keys("{Alt+A}" + typed)
        self.save_and_stop()
        self.keys("{Esc}")

    def acknowledge(self):
        self.sees("訊息視窗")
        self.keys("{Enter}")

    def save_and_stop(self):
        self.keys("{F3}")
        self.sees("選擇視窗")  # go on with another?
        self.keys("{Right}{Enter}")

    def stored(self, query):
        with closing(sqlite3.connect(f"file:{self.folder}/data/qnvex.sqlite?mode=ro", uri=True, timeout=60)) as store:
            return store.execute(query).fetchall()

    def assert_stored(self, query, *rows):
        self.assertEqual(self.stored(query), list(rows))

    def print_to_file(self):
        """From the preview that is on top, as the report's own PDF; every further preview of the run is closed."""
        printed = self.folder / "output.PDF"
        printed.unlink(missing_ok=True)
        self.sees(PREVIEWER)
        self.keys("{Alt+D}")
        self.sees("轉檔處理視窗")
        self.keys("{Enter}")
        self.sees(PREVIEWER)
        text = subprocess.check_output(["pdftotext", "-layout", printed, "-"], encoding="utf-8")
        while PREVIEWER in self.desktop.title():
            self.keys("{Esc}")
        self.sees(MAIN_WINDOW)
        return text

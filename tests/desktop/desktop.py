"""The real program on an X server of its own, with a keyboard and nothing else.

There is no window manager: this class gives the focus to the window on top. Nothing waits for time to pass. After
each key the program is pinged, and it answers only when it has dealt with all that came before.
"""

import os
import re
import select
import subprocess
import time

from Xlib import X, XK, display, error
from Xlib.ext import xtest
from Xlib.protocol import event

PATIENCE = 120  # seconds, for a machine that is busy with other things
KEY_NAMES = {"Enter": "Return", "Esc": "Escape", "Alt": "Alt_L", "Ctrl": "Control_L", "Shift": "Shift_L",
             "Space": "space", "Del": "Delete"}


def keysym(character):
    return ord(character) if character.isascii() else 0x1000000 + ord(character)


class Desktop:
    def __init__(self, cleanup, alphabet):
        """`cleanup` takes what must be called at the end. The characters of `alphabet` get keys of their own."""
        self.cleanup = cleanup
        server = self.spawn(["Xvfb", "-displayfd", "1", "-screen", "0", "1366x768x24", "-dpi", "96", "-nolisten", "tcp",
                             "-noreset"], stdout=subprocess.PIPE)
        with server.stdout:
            self.name = ":" + server.stdout.readline().decode().strip()
        self.x = display.Display(self.name)
        cleanup(self.x.close)
        self.root = self.x.screen().root
        self.root.change_attributes(event_mask=X.StructureNotifyMask)  # where pings are answered
        self.added_keys = {}
        self.add_keys(sorted(each for each in set(alphabet) if not each.isascii()))

    def spawn(self, command, **options):
        process = subprocess.Popen(command, **options)
        self.cleanup(process.wait)
        self.cleanup(process.terminate)
        return process

    def add_keys(self, characters):
        # The first key event makes the server take the test keyboard's map, so that comes before any change.
        self.press([self.code("Shift")])
        for code, character in zip(range(160, 256), characters):
            self.x.change_keyboard_mapping(code, [(keysym(character),) * 2])
            self.added_keys[character] = code

    def start(self, program, folder):
        environment = {"DISPLAY": self.name, "QT_QPA_PLATFORM": "xcb", "LANG": "C.UTF-8", "HOME": str(folder.parent),
                       "XDG_RUNTIME_DIR": str(folder.parent), "PATH": os.environ["PATH"]}
        if printers := os.environ.get("QNVEX_LISTED_PRINTER"):  # a print list of its own, ahead of the system's
            environment["LD_PRELOAD"] = printers
        self.program = self.spawn([program], cwd=folder, env=environment)

    def wait_for_end(self):
        return self.program.wait(PATIENCE)

    def keys(self, text):
        """Types text. Other keys go in braces: {Enter} {F3} {Alt+A}, and {Down*3} for three presses."""
        for chord, times, character in re.findall(r"\{(.+?)(?:\*(\d+))?\}|(.)", text):
            for _ in range(int(times or 1)):
                self.press([self.code(name) for name in chord.split("+")] if chord else self.codes_for(character))
                self.settle()

    def sees(self, title):
        """Waits until the window on top has this in its title."""
        self.until(lambda: title in self.title(), f"a window named {title}")
        self.settle()

    def until(self, condition, what):
        deadline = time.monotonic() + PATIENCE
        while not condition():
            if self.program.poll() not in (None, 0) or time.monotonic() > deadline:
                self.photograph("stuck")
                raise AssertionError(f"waited in vain for {what}; on top is {self.title()!r}")
            select.select([self.x], [], [], 0.02)

    def photograph(self, name):
        """Saves the screen when QNVEX_PICTURES names a folder. This alone needs ImageMagick."""
        if folder := os.environ.get("QNVEX_PICTURES"):
            subprocess.run(["import", "-display", self.name, "-window", "root", f"{folder}/{name}.png"], check=True)

    def code(self, name):
        name = KEY_NAMES.get(name, name.lower() if len(name) == 1 else name)
        if not (code := self.x.keysym_to_keycode(XK.string_to_keysym(name))):
            raise ValueError(f"no key is named {name!r}")  # rather than a press that does nothing
        return code

    def codes_for(self, character):
        if character in self.added_keys:
            return [self.added_keys[character]]
        code, level = next(self.x.keysym_to_keycodes(keysym(character)))
        return [self.code("Shift"), code] if level else [code]

    def press(self, codes):
        for code in codes:
            xtest.fake_input(self.x, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()

    def select(self, window, left, right, y):
        """Drags the mouse across a box of `window`, from `left` to `right` along `y`, as a finger selects its text."""
        start, end = (self.root.translate_coords(window, x, y) for x in (left, right))
        xtest.fake_input(self.x, X.MotionNotify, x=start.x, y=start.y)
        xtest.fake_input(self.x, X.ButtonPress, 1)
        xtest.fake_input(self.x, X.MotionNotify, x=end.x, y=end.y)
        xtest.fake_input(self.x, X.ButtonRelease, 1)
        self.x.sync()
        self.settle()

    def selection(self):
        """The text that the program holds as the primary selection, which a middle click would paste."""
        window = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        target = self.x.get_atom("QNVEX_SELECTION")
        window.convert_selection(self.x.get_atom("PRIMARY"), self.x.get_atom("UTF8_STRING"), target, X.CurrentTime)
        self.x.flush()
        notices = []

        def answered():
            arrived = [self.x.next_event() for _ in range(self.x.pending_events())]
            notices.extend(each for each in arrived if each.type == X.SelectionNotify)
            return notices

        try:
            self.until(answered, "the program to hand over its selection")
            held = notices[0].property != X.NONE and window.get_full_property(target, X.AnyPropertyType)
            return held.value.decode() if held else ""
        finally:
            window.destroy()

    def windows(self):
        """From the bottom up, without menus and tips."""
        shown = []
        for window in self.root.query_tree().children:
            try:
                attributes = window.get_attributes()
                if attributes.map_state == X.IsViewable and not attributes.override_redirect:
                    shown.append((window, self.name_of(window)))
            except error.BadWindow:
                pass
        return shown

    def name_of(self, window):
        # A title that changes while it is read in parts can come back cut inside a character; the next look reads it
        # whole.
        name = window.get_full_property(self.x.get_atom("_NET_WM_NAME"), X.AnyPropertyType)
        return name.value.decode(errors="replace") if name and isinstance(name.value, bytes) else ""

    def title(self):
        return next((title for _, title in reversed(self.windows())), "")

    def settle(self):
        """Returns when the program is idle and the window on top has the focus."""
        while windows := self.windows():
            # A ping may overtake the key that is read with it, and the next one what that key has queued.
            for _ in range(3):
                self.ping(windows[0][0])
            if not (windows := self.windows()) or self.x.get_input_focus().focus == windows[-1][0]:
                return
            windows[-1][0].set_input_focus(X.RevertToParent, X.CurrentTime, onerror=error.CatchError())

    def ping(self, window):
        ping = self.x.get_atom("_NET_WM_PING")
        message = event.ClientMessage(window=window, client_type=self.x.get_atom("WM_PROTOCOLS"),
                                      data=(32, [ping, X.CurrentTime, window.id, 0, 0]))
        window.send_event(message, onerror=error.CatchError())

        def answered():
            arrived = [self.x.next_event() for _ in range(self.x.pending_events())]
            return not self.windows() or any(each.type == X.ClientMessage and each.data[1][0] == ping for each in arrived)

        self.until(answered, "the program to answer")

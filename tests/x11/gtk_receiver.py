#!/usr/bin/python3
# A GTK 3 window with a multi-line text field that writes its text to a file as it changes:
#   gtk_receiver.py OUT [TITLE]
# OUT.times (when the environment sets GTK_RECEIVER_TIMES=1) gets one line per change,
# "NANOSECONDS LENGTH|TAIL": the CLOCK_MONOTONIC time, the length of the text in characters and
# its last 16 characters, for timing what arrives.
import os
import sys
import time

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

out = sys.argv[1]
title = sys.argv[2] if len(sys.argv) > 2 else "GTK Receiver"
times = open(out + ".times", "w") if os.environ.get("GTK_RECEIVER_TIMES") == "1" else None

window = Gtk.Window(title=title)
window.set_default_size(600, 400)
window.move(200, 200)
view = Gtk.TextView()
window.add(view)
text = view.get_buffer()
changed = True


def on_changed(buffer):
    global changed
    changed = True
    if times:
        now = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        end = buffer.get_end_iter()
        start = end.copy()
        start.backward_chars(16)
        tail = buffer.get_text(start, end, True)
        times.write("%d %d|%s\n" % (now, buffer.get_char_count(), tail))
        times.flush()


def save():
    global changed
    if changed:
        changed = False
        value = text.get_text(text.get_start_iter(), text.get_end_iter(), True)
        with open(out + ".tmp", "w", encoding="utf-8") as f:
            f.write(value)
        os.replace(out + ".tmp", out)
    return True


text.connect("changed", on_changed)
GLib.timeout_add(10, save)
window.connect("destroy", lambda *_: (save(), Gtk.main_quit()))
window.show_all()
view.grab_focus()
Gtk.main()

# The whole of KWin's screen as raw pixels (32-bit, 1024 x 768 here), through its
# screenshot interface on the session bus, into the file named.
#   usage: kwin-screenshot.py RAW-FILE
import os
import sys
import threading

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
read_end, write_end = os.pipe()
fds = Gio.UnixFDList.new()
index = fds.append(write_end)
os.close(write_end)
chunks = []


def drain():  # KWin writes the pixels while the call waits for its answer
    while True:
        chunk = os.read(read_end, 1 << 20)
        if not chunk:
            return
        chunks.append(chunk)


reader = threading.Thread(target=drain, daemon=True)
reader.start()
bus.call_with_unix_fd_list_sync(
    "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
    GLib.Variant("(a{sv}h)", ({}, index)), None, 0, 10000, fds, None)
reader.join(10)
with open(sys.argv[1], "wb") as raw:
    raw.write(b"".join(chunks))

#!/usr/bin/env python3
"""Ctrl+C during a run of petrilab-cli: exit 130, the message on stderr,
nothing on stdout.

  interrupted_run.py CLI ARGUMENTS...

stderr is a pseudo-terminal, so the program shows its progress line; SIGINT
is sent once the first piece of it has arrived, so the signal reaches a run
that is under way however fast the machine is.
"""
import os
import pty
import signal
import subprocess
import sys
import threading

PROGRESS = ("Модельное время".encode(), "Прогонов:".encode())
STOPPED = "Моделирование прервано"

master, slave = pty.openpty()
child = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=slave)
os.close(slave)
stdout = []
reader = threading.Thread(target=lambda: stdout.append(child.stdout.read()))
reader.start()


def read_terminal():
    try:
        return os.read(master, 4096)
    except OSError:  # EIO: the program has closed the terminal
        return b""


terminal = b""
while not any(p in terminal for p in PROGRESS):
    chunk = read_terminal()
    if not chunk:
        sys.exit(f"the program ended (status {child.wait()}) before showing progress: {terminal!r}")
    terminal += chunk
child.send_signal(signal.SIGINT)
while chunk := read_terminal():
    terminal += chunk
status = child.wait()
reader.join()
# What follows the last line rewrite is what is left on the terminal.
shown = terminal.decode(errors="replace").split("\r\x1b[K")[-1].strip()
if status != 130:
    sys.exit(f"exit status {status}, expected 130; stderr: {shown!r}")
if stdout[0]:
    sys.exit(f"output written: {stdout[0][:300]!r}")
if shown != STOPPED:
    sys.exit(f"stderr ends with {shown!r}, expected {STOPPED!r}")

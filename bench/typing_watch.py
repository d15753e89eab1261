#!/usr/bin/env python3
"""Runs a typist and watches a receiver's output file until it holds the expected text:
    typing_watch.py EXPECTED OUT COMMAND...
prints "CPS ERRORS SECONDS". The clock runs from the start of the command until the output
equals the expected text, or, when it never does, until its last change (given up two seconds
after the typist has finished without a change). Errors are the characters wrong, missing or
extra. The output is polled every 2 ms and read only when its size could be right, so that
the watcher takes little of the processor that the typist and the receiver need."""
import difflib
import os
import subprocess
import sys
import time


def errors(expected, received):
    e = 0
    matcher = difflib.SequenceMatcher(None, expected, received, autojunk=False)
    for op, i1, i2, j1, j2 in matcher.get_opcodes():
        if op != 'equal':
            e += max(i2 - i1, j2 - j1)
    return e


def main():
    expected_path, out_path, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(expected_path, 'rb') as f:
        expected = f.read()
    chars = len(expected.decode('utf-8'))
    start = time.monotonic()
    typist = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    last_change, last_stat, finished_at = start, None, None
    received = b''
    while True:
        try:
            st = os.stat(out_path)
            stat = (st.st_size, st.st_mtime_ns)
        except FileNotFoundError:
            stat = None
        now = time.monotonic()
        if stat != last_stat:
            last_stat, last_change = stat, now
            if stat and stat[0] == len(expected):
                with open(out_path, 'rb') as f:
                    received = f.read()
                if received == expected:
                    break
        if finished_at is None and typist.poll() is not None:
            finished_at = now
        if finished_at is not None and now - max(last_change, finished_at) > 2.0:
            break
        time.sleep(0.002)
    end = last_change
    typist.wait()
    if received != expected:
        try:
            with open(out_path, 'rb') as f:
                received = f.read()
        except FileNotFoundError:
            received = b''
    e = errors(expected.decode('utf-8', 'replace'), received.decode('utf-8', 'replace'))
    print('%.0f %d %.3f' % (chars / max(end - start, 1e-3), e, end - start))


if __name__ == '__main__':
    main()

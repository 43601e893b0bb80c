#!/usr/bin/env python3
"""The far end of a demo serial pair: answers every byte it receives with the same byte.

usage: echo-responder.py DEVICE
"""
import os
import sys
import tty


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    while True:
        try:
            data = os.read(fd, 4096)
        except OSError:
            return 0  # the pair went away
        if not data:
            return 0
        os.write(fd, data)


if __name__ == "__main__":
    sys.exit(main())

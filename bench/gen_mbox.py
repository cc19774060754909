#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes an mbox of text-only MIME messages, about SIZE MiB, for bench_mail.sh.

    gen_mbox.py OUT [MiB=1024]

The messages are built by Python's email package: a quoted-printable or base64 text part,
half of them with a base64 HTML alternative, about 3 KiB each, with addresses in headers
and bodies. A pool of distinct messages is written over and over with its own separator
lines, so the file is deterministic and quick to make.
"""
import random
import sys
from email import charset
from email.message import Message
from email.mime.multipart import MIMEMultipart

out = sys.argv[1]
target = int(sys.argv[2] if len(sys.argv) > 2 else 1024) << 20
rng = random.Random(21)
words = ("the of and to in is was for on that with as by at from this have not are but had "
         "list mail reply thread patch build package release debian kernel driver").split()


def address():
    # Letters only: without --numbers a digit ends an address.
    tag = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(3))
    return "%s.%s%s@%s.example.zz" % (rng.choice(words), rng.choice(words), tag,
                                     rng.choice(words))


def prose(lines):
    text = []
    for _ in range(lines):
        line = [rng.choice(words) for _ in range(rng.randrange(8, 16))]
        if rng.random() < 0.3:
            line.insert(rng.randrange(len(line)), address())
        text.append(" ".join(line))
    return "\n".join(text) + "\n"


def part(body, subtype, encoding):
    c = charset.Charset("utf-8")
    c.body_encoding = encoding
    p = Message()
    p["Content-Type"] = "text/" + subtype
    p.set_payload(body, c)
    return p


def message(i):
    body = prose(40)
    plain = part(body, "plain", charset.QP if i % 2 else charset.BASE64)
    if i % 2:
        m = plain
    else:
        m = MIMEMultipart("alternative")
        m.attach(plain)
        html = "<html><body><p>" + body.replace("\n", "</p><p>") + "</p></body></html>"
        m.attach(part(html, "html", charset.BASE64))
    m["From"] = address()
    m["To"] = address()
    m["Subject"] = "message %d" % i
    m["Message-ID"] = "<%d.%s>" % (i, address())
    return m.as_bytes()


pool = [message(i) for i in range(500)]
written = 0
n = 0
with open(out, "wb") as f:
    while written < target:
        chunk = b"From bench@example.zz Mon Jan  1 00:00:00 2024\n" + pool[n % len(pool)] + b"\n\n"
        f.write(chunk)
        written += len(chunk)
        n += 1
print("%s: %d messages, %d MiB" % (out, n, written >> 20))

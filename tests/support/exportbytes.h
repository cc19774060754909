// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The exports' bytes as they should be, written out here by hand.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace trawlix {

inline const QByteArray PageHead = "<html>\r\n"
                                   "<head>\r\n"
                                   "<meta http-equiv=\"Content-Type\"\r\n"
                                   "content=\"text/html; charset=iso-8859-1\">\r\n"
                                   "<meta name=\"GENERATOR\" content=\"Email Address Trawlix\">\r\n"
                                   "<title>htttp:</title>\r\n"
                                   "</head>\r\n"
                                   "<body>\r\n";
inline const QByteArray PageTail = "</body>\r\n"
                                   "</html>\r\n";

// A page whose link lines show `shown` (already escaped where needed).
inline QByteArray page(const QList<QByteArray> &shown)
{
    QByteArray text = PageHead;
    for (const QByteArray &address : shown)
        text += "<a href=\"mailto:" + address + "\">" + address + "</a><br>\r\n";
    return text + PageTail;
}

// A plain list (an overflow page): each entry on its own line, CR LF.
inline QByteArray crlfLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

} // namespace trawlix

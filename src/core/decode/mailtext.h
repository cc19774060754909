// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

namespace trawlix {

// Where the reading of a message puts what it finds.
class MailParts
{
public:
    virtual ~MailParts() = default;
    // Text a reader of the message sees: header fields, decoded text parts.
    virtual void text(QByteArrayView bytes) = 0;
    // The part in hand is over: its last word ends there.
    virtual void partEnd() = 0;
    // An attachment or a nested message, its transfer encoding undone, to be read as a file
    // on disk would be. False stops the reading of the message.
    virtual bool part(QByteArrayView bytes) = 0;
};

// Reads one message (RFC 5322 header block and body), held whole in memory, with GMime:
//  - each header block twice, as it stands and with its encoded words (RFC 2047) decoded;
//  - each text part with its transfer encoding (quoted-printable, base64, uuencode) undone
//    and its charset converted to UTF-8; text/html as a reader sees it (xmltext.h);
//  - the preamble and epilogue of a multipart as they stand;
//  - attachments and message/rfc822 parts handed to out.part().
// A message that GMime finds damaged (a multipart that never closes, a header it cannot
// read) is also handed over as it stands, so nothing the plain reading finds is lost; a
// sound message is not, or quoted-printable soft line breaks would yield cut addresses.
// False when out.part() stopped the reading.
bool readMessage(QByteArrayView message, MailParts &out);

} // namespace trawlix

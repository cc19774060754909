// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

#include <atomic>

namespace trawlix {

class DecodedText;

// The largest PDF the decoder opens. A PDF is read whole into memory (its cross-reference
// table sits at its end, so it cannot be decoded as it streams past); this keeps that
// memory bounded.
inline constexpr qsizetype kLargestPdf = 128 * 1024 * 1024;

// Hands the text of every page of a PDF to `out`, each page on its own lines, and after it
// the target of each of the page's links (such as "mailto:someone@example.com") on its own
// line. False when the document cannot be decoded as a whole: it cannot be opened at all
// (nothing is handed over then), it is locked by a password, or it ends before its
// end-of-file marker (cut short); what was handed over before stays. Also false when
// `stop` turns true, looked at before each page.
bool pdfText(QByteArrayView pdf, DecodedText &out, const std::atomic<bool> *stop = nullptr);

// What the PDF's Flate streams (page contents, fonts, images) decode to, in bytes, counted
// before poppler opens it so that a small file whose streams decode to gigabytes is
// refused rather than worked through: stops counting once past `limit`.
qint64 inflatedStreamBytes(QByteArrayView pdf, qint64 limit);

} // namespace trawlix

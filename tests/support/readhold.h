// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "harvest/parallelreader.h"
#include "harvest/queuedfile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <functional>

namespace trawlix {

// Holds the reading of one queued file in progress, as a slow disk or a huge file would,
// through the read step that the reader lets a test (and a decoder) put before the plain
// reading. The file whose path ends in `suffix` is read in blocks of `blockSize`; after its
// first block `onHeld` runs on the GUI thread (queued), and the reading waits there until
// release() or until the scan is cancelled, when it stops at its next block as any read does.
class ReadHold
{
public:
    explicit ReadHold(QByteArray suffix, qsizetype blockSize = 4096)
        : m_suffix(std::move(suffix))
        , m_blockSize(blockSize)
    {}

    std::function<void()> onHeld;
    std::atomic<bool> held{false};    // the held file has read its first block
    std::atomic<bool> stopped{false}; // its reading gave Cancelled

    void release() { m_released.store(true); }

    ReadStep step()
    {
        return [this](const OpenedFile &file, Recogniser &recogniser, WorkingList &batch,
                      const ReadObserver &observer) -> std::optional<ReadOutcome> {
            if (!file.path.endsWith(m_suffix))
                return std::nullopt;
            ReadObserver holding = observer;
            bool first = true;
            holding.advanced = [&](qint64 done) {
                if (observer.advanced)
                    observer.advanced(done);
                if (!first)
                    return;
                first = false;
                held.store(true);
                if (onHeld)
                    QMetaObject::invokeMethod(QCoreApplication::instance(), onHeld,
                                              Qt::QueuedConnection);
                // Never for ever: a test that fails to release or cancel goes on after 20 s.
                for (int waited = 0; waited < 20000 && !m_released.load()
                     && !(observer.cancelled && observer.cancelled->load());
                     ++waited)
                    QThread::msleep(1);
            };
            const ReadOutcome outcome
                = readOpenedFile(file, recogniser, batch, holding, m_blockSize);
            if (outcome == ReadOutcome::Cancelled)
                stopped.store(true);
            return outcome;
        };
    }

private:
    const QByteArray m_suffix;
    const qsizetype m_blockSize;
    std::atomic<bool> m_released{false};
};

} // namespace trawlix

// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/answering.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <thread>

namespace trawlix {

namespace {

// Well under the 50 ms a window manager or a user notices.
constexpr qint64 SliceMs = 15;

} // namespace

AnsweringLoop::AnsweringLoop()
{
    m_sinceAnswered.start();
}

void AnsweringLoop::answerIfDue()
{
    if (m_sinceAnswered.elapsed() < SliceMs)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceAnswered.restart();
}

void runAnswering(const std::function<void()> &work)
{
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Posted: seen by the loop even should it not have started yet.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace trawlix

// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

#include <algorithm>

namespace trawlix {

// The longest gap between ticks of a 10 ms timer on the GUI thread, from start() to stop(),
// in milliseconds: the timer ticks only when events are handled, so this is the longest time
// the window went unanswered.
class GapMeter : public QObject
{
public:
    void start()
    {
        m_longest = 0;
        m_sinceTick.start();
        m_timer.start(10, Qt::PreciseTimer, this);
    }
    double stop()
    {
        tick();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

protected:
    void timerEvent(QTimerEvent *) override { tick(); }

private:
    void tick()
    {
        m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed());
        m_sinceTick.restart();
    }

    QBasicTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

} // namespace trawlix

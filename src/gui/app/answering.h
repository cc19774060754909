// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>

#include <functional>

// Whole-list work on lists of millions of entries without a frozen window: the window
// goes on painting and answering the window manager meanwhile, but takes no input (keys
// and clicks wait until the work is done, as they would for a busy window).
namespace trawlix {

// For a loop on the GUI thread: call tick() once per step; every few milliseconds it lets
// the waiting events through.
class AnsweringLoop
{
public:
    AnsweringLoop();
    void tick()
    {
        if ((++m_steps & 0x3FF) == 0)
            answerIfDue();
    }
    // Lets the events through now if a slice's time has passed.
    void answerIfDue();

private:
    QElapsedTimer m_sinceAnswered;
    unsigned m_steps = 0;
};

// Runs `work` on a thread of its own while the GUI thread answers events; rethrows what
// it threw. `work` must not touch widgets.
void runAnswering(const std::function<void()> &work);

} // namespace trawlix

// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/capacity.h"

#include "common/strtoint.h"
#include "harvest/workinglist.h"

namespace trawlix {

int capacityLimit(const QString &listmaxText)
{
    int value = 0;
    if (tryStrToInt(listmaxText, &value) && value > 0)
        return value;
    return kDefaultListmax;
}

void checklistsize(WorkingList &master, int limit, const SavePage &savePage,
                   const KeepCutting &keepCutting)
{
    if (limit < 1)
        limit = kDefaultListmax;
    while (master.size() > limit && (!keepCutting || keepCutting())) {
        savePage(master.firstEntries(limit));
        master.removeFirst(limit);
    }
}

void applyBatches(WorkingList &master, WorkingList &adding, WorkingList &removing, int limit,
                  const SavePage &savePage, const KeepCutting &keepCutting)
{
    master.addAll(adding);
    // Emptied before the cut: a master that took over the batch's entries (see addAll)
    // then owns them alone, and cutting pages copies nothing.
    adding.clear();
    checklistsize(master, limit, savePage, keepCutting);
    master.removeExact(removing);
    removing.clear();
}

} // namespace trawlix

// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "list/entrylistview.h"
#include "list/tabbedtext.h"

#include <array>

// A EntryListView whose entries may hold tab characters: they are drawn expanded at
// settable tab stops and measured the same way. Extended multi-selection by default
// (click, Shift-click range, Ctrl-click toggle).
//
// Tab stops are kept twice, in dialog units (quarters of the dialog base unit, the
// font's average character width) and in pixels; setting either side derives the other.
class TabbedListView : public EntryListView
{
    Q_OBJECT

public:
    static constexpr int MaxTabStops = 41;
    using TabArray = std::array<int, MaxTabStops>;

    explicit TabbedListView(QWidget *parent = nullptr);

    // "X" plus the entry with its tabs expanded at the pixel stops.
    int entryWidth(const QString &entry) const override;
    int entryWidthZ(const QChar *entry) const override;

    // Only the first 41 positions are used; an empty list means default tab stops.
    void setTabsInDialogUnits(const QList<int> &tabs);
    void setTabsInPixels(const QList<int> &tabs);

    const TabArray &dialogTabStops() const { return m_dialogStops; }
    const TabArray &pixelTabStops() const { return m_pixelStops; }
    // Index of the last valid stop in both arrays (-1 for none).
    int lastTabIndex() const { return m_lastTabIndex; }

    // Read from the font when the list box is made and whenever its font changes.
    int dialogBaseUnit() const { return m_dialogBaseUnit; }
    void setDialogBaseUnit(int unit);

    // The stops that entries are measured and drawn with.
    TabStops tabStops() const;

protected:
    void changeEvent(QEvent *event) override;
    int widestEntry() const override;
    int widestOf(int first, int last, int *widestRow) const override;

private:
    void setTabs(const QList<int> &tabs, bool givenInPixels);
    void readDialogBaseUnit();

    TabArray m_dialogStops{};
    TabArray m_pixelStops{};
    int m_lastTabIndex = 0;
    int m_dialogBaseUnit = 1;
};

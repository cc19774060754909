// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>
#include <QMetaObject>
#include <QPointer>

#include <array>

// A list box that keeps its horizontal extent (how far a single-column list scrolls
// sideways) equal to the width of its widest entry plus one "X": grown when entries are
// added, recomputed when entries are removed or replaced or the font changes, zero when
// the list is emptied. Whatever model it shows, the extent follows the model's rows.
//
// Measuring every entry of a long list is slow (a few microseconds each), so a full
// recomputation waits until the extent is next read; a multi-column list, which scrolls
// by columns and never reads it, never pays for it.
//
// Also the list box basics the main window relies on: columns, a fixed entry height and
// selection work that stays fast at 100,000 entries.
class ListSelectionModel;

class EntryListView : public QListView
{
    Q_OBJECT
    Q_PROPERTY(int scrollWidth READ scrollWidth WRITE setScrollWidth)
    Q_PROPERTY(double about READ about WRITE setAbout)

public:
    explicit EntryListView(QWidget *parent = nullptr);
    ~EntryListView() override;

    // The horizontal extent in pixels.
    int scrollWidth() const;
    void setScrollWidth(int width);

    // The control's version number; nothing reads it.
    double about() const { return m_about; }
    void setAbout(double about) { m_about = about; }

    // Pixels needed to show an entry: its text with one "X" appended, in the list's font.
    virtual int entryWidth(const QString &entry) const;
    // The same for a zero-terminated entry.
    virtual int entryWidthZ(const QChar *entry) const;

    // 0 (or less): one column, scrolled sideways by the extent. n > 0: n columns sharing
    // the width equally, entries flowing top to bottom, scrolled sideways by columns.
    void setColumns(int columns);
    int columns() const { return m_columns; }

    // Every entry is this many pixels high (more if the font needs more).
    void setEntryHeight(int height);
    int entryHeight() const { return m_entryHeight; }
    // The size each entry is laid out at.
    QSize entrySize() const;

    // Selection of whole rows, in bulk. A pass over every row should use
    // selectionFlags(); isSelected() is cheap too, from a copy of the flags kept until
    // the selection or the rows change.
    int selectedCount() const;
    bool isSelected(int row) const;
    QList<bool> selectionFlags() const;
    void setSelectionFlags(const QList<bool> &flags);
    void selectAllEntries();
    void clearSelectionEntries();

    void setModel(QAbstractItemModel *model) override;
    void setSelectionModel(QItemSelectionModel *selectionModel) override;

signals:
    // The selection changed, by the user or by the program (a bulk change gives one
    // signal). The list is reset without this signal: whoever refills it knows.
    void selectionCountChanged();

protected:
    // Widens the extent for a new entry; never narrows it.
    void growScrollWidth(const QChar *entry);
    // The same for the entries of rows `first` to `last`, noting the row that widened it.
    void growScrollWidth(int first, int last);
    // Sets the extent from every entry now.
    void recalcScrollWidth();
    // Asks for recalcScrollWidth before the extent is next read.
    void deferRecalcScrollWidth();

    QString entryText(int row) const;
    // The width of the widest entry as entryWidth() measures it. Here plain entries are
    // not shaped one by one; a list box that measures otherwise measures each entry.
    virtual int widestEntry() const;
    // The same over rows first..last; `widestRow` receives the widest one's row.
    virtual int widestOf(int first, int last, int *widestRow) const;

    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void extentChanged();
    void updateGrid();
    void onRowsInserted(const QModelIndex &parent, int first, int last);
    void onRowsRemoved(const QModelIndex &parent);
    void onModelReset();
    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                       const QList<int> &roles);
    void invalidateSelectionFlags();

    mutable int m_scrollWidth = 0;
    mutable bool m_recalcPending = false;
    // The row of an entry as wide as the extent; -1 when not known. A change to any other
    // entry can only widen the extent, so it is measured alone.
    mutable int m_widestRow = -1;
    double m_about = 0.99;
    int m_columns = 0;
    int m_entryHeight = 13;

    mutable QList<bool> m_selectionFlags;
    mutable bool m_selectionFlagsValid = false;
    bool m_bulkSelecting = false;

    std::array<QMetaObject::Connection, 6> m_modelConnections;
    QMetaObject::Connection m_selectionConnection;
    QPointer<ListSelectionModel> m_ownSelectionModel;
};

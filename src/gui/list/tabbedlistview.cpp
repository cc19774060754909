// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/tabbedlistview.h"

#include "list/listentrydelegate.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include <climits>
#include <cmath>

namespace {

// Tab stops are this many dialog units apart when none are set.
constexpr int DefaultTabSpacingDlg = 32;

// Nearest integer, halves going to the even neighbour.
int roundHalfEven(double value)
{
    // Rounds to nearest with ties to even, e.g. 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2 (floor
    // -3 is odd, so it goes up); `fraction` always lies in [0, 1).
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        rounded = floor + 1.0;
    // Clamped to the int range before converting, because converting an out-of-range double to int
    // is undefined behaviour.
    return int(qBound(double(INT_MIN), rounded, double(INT_MAX)));
}

// Draws entries holding tabs with the list box's own tab stops, so they look the way
// they were measured; other entries are drawn as usual.
class TabbedEntryDelegate : public ListEntryDelegate
{
public:
    // Keeps the list box so that each paint reads the stops in force at that moment, and stops set
    // later show at once.
    explicit TabbedEntryDelegate(TabbedListView *listBox)
        : ListEntryDelegate(listBox)
        , m_tabs(listBox)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Entries without a tab go through the base delegate unchanged.
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.contains(QLatin1Char('\t'))) {
            ListEntryDelegate::paint(painter, option, index);
            return;
        }
        // The text rectangle is taken while the option still holds the text; clearing the text
        // afterwards lets the style draw everything but the text, which is then drawn run by run
        // below.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        // Picks the palette group from the item state: disabled first, then active window,
        // otherwise inactive.
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opt.state & QStyle::State_Active)                                ? QPalette::Normal
                                                 : QPalette::Inactive;
        const QPalette::ColorRole role
            = (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        // Text starts one pixel past the focus frame's horizontal margin inside the text
        // rectangle.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QFontMetrics metrics(opt.font);

        painter->save();
        // Each run's rectangle reaches the full text width past its own offset, so the clip keeps
        // late runs from spilling beyond the item.
        painter->setClipRect(textRect);
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, role));
        // Run offsets count from the entry's start, so they are added to the text rectangle's left
        // edge plus the margin.
        for (const TabbedRun &run : layoutTabbedText(metrics, text, m_tabs->tabStops())) {
            const QRect runRect(textRect.left() + margin + run.x, textRect.top(), textRect.width(),
                                textRect.height());
            painter->drawText(runRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              text.mid(run.start, run.length));
        }
        painter->restore();
    }

private:
    const TabbedListView *m_tabs;
};

} // namespace

TabbedListView::TabbedListView(QWidget *parent)
    : EntryListView(parent)
{
    // The view does not delete a delegate it replaces, so the default one is deleted here, and
    // only after the new one is installed so the view never holds a deleted delegate.
    QAbstractItemDelegate *plain = itemDelegate();
    setItemDelegate(new TabbedEntryDelegate(this));
    delete plain;
    setSelectionMode(ExtendedSelection);
    // The base unit must come from the font before any stop is set, since every dialog-unit
    // conversion and the default spacing use it.
    readDialogBaseUnit();
}

int TabbedListView::entryWidth(const QString &entry) const
{
    // utf16() gives the string's data ending in a zero, which entryWidthZ reads as a
    // zero-terminated string.
    return entryWidthZ(reinterpret_cast<const QChar *>(entry.utf16()));
}

int TabbedListView::entryWidthZ(const QChar *entry) const
{
    const QFontMetrics metrics = fontMetrics();
    // One "X" width is added as a margin on top of the expanded text.
    return metrics.horizontalAdvance(QLatin1Char('X'))
        + tabbedTextWidth(metrics, QStringView(entry), tabStops());
}

int TabbedListView::widestEntry() const
{
    // Tabs expand by their stops: every entry measured.
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    // Linear in the row count; an empty or missing model gives 0.
    int widest = 0;
    for (int row = 0; row < rows; ++row)
        widest = qMax(widest, entryWidth(entryText(row)));
    return widest;
}

// Rows first to last inclusive; `widestRow` must be given and gets -1 when the range is empty or
// no entry is wider than 0. The strict comparison keeps the first of equally wide rows.
int TabbedListView::widestOf(int first, int last, int *widestRow) const
{
    int widest = 0;
    *widestRow = -1;
    for (int row = first; row <= last; ++row) {
        const int width = entryWidth(entryText(row));
        if (width > widest) {
            widest = width;
            *widestRow = row;
        }
    }
    return widest;
}

TabStops TabbedListView::tabStops() const
{
    TabStops stops;
    // Copies the first m_lastTabIndex + 1 pixel stops. Before any stops are set that is a single
    // stop at 0 (zero-filled array, index 0), and after an empty list it is none; both mean stops
    // every `spacing` pixels.
    stops.pixels = QList<int>(m_pixelStops.cbegin(), m_pixelStops.cbegin() + (m_lastTabIndex + 1));
    // 32 dialog units converted to pixels: with a base unit of 6, 32 * 6 / 4 = 48 pixels between
    // stops.
    stops.spacing = roundHalfEven(double(qint64(DefaultTabSpacingDlg) * m_dialogBaseUnit) / 4.0);
    return stops;
}

void TabbedListView::setTabsInDialogUnits(const QList<int> &tabs)
{
    setTabs(tabs, false);
}

void TabbedListView::setTabsInPixels(const QList<int> &tabs)
{
    setTabs(tabs, true);
}

void TabbedListView::setTabs(const QList<int> &tabs, bool givenInPixels)
{
    // At most MaxTabStops stops are taken; an empty list gives -1.
    m_lastTabIndex = int(qMin<qsizetype>(tabs.size(), MaxTabStops)) - 1;
    for (int i = 0; i <= m_lastTabIndex; ++i) {
        // Widened to 64 bits so that tab * 4 or tab * m_dialogBaseUnit cannot overflow.
        // Conversions need not round-trip: with base unit 7, 50 pixels gives 200 / 7 = 28.57, so
        // 29 units, and 29 units give 50.75, so 51 pixels.
        const qint64 tab = tabs.at(i);
        if (givenInPixels) {
            m_pixelStops[i] = tabs.at(i);
            m_dialogStops[i] = roundHalfEven(double(tab * 4) / double(m_dialogBaseUnit));
        } else {
            m_dialogStops[i] = tabs.at(i);
            m_pixelStops[i] = roundHalfEven(double(tab * m_dialogBaseUnit) / 4.0);
        }
    }
    // Entries are drawn and measured with the new stops, so the view is repainted and the scroll
    // width worked out again.
    viewport()->update();
    deferRecalcScrollWidth();
}

void TabbedListView::setDialogBaseUnit(int unit)
{
    // A unit of 0 would make every dialog-unit conversion divide by zero.
    m_dialogBaseUnit = qMax(1, unit);
}

void TabbedListView::readDialogBaseUnit()
{
    // Only the base unit changes here; stops already set keep their pixel values, and just the
    // default spacing follows the new font.
    setDialogBaseUnit(fontMetrics().averageCharWidth());
}

void TabbedListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        readDialogBaseUnit();
    EntryListView::changeEvent(event);
}

// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gauge.h"

#include <QPainter>

#include <algorithm>

namespace {
const QColor BarColour(0x00, 0x00, 0x80); // navy
} // namespace

Gauge::Gauge(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// For example, position 199 of 200 gives 99, because the division truncates.
int Gauge::percentOf(int position, int maximum)
{
    if (maximum == 0)
        return 0;
    // 64-bit: position * 100 overflows 32 bits for files above about 21 MB.
    return int(qint64(position) * 100 / maximum);
}

void Gauge::setMaximum(int maximum)
{
    // The old percentage is captured before either field changes, so refreshIfChanged compares the
    // value shown before against the new one.
    const int before = percentDone();
    m_maximum = std::max(maximum, 0);
    m_position = std::min(m_position, m_maximum);
    refreshIfChanged(before);
}

void Gauge::setPosition(int position)
{
    const int before = percentDone();
    m_position = std::clamp(position, 0, m_maximum);
    refreshIfChanged(before);
}

void Gauge::refreshIfChanged(int before)
{
    if (percentDone() != before)
        repaint();
}

void Gauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect();
    const QRect inside = frame.adjusted(1, 1, -1, -1);

    painter.fillRect(frame, palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));

    const int percent = percentDone();
    QRect bar = inside;
    // The bar width follows the same truncation; for example, 37% of an inside width of 98 gives
    // 36 pixels, and 0% gives an empty bar.
    bar.setWidth(int(qint64(inside.width()) * percent / 100));
    painter.fillRect(bar, BarColour);

    // The text is white over the bar and dark beside it, so it reads everywhere.
    const QString text = QString::number(percent) + QLatin1Char('%');
    // The text is drawn twice with complementary clips: first only over the bar in white, then
    // only over the part to the right of the bar.
    painter.setClipRect(bar);
    painter.setPen(Qt::white);
    painter.drawText(inside, Qt::AlignCenter, text);
    painter.setClipRect(inside.adjusted(bar.width(), 0, 0, 0));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(inside, Qt::AlignCenter, text);
}

// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A horizontal bar gauge showing how far a long operation has come, as a bar and as
// "N%" centred over it. The minimum is always 0.
//
// Setting the position is cheap and may be done per byte: the gauge repaints (at once,
// synchronously) only when the whole-number percentage changes, so a run from 0 to the
// maximum costs at most 101 paints however large the maximum.
class Gauge : public QWidget
{
    Q_OBJECT
public:
    explicit Gauge(QWidget *parent = nullptr);

    int maximum() const { return m_maximum; }
    int position() const { return m_position; }
    // position * 100 / maximum, truncated; 0 when the maximum is 0.
    int percentDone() const { return percentOf(m_position, m_maximum); }

    // A negative maximum counts as 0. Lowering the maximum below the position lowers the position.
    void setMaximum(int maximum);
    // Clamped into 0 .. maximum.
    void setPosition(int position);

    static int percentOf(int position, int maximum);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Repaints at once when the percentage shown differs from `before`.
    void refreshIfChanged(int before);

    int m_maximum = 100;
    int m_position = 0;
};

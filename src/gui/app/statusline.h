// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

class QLabel;

// A status bar with exactly one panel of centred text: spanning the whole bar, or of a
// fixed width at its left end. It may carry a size grip at its right end.
class StatusLine : public QFrame
{
    Q_OBJECT
public:
    struct Look
    {
        int height = 19;
        int panelWidth = 0; // 0: the panel spans the whole bar
        bool bevel = false; // a sunken frame around the panel
        bool sizeGrip = false;
    };

    explicit StatusLine(const Look &look, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

private:
    QLabel *m_panel;
};

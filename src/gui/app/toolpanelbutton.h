// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QToolButton>

// A flat tool button of the tool panel: glyph above caption. The caption uses the whole
// width of the small button, and a caption that still does not fit in the desktop's font
// is drawn a little smaller rather than cut off.
class ToolPanelButton : public QToolButton
{
    Q_OBJECT
public:
    ToolPanelButton(const QString &caption, const QIcon &glyph, QWidget *parent = nullptr);

    // The font the caption is drawn in: the button's own, made smaller until the caption fits.
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

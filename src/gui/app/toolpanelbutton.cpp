// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/toolpanelbutton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {
// A 45 by 38 button with a 16 by 16 glyph.
const QSize ButtonSize(45, 38);
const QSize GlyphSize(16, 16);
const int CaptionMargin = 2;       // on each side
const qreal SmallestCaption = 6.0; // points
} // namespace

ToolPanelButton::ToolPanelButton(const QString &caption, const QIcon &glyph, QWidget *parent)
    : QToolButton(parent)
{
    setText(caption);
    setIcon(glyph);
    setIconSize(GlyphSize);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true); // flat until the mouse is over it
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(ButtonSize);
}

// Shrinks by half a point until the caption fits the width less 2 pixels each side, stopping at 6
// points. A 45-pixel button leaves 41 pixels. A font set in pixels reports a point size of -1, so
// it is never shrunk.
QFont ToolPanelButton::captionFont() const
{
    QFont captionFont = font();
    const int room = width() - 2 * CaptionMargin;
    while (QFontMetrics(captionFont).horizontalAdvance(text()) > room
           && captionFont.pointSizeF() > SmallestCaption)
        captionFont.setPointSizeF(captionFont.pointSizeF() - 0.5);
    return captionFont;
}

void ToolPanelButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style draws the button's face only; glyph and caption are placed here.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const QFont caption = captionFont();
    const int captionHeight = QFontMetrics(caption).height();
    const int gap = 1;
    const int shift = isDown() ? 1 : 0;
    // Centres glyph, gap and caption as one block: height 38, glyph 16, gap 1 and caption 13 give
    // a top of 4. A pressed button moves everything 1 pixel right and down.
    const int top = (height() - GlyphSize.height() - gap - captionHeight) / 2 + shift;

    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled
        : underMouse()                    ? QIcon::Active
                                          : QIcon::Normal;
    const QPixmap glyph = icon().pixmap(GlyphSize, devicePixelRatio(), mode);
    painter.drawPixmap(QRect(QPoint((width() - GlyphSize.width()) / 2 + shift, top), GlyphSize),
                       glyph);

    painter.setFont(caption);
    // The full width with centred text: a caption still too wide at 6 points spills past both
    // edges.
    const QRect captionRect(shift, top + GlyphSize.height() + gap, width(), captionHeight);
    style()->drawItemText(&painter, captionRect, Qt::AlignHCenter | Qt::AlignTop, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
}

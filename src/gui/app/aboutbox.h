// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;

// The About box: the application title in bold on its first line, the version beneath,
// one "&OK" button. Shown modally and destroyed when it closes.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);

protected:
    // Puts the application title into the first line each time the box is shown.
    void showEvent(QShowEvent *event) override;

private:
    QLabel *const m_productName;
    QLabel *const m_version;
};

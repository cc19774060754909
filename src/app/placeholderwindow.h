#pragma once

#include <QWidget>

// Shown until the main window is built: says plainly that the program is not finished.
class PlaceholderWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderWindow(QWidget *parent = nullptr);
};

#pragma once

#include <QWidget>

class QLabel;
class TGauge;

// The progress window: one caption line and a gauge, shown over the main window while a
// long operation runs. Not modal; closing it by its close box only hides it. It lives as
// long as the main window that drives it (TForm1::startpro, updateform, ...).
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    // Repaints the window and everything on it at once, without waiting for the event loop.
    void fixup();

    QLabel *const Label1;
    TGauge *const Gauge1;
};

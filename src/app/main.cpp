/*
 * Starts the Qt application under the program's name and shows the placeholder window until exec
 * returns.
 */
#include "placeholderwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Email Address Trawlix"));
    PlaceholderWindow window;
    window.show();
    return QApplication::exec();
}

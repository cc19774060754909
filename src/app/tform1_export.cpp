// Export commands of the main window: the list or the selection as delimited text or a web page.
#include "app/tform1.h"

void TForm1::setUpExportCommands()
{
    // Not built yet: the commands stay disabled so that none claims to work.
    disableCommands({DelimitedText1, HTML1, DelimitedText2, WebPage1}, {});
}

void TForm1::Saveasdelimited() {}
void TForm1::DelimitedText1Click() {}
void TForm1::DelimitedText2Click() {}
void TForm1::HTML1Click() {}
void TForm1::WebPage1Click() {}
void TForm1::convertdelimiter(const QString &, QString &) {}
void TForm1::converttextid(const QString &, QString &) {}

// Scan commands of the main window: queueing files, scanning them, the list's capacity.
#include "app/tform1.h"

void TForm1::setUpScanCommands()
{
    // Not built yet: the commands stay disabled so that none claims to work.
    disableCommands({SelectFiles1, RemoveFrom1, scan1, ClearScanHistory1},
                    {AddButton, RemoveButton, ScanButton, ClearButton});
}

void TForm1::SelectFiles1Click() {}
void TForm1::RemoveFrom1Click() {}
void TForm1::scan1Click() {}
void TForm1::ClearScanHistory1Click() {}

QString TForm1::scanandstore(const QString &)
{
    return QString();
}

bool TForm1::getfiletype(const QString &) const
{
    return false;
}

QString TForm1::getfilenametoscan(const QString &) const
{
    return QString();
}

void TForm1::processremoves() {}
void TForm1::checklistsize() {}
void TForm1::Savenewlist() {}

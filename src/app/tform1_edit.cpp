// Editing commands of the main window: adding, copying, finding, deleting, selecting.
#include "app/tform1.h"

void TForm1::setUpEditCommands()
{
    // Not built yet: the commands stay disabled so that none claims to work.
    disableCommands({AddaEntry1, Copy1, Find1, Delete1, ClearSelection1, InvertSelection1, SelectAll1},
                    {CopyButton, FindButton, AllButton, NoneButton, InvertButton, DeleteButton});
}

void TForm1::AddaEntry1Click() {}
void TForm1::Copy1Click() {}
void TForm1::FindDialog1Find() {}
void TForm1::Delete1Click() {}
void TForm1::ClearSelection1Click() {}
void TForm1::InvertSelection1Click() {}
void TForm1::SelectAll1Click() {}

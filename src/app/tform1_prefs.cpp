// The preferences command of the main window.
#include "app/tform1.h"

void TForm1::setUpPreferencesCommands()
{
    // Not built yet: the command stays disabled so that it does not claim to work.
    disableCommands({Preferences1}, {});
}

void TForm1::Preferences1Click() {}

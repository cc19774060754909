// Must not compile: the core reaching up into the windows' folders.
#include "harvest/recogniser.h"

#include "app/mainwindow.h"

// Must not compile: the core reaching for a widget through Qt's include root.
#include "harvest/recogniser.h"

#include <QtWidgets/QWidget>

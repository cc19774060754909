# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The core and the command-line harvester link only QtCore, but Qt's include root would still
# let <QtWidgets/...> and <QtGui/...> through. Linking this target puts a folder before Qt's
# headers whose copies of the two modules' global headers stop the build with a message.
add_library(trawlix_no_widgets INTERFACE)
target_include_directories(trawlix_no_widgets BEFORE INTERFACE ${PROJECT_SOURCE_DIR}/cmake/nowidgets)

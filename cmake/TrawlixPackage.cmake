# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package "trawlix": `cpack -G DEB` in a build tree makes it; scripts/package.sh
# builds a release tree for it.

set(TRAWLIX_PACKAGE_MAINTAINER "Norvane Software <trawlix@norvane.invalid>"
  CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trawlix)
set(CPACK_PACKAGE_VENDOR "Norvane Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "harvest e-mail addresses from your own files")
set(CPACK_PACKAGE_DESCRIPTION
  "Email Address Trawlix queues files as adding or removing files, scans
them and keeps the addresses found as one sorted, case-insensitively
unique list, to edit, copy and save as delimited text or as a web page
of mail links. The command-line harvester trawlix-scan does the same by
the same rules, for scripts and for whole mail folders.")
# /usr, where a Debian package belongs, whatever prefix the build tree installs to: the
# program finds its help file from its own folder.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TRAWLIX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps turns the libraries the programs link into the Qt 6 runtime packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)

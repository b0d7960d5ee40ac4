# Which 7-Zip the programs carry and where its source comes from, for
# `--version`, the third-party notice and the Debian copyright file.
#
#   VARNHOLD_7Z_SOURCE_VERSION  the version of Debian's source package p7zip
#                               the library is built from
#   VARNHOLD_7Z_VERSION         7-Zip's own version in it ("26.02")
#
# A Linux build asks dpkg which package installed the library it embeds; a
# Windows build takes the version that tools/windows/build-7z-dll.sh builds.
# Both can be set by hand for a library from elsewhere.

# The version whose DOC/License.txt and DOC/copying.txt are in packaging/licenses/.
file(STRINGS ${PROJECT_SOURCE_DIR}/tools/windows/build-7z-dll.sh script_version REGEX "^VERSION=")
string(REGEX REPLACE "^VERSION=" "" VARNHOLD_7Z_SCRIPT_VERSION "${script_version}")

if(WIN32)
  set(found_source_version ${VARNHOLD_7Z_SCRIPT_VERSION})
  string(CONCAT library_origin
    "7z.dll is built from that source, without Debian's patches (they only adapt\n"
    "the Linux build), by the script tools/windows/build-7z-dll.sh of\n"
    "varnhold-extract's source, with the mingw-w64 cross-compiler; the script\n"
    "names the exact version and the options, the RAR decoders left out as\n"
    "Debian's own build leaves them out.\n")
else()
  set(found_source_version "")
  find_program(VARNHOLD_DPKG_QUERY dpkg-query)
  if(VARNHOLD_DPKG_QUERY)
    execute_process(COMMAND ${VARNHOLD_DPKG_QUERY} -S ${VARNHOLD_7Z_LIBRARY}
      OUTPUT_VARIABLE owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX MATCH "^[^:]+" library_package "${owner}")
    if(library_package)
      execute_process(COMMAND ${VARNHOLD_DPKG_QUERY} -W "-f=\${source:Package} \${source:Version}" ${library_package}
        OUTPUT_VARIABLE source ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(source MATCHES "^p7zip ([^ ]+)$")
        set(found_source_version ${CMAKE_MATCH_1})
      endif()
    endif()
  endif()
  string(CONCAT library_origin
    "7z.so is the file ${VARNHOLD_7Z_LIBRARY} of Debian's binary package\n"
    "${library_package} of that version, built by Debian from that source;\n"
    "varnhold-extract embeds it unchanged.\n")
endif()
if(NOT found_source_version)
  set(found_source_version "unknown")
endif()
set(VARNHOLD_7Z_SOURCE_VERSION ${found_source_version} CACHE STRING
  "Version of Debian's source package p7zip that the embedded 7-Zip library is built from")

# "16.02+really26.02+dfsg-0+deb12u1" carries 26.02; "1:26.02+dfsg-1" too.
if(VARNHOLD_7Z_SOURCE_VERSION MATCHES "really([0-9]+\\.[0-9]+)")
  set(found_version ${CMAKE_MATCH_1})
elseif(VARNHOLD_7Z_SOURCE_VERSION MATCHES "^([0-9]+:)?([0-9]+\\.[0-9]+)")
  set(found_version ${CMAKE_MATCH_2})
else()
  set(found_version "unknown")
endif()
set(VARNHOLD_7Z_VERSION ${found_version} CACHE STRING "7-Zip's version in the embedded library")

if(VARNHOLD_7Z_SOURCE_VERSION STREQUAL "unknown" OR VARNHOLD_7Z_VERSION STREQUAL "unknown")
  message(WARNING "The embedded 7-Zip library's version is not known: set -DVARNHOLD_7Z_SOURCE_VERSION "
    "to the version of Debian's source package p7zip it is built from, or the licence notices name none.")
elseif(NOT VARNHOLD_7Z_SOURCE_VERSION STREQUAL VARNHOLD_7Z_SCRIPT_VERSION)
  message(WARNING "The embedded 7-Zip library comes from p7zip ${VARNHOLD_7Z_SOURCE_VERSION}, the licence "
    "texts in packaging/licenses/ from p7zip ${VARNHOLD_7Z_SCRIPT_VERSION}: compare them before a release.")
endif()

# The third-party notice: what the library is, its licences, where its source
# comes from, then 7-Zip's License.txt and the LGPL's text. The Debian
# package's copyright file takes the same words but points to the LGPL in
# /usr/share/common-licenses, where every Debian system has it.
#
#   varnhold_third_party_notice(<output file> FULL_LGPL | LGPL_REFERENCE)
function(varnhold_third_party_notice output lgpl)
  set(VARNHOLD_7Z_LIBRARY_ORIGIN "${library_origin}")
  get_filename_component(VARNHOLD_7Z_LIBRARY_NAME ${VARNHOLD_7Z_LIBRARY} NAME)
  set(licenses ${PROJECT_SOURCE_DIR}/packaging/licenses)
  file(READ ${PROJECT_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES.txt.in template)
  string(CONFIGURE "${template}" text @ONLY)
  file(READ ${licenses}/7-Zip-License.txt library_license)
  string(APPEND text "${library_license}\n\n"
    "The GNU Lesser General Public License, version 2.1\n"
    "--------------------------------------------------\n\n")
  if(lgpl STREQUAL "FULL_LGPL")
    file(READ ${licenses}/LGPL-2.1.txt lgpl_text)
  else()
    set(lgpl_text "On Debian systems its complete text is in /usr/share/common-licenses/LGPL-2.1.\n")
  endif()
  file(WRITE ${output} "${text}${lgpl_text}")
endfunction()

# The Windows programs' own resources: the program icon (made from the
# artwork's PNG images at build time), the version block from the project's
# version, and a manifest. Windows builds only.
#
#   varnhold_windows_resources(<target> <script.rc> <manifest>)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VARNHOLD_ICON_FILE ${PROJECT_BINARY_DIR}/varnhold-extract.ico)
set(VARNHOLD_ICON_IMAGES
  ${PROJECT_SOURCE_DIR}/packaging/icons/varnhold-extract-16.png
  ${PROJECT_SOURCE_DIR}/packaging/icons/varnhold-extract-24.png
  ${PROJECT_SOURCE_DIR}/packaging/icons/varnhold-extract-32.png
  ${PROJECT_SOURCE_DIR}/packaging/icons/varnhold-extract-48.png
  ${PROJECT_SOURCE_DIR}/resources/varnhold-extract.png
  ${PROJECT_SOURCE_DIR}/packaging/icons/varnhold-extract-128.png
  ${PROJECT_SOURCE_DIR}/packaging/icons/varnhold-extract-256.png)
add_custom_command(OUTPUT ${VARNHOLD_ICON_FILE}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/windows/make-ico.py ${VARNHOLD_ICON_FILE}
    ${VARNHOLD_ICON_IMAGES}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/windows/make-ico.py ${VARNHOLD_ICON_IMAGES}
  COMMENT "Making the program icon")
add_custom_target(varnhold_icon DEPENDS ${VARNHOLD_ICON_FILE})

function(varnhold_windows_resources target script manifest)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  file(CONFIGURE OUTPUT ${dir}/ProgramVersion.h CONTENT
"// Written by cmake/WindowsResources.cmake.
#define VARNHOLD_VERSION_MAJOR ${PROJECT_VERSION_MAJOR}
#define VARNHOLD_VERSION_MINOR ${PROJECT_VERSION_MINOR}
#define VARNHOLD_VERSION_PATCH ${PROJECT_VERSION_PATCH}
#define VARNHOLD_VERSION_TEXT \"${PROJECT_VERSION}\"
#define VARNHOLD_ICON_FILE \"${VARNHOLD_ICON_FILE}\"
#define VARNHOLD_MANIFEST_FILE \"${manifest}\"
")
  target_sources(${target} PRIVATE ${script})
  set_source_files_properties(${script} TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${VARNHOLD_ICON_FILE};${manifest};${PROJECT_SOURCE_DIR}/resources/windows/VersionInfo.rc")
  target_include_directories(${target} PRIVATE ${dir} ${PROJECT_SOURCE_DIR}/resources/windows
    ${PROJECT_SOURCE_DIR}/win32)
  add_dependencies(${target} varnhold_icon)
endfunction()

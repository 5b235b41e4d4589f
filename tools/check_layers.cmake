# Which folder may include which. Each folder below names the folders whose
# headers its files may include besides its own; a folder not named here is
# not part of a program (tests, fuzz targets and tools may include any).
# The core and the game installation never include Qt. Tests (*_test.cc)
# and the test support beside them (*_test_support.*) may include testing/
# as well; nothing else may.
#
# Inside the wizard, a page shows the model and asks the frame for what it
# needs through PageHost: it includes neither the window nor another page.
#   cmake -DSOURCE_DIR=<source folder> -P tools/check_layers.cmake
cmake_minimum_required(VERSION 3.20)
set(may_platform "")
set(may_common platform)
set(may_game platform common)
set(may_bsp platform common)
set(may_surface platform common bsp)
set(may_library platform common bsp surface)
set(may_mapedit platform common bsp surface library)
set(may_batch platform common bsp surface library mapedit)
set(may_effects platform common)
set(may_preview platform common game)
set(may_wizard platform common game bsp surface library mapedit effects preview)
set(folders platform common game bsp surface library mapedit batch effects preview wizard)
set(without_qt platform common game bsp surface library mapedit batch)

set(faults "")
foreach(folder ${folders})
  file(GLOB sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cc")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^#include [<\"]")
    get_filename_component(name "${source}" NAME)
    get_filename_component(stem "${source}" NAME_WE)
    foreach(line ${includes})
      if(line MATCHES "^#include <Q" OR line MATCHES "^#include <qt")
        if(folder IN_LIST without_qt)
          string(APPEND faults "${folder}/${name}: Qt outside the desktop half: ${line}\n")
        endif()
      elseif(line MATCHES "^#include \"([a-z_]+)/([a-z_0-9-]+)\\.h\"")
        set(included "${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_2}")
        if(included STREQUAL folder)
          if(folder STREQUAL "wizard" AND stem MATCHES "_page$"
             AND NOT stem STREQUAL "wizard_page"
             AND NOT header STREQUAL stem AND NOT header STREQUAL "wizard_page"
             AND (header MATCHES "_page$" OR header STREQUAL "wizard_window"))
            string(APPEND faults "${folder}/${name}: a page reaches past PageHost: ${line}\n")
          endif()
        elseif(included STREQUAL "testing")
          if(NOT name MATCHES "(_test\\.cc|_test_support\\.(h|cc))$")
            string(APPEND faults "${folder}/${name}: test support outside a test: ${line}\n")
          endif()
        elseif(NOT included IN_LIST may_${folder})
          string(APPEND faults "${folder}/${name}: ${folder}/ may not include ${included}/: ${line}\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "The layers are crossed:\n${faults}")
endif()
message(STATUS "The layers hold: ${folders}")

# Makes a stand-in game installation for trying the wizard out, and a first
# tarvose2.ini that points at it. Parts that exist already are left as they
# are, so what the user changed in them stays.
#
#   cmake -DBIN=<folder of the executables> -DGAME=<folder to make> -P make_sample_game.cmake
cmake_minimum_required(VERSION 3.20)

set(WORK "${GAME}/.make")
file(MAKE_DIRECTORY "${GAME}/baseq3/maps" "${GAME}/tarvo/maps" "${GAME}/arena" "${WORK}")

# Stand-ins for the game and the map compiler: each records how it was
# started (its folder and every argument, one in brackets) in launches.log.
foreach(program quake3 bspc)
  if(NOT EXISTS "${GAME}/${program}")
    file(WRITE "${WORK}/${program}"
"#!/bin/sh
# Stands in for ${program}: records how it was started.
log=\"$(dirname \"$0\")/launches.log\"
{
  printf '%s in %s:' '${program}' \"$(pwd)\"
  for argument in \"$@\"; do printf ' [%s]' \"$argument\"; done
  echo
} >> \"$log\"
echo \"${program} stand-in started with: $*\"
")
    file(COPY "${WORK}/${program}" DESTINATION "${GAME}"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                          GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()

# The archives of the game and of two mods; only their presence counts.
function(make_pk3 path note)
  if(NOT EXISTS "${path}")
    file(WRITE "${WORK}/readme.txt" "${note}\n")
    file(ARCHIVE_CREATE OUTPUT "${path}" PATHS "${WORK}/readme.txt" FORMAT zip)
  endif()
endfunction()
make_pk3("${GAME}/baseq3/pak0.pk3" "stand-in for the game's first archive")
make_pk3("${GAME}/tarvo/zz_tarvo.pk3" "stand-in for the Tarvo archive")
make_pk3("${GAME}/arena/arena.pk3" "stand-in for a mod without a description")
if(NOT EXISTS "${GAME}/tarvo/description.txt")
  file(WRITE "${GAME}/tarvo/description.txt" "^3Tarvo ^7Surfaces\r\nThe Tarvo modification\r\n")
endif()

# A copy of the sample map in the maps folder of the mod.
if(EXISTS "${BIN}/sample.bsp" AND NOT EXISTS "${GAME}/tarvo/maps/sample.bsp")
  file(COPY "${BIN}/sample.bsp" DESTINATION "${GAME}/tarvo/maps")
endif()

if(NOT EXISTS "${BIN}/tarvose2.ini")
  string(JOIN "\r\n" settings
    ";Configuration file for Tarvo Surface Editor"
    ";Made by the Tarvo mapping team"
    ";Contact: surface-editor@tarvo.example.org"
    ""
    "[General]"
    ""
    "PathToQuake3=${GAME}/quake3"
    "PathToBspc=${GAME}/bspc"
    "LastMap=${GAME}/tarvo/maps/sample.bsp"
    "EnableFading=1"
    "UpdateAAS=1"
    "LoadMap=1"
    "SaveUndefinedToLib=0"
    "LoadUndefinedFromLib=0"
    "")
  file(WRITE "${BIN}/tarvose2.ini" "${settings}")
endif()
file(REMOVE_RECURSE "${WORK}")

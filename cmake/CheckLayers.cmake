# Fails when a folder includes a header of a folder above it (cmake -P, run by every build).
#
# The layers and the directions they may include in; every folder may include its own headers.
# Headers are found by file name, as the include paths find them: a product's own headers
# first, then common's. Within a product every header name is unique.
#
#   portwise:  link/linux <-> link  <-  codec  <-  cycle  <-  words  <-  console  <-  pages
#              <-  window;  report over words;  cli over report, words and cycle;
#              printer (codec, common/posix)
#   setwell:   engine  <-  engine/cups (CUPS)      engine  <-  wizard  <-  window
#              driver (the CUPS filters: nothing of ours)       cli, main.cpp: any of them
#   common:    shared by both products' programs; includes nothing of theirs
#
# Usage: cmake -DSOURCE_DIR=<tree> [-DSTAMP=<file>] -P CheckLayers.cmake
cmake_policy(VERSION 3.25)

set(layers
    "portwise/link:portwise/link/linux,common/posix"
    "portwise/link/linux:portwise/link,common/posix"
    "portwise/codec:"
    "portwise/cycle:portwise/codec,portwise/link"
    "portwise/words:portwise/cycle,portwise/codec,portwise/link"
    "portwise/console:portwise/words,portwise/cycle,portwise/codec,portwise/link,common/posix"
    "portwise/report:portwise/words,portwise/cycle,portwise/codec,portwise/link"
    "portwise/pages:portwise/report,portwise/console,portwise/words,portwise/cycle,portwise/codec,portwise/link,common"
    "portwise/window:portwise/pages,portwise/report,portwise/console,portwise/words,portwise/cycle,portwise/codec,portwise/link,common"
    "portwise/cli:portwise/report,portwise/words,portwise/cycle,portwise/codec,portwise/link,common,common/posix"
    "portwise/printer:portwise/codec,common/posix,common"
    "portwise:portwise/window,portwise/console,portwise/words,common"
    "setwell/engine:common/posix"
    "setwell/engine/cups:setwell/engine"
    "setwell/driver:"
    "setwell/wizard:setwell/engine,common"
    "setwell/window:setwell/wizard,setwell/engine,common"
    "setwell/cli:setwell/engine,setwell/engine/cups,common"
    "setwell:setwell/window,setwell/wizard,setwell/engine,setwell/engine/cups,common"
    "common:"
    "common/posix:")

# Which folder of each product holds each header.
foreach(entry IN LISTS layers)
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    string(REGEX REPLACE "/.*" "" product "${folder}")
    file(GLOB headers "${SOURCE_DIR}/${folder}/*.h")
    foreach(header IN LISTS headers)
        get_filename_component(name "${header}" NAME)
        if(DEFINED home_${product}_${name})
            message(FATAL_ERROR
                    "Two headers named ${name}: ${home_${product}_${name}} and ${folder}")
        endif()
        set(home_${product}_${name} "${folder}")
    endforeach()
endforeach()

set(violations "")
foreach(entry IN LISTS layers)
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    string(REGEX REPLACE "^[^:]*:" "" allowed "${entry}")
    string(REPLACE "," ";" allowed "${allowed}")
    list(APPEND allowed "${folder}")
    string(REGEX REPLACE "/.*" "" product "${folder}")
    file(GLOB sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" included "${line}")
            get_filename_component(name "${included}" NAME)
            if(DEFINED home_${product}_${name})
                set(home "${home_${product}_${name}}")
            elseif(DEFINED home_common_${name})
                set(home "${home_common_${name}}")
            else()
                continue() # generated or a library's
            endif()
            if(NOT "${home}" IN_LIST allowed)
                file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
                string(APPEND violations "  ${shown} includes ${name} (${home})\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "A lower layer includes an upper one:\n${violations}"
                        "See the layers at the top of cmake/CheckLayers.cmake.")
endif()
if(STAMP)
    file(TOUCH "${STAMP}")
endif()

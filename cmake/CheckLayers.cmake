# Fails when a folder includes a header of a folder above it (cmake -P, run by every build).
#
# The layers and the directions they may include in; every folder may include its own headers.
# Headers are found by file name, as the include paths find them: a product's own headers
# first, then common's, then the other product's (never allowed). Within a product every header
# name is unique. Both include forms ("..." and <...>) and every C and C++ suffix are read; a
# name none of ours has is a library's and is left alone.
#
#   portwise:  link/linux <-> link  <-  codec  <-  cycle  <-  words  <-  console  <-  pages
#              <-  window;  report over words;  cli over report, words and cycle;
#              printer (codec, common/posix)
#   setwell:   engine  <-  engine/cups (CUPS)      engine  <-  wizard  <-  window
#              driver (the CUPS filters: nothing of ours)       cli, main.cpp: any of them
#              printerapp (PAPPL over the driver)
#   common:    shared by both products' programs; includes nothing of theirs
#
# Every folder that holds a source must be in the list: a new folder fails until it is given
# its place. A private header (Name_p.h) is for its own folder only, and for the folder right
# above it (the link includes its platform part).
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
    "setwell/printerapp:setwell/driver"
    "setwell/wizard:setwell/engine,common"
    "setwell/window:setwell/wizard,setwell/engine,common"
    "setwell/cli:setwell/engine,setwell/engine/cups,common"
    "setwell:setwell/window,setwell/wizard,setwell/engine,setwell/engine/cups,common"
    "common:"
    "common/posix:")

set(header_globs *.h *.hh *.hpp *.hxx *.inl)
set(source_globs ${header_globs} *.c *.cc *.cpp *.cxx)
set(products portwise setwell common)

function(globs_in folder patterns out)
    set(found "")
    foreach(pattern IN LISTS patterns)
        file(GLOB matches "${SOURCE_DIR}/${folder}/${pattern}")
        list(APPEND found ${matches})
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(violations "")

# Every folder with a source has a place in the list.
set(listed "")
foreach(entry IN LISTS layers)
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    list(APPEND listed "${folder}")
endforeach()
set(unlisted "")
foreach(product IN LISTS products)
    set(patterns "")
    foreach(glob IN LISTS source_globs)
        list(APPEND patterns "${SOURCE_DIR}/${product}/${glob}")
    endforeach()
    file(GLOB_RECURSE matches RELATIVE "${SOURCE_DIR}" ${patterns})
    foreach(match IN LISTS matches)
        get_filename_component(folder "${match}" DIRECTORY)
        if(NOT "${folder}" IN_LIST listed AND NOT "${folder}" IN_LIST unlisted)
            list(APPEND unlisted "${folder}")
            string(APPEND violations "  ${folder} is in no layer (add it to the list)\n")
        endif()
    endforeach()
endforeach()

# Which folder of each product holds each header.
foreach(entry IN LISTS layers)
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    string(REGEX REPLACE "/.*" "" product "${folder}")
    globs_in("${folder}" "${header_globs}" headers)
    foreach(header IN LISTS headers)
        get_filename_component(name "${header}" NAME)
        if(DEFINED home_${product}_${name})
            message(FATAL_ERROR
                    "Two headers named ${name}: ${home_${product}_${name}} and ${folder}")
        endif()
        set(home_${product}_${name} "${folder}")
    endforeach()
endforeach()

foreach(entry IN LISTS layers)
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    string(REGEX REPLACE "^[^:]*:" "" allowed "${entry}")
    string(REPLACE "," ";" allowed "${allowed}")
    list(APPEND allowed "${folder}")
    string(REGEX REPLACE "/.*" "" product "${folder}")
    # Where a name is looked for: the product's own headers, common's, then the others'.
    set(lookup "${product}")
    foreach(other IN ITEMS common portwise setwell)
        if(NOT "${other}" IN_LIST lookup)
            list(APPEND lookup "${other}")
        endif()
    endforeach()
    globs_in("${folder}" "${source_globs}" sources)
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1"
                                 included "${line}")
            get_filename_component(name "${included}" NAME)
            set(home "")
            foreach(where IN LISTS lookup)
                if(DEFINED home_${where}_${name})
                    set(home "${home_${where}_${name}}")
                    break()
                endif()
            endforeach()
            if(home STREQUAL "")
                continue() # generated or a library's
            endif()
            file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
            if(NOT "${home}" IN_LIST allowed)
                string(APPEND violations "  ${shown} includes ${name} (${home})\n")
            elseif(name MATCHES "_p\\.[a-z]+$" AND NOT home STREQUAL folder)
                get_filename_component(above "${home}" DIRECTORY)
                if(NOT above STREQUAL folder)
                    string(APPEND violations
                           "  ${shown} includes ${name}, private to ${home}\n")
                endif()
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

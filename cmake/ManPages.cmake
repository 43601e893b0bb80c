# Manual pages: written in scdoc (readable as they are), turned into roff and compressed at
# build time, installed into the man folder of their section.
find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)

# add_man_page(SOURCE COMPONENT): SOURCE is NAME.SECTION.scd.
function(add_man_page source component)
    get_filename_component(source ${source} ABSOLUTE)
    get_filename_component(page ${source} NAME_WLE) # NAME.SECTION
    string(REGEX MATCH "[0-9]$" section ${page})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DSCDOC=${SCDOC} -DGZIP=${GZIP} -DSOURCE=${source}
                -DOUTPUT=${out} -P ${PROJECT_SOURCE_DIR}/cmake/RunScdoc.cmake
        DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/RunScdoc.cmake
        COMMENT "Manual page ${page}"
        VERBATIM)
    string(REPLACE "." "_" target ${page})
    add_custom_target(man_${target} ALL DEPENDS ${out})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()

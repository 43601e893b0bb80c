# Application icons in the hicolor theme: the SVG as it is, and PNG renderings of it in the
# sizes menus and docks ask for, made at build time with rsvg-convert (librsvg2-bin).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(APP_ICON_SIZES 16 22 24 32 48 64 128 256)

# add_app_icon(NAME SVG COMPONENT): installs SVG as the icon NAME with its PNG sizes.
function(add_app_icon name svg component)
    get_filename_component(svg ${svg} ABSOLUTE)
    set(pngs)
    foreach(size ${APP_ICON_SIZES})
        set(dir ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size})
        set(png ${dir}/${name}.png)
        add_custom_command(
            OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
            COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --keep-aspect-ratio
                    --output=${png} ${svg}
            DEPENDS ${svg}
            COMMENT "Rendering ${name} at ${size}x${size}"
            VERBATIM)
        list(APPEND pngs ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                COMPONENT ${component})
    endforeach()
    add_custom_target(${name}_icons ALL DEPENDS ${pngs})
    install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${name}.svg COMPONENT ${component})
endfunction()

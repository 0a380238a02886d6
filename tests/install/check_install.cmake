# Installs the build into a folder as a package would (DESTDIR, prefix /usr) and checks what
# lands where, file by file; then runs the installed programs from there.
# -DBUILD=<build folder> -DSOURCE=<source folder> -DWORK=<scratch folder>
# [-DDESKTOP_VALIDATE=<program>] [-DAPPSTREAMCLI=<program>]
file(REMOVE_RECURSE ${WORK})
set(root ${WORK}/root)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${error}")
endif()

set(expected
    usr/bin/vemora usr/bin/vemora-css
    usr/share/applications/vemora.desktop
    usr/share/metainfo/org.vemora.Vemora.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/vemora.svg)
foreach(size 16 32 48 64 128 256)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/vemora.png)
endforeach()
foreach(path ${expected})
    if(NOT EXISTS ${root}/${path})
        message(FATAL_ERROR "not installed: /${path}")
    endif()
endforeach()

# The data folder, every file of it as it is in the source.
file(GLOB_RECURSE data RELATIVE ${SOURCE}/data ${SOURCE}/data/*)
list(REMOVE_ITEM data .keep)
list(LENGTH data count)
if(count LESS 100)
    message(FATAL_ERROR "the source data folder holds only ${count} files")
endif()
foreach(path ${data})
    set(installed ${root}/usr/share/vemora/${path})
    if(NOT EXISTS ${installed})
        message(FATAL_ERROR "not installed: /usr/share/vemora/${path}")
    endif()
    file(SHA256 ${SOURCE}/data/${path} want)
    file(SHA256 ${installed} have)
    if(NOT want STREQUAL have)
        message(FATAL_ERROR "/usr/share/vemora/${path} differs from data/${path}")
    endif()
endforeach()
file(GLOB_RECURSE extra RELATIVE ${root}/usr/share/vemora ${root}/usr/share/vemora/*)
list(REMOVE_ITEM extra ${data})
if(extra)
    message(FATAL_ERROR "installed beside the data folder's files: ${extra}")
endif()

if(DESKTOP_VALIDATE)
    execute_process(COMMAND ${DESKTOP_VALIDATE} ${root}/usr/share/applications/vemora.desktop
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0 OR out)
        message(FATAL_ERROR "desktop-file-validate: ${out}")
    endif()
endif()
if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${root}/usr/share/metainfo/org.vemora.Vemora.metainfo.xml
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate: ${out}")
    endif()
endif()

# The installed tool works from where it lies.
file(WRITE ${WORK}/a.css "a{color:red}")
execute_process(COMMAND ${root}/usr/bin/vemora-css format ${WORK}/a.css RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE error)
if(NOT status EQUAL 0 OR NOT out MATCHES "color: red")
    message(FATAL_ERROR "installed vemora-css: ${status} ${out} ${error}")
endif()

# The installed editor starts and stays up (offscreen, in a home of its own) until stopped.
file(MAKE_DIRECTORY ${WORK}/home)
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK}/home XDG_CONFIG_HOME=${WORK}/home/.config
                        XDG_DATA_HOME=${WORK}/home/.local/share QT_QPA_PLATFORM=offscreen
                        timeout 4 ${root}/usr/bin/vemora ${WORK}/a.css
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE error)
if(NOT status EQUAL 124)
    message(FATAL_ERROR "installed vemora ended by itself (${status}): ${out} ${error}")
endif()

# vemora-css tree grows with its input, however deep the nesting; numbers are checked whole;
# a failed write to standard output says why; files with a UTF-16 or UTF-32 byte order mark
# come back in their own encoding, byte for byte, as do sheets whose @charset is single-byte;
# UTF-16 without its mark is refused.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

string(REPEAT "@media a{" 30000 open)
string(REPEAT "}" 30000 close)
file(WRITE ${WORK}/deep.css "${open}${close}")
execute_process(COMMAND ${TOOL} tree ${WORK}/deep.css OUTPUT_FILE ${WORK}/deep.tree RESULT_VARIABLE status)
file(SIZE ${WORK}/deep.css input)
file(SIZE ${WORK}/deep.tree output)
math(EXPR limit "20 * ${input}")
if(NOT status EQUAL 0 OR output GREATER_EQUAL limit)
    message(FATAL_ERROR "tree of ${input} bytes: status ${status}, ${output} bytes (limit ${limit})")
endif()

execute_process(COMMAND ${TOOL} format --indent 4x ${WORK}/deep.css RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_VARIABLE error)
if(status EQUAL 0 OR NOT error MATCHES "--indent needs a number, not \"4x\"")
    message(FATAL_ERROR "--indent 4x must fail: ${status} [${error}]")
endif()

execute_process(COMMAND ${TOOL} tree ${WORK}/deep.css OUTPUT_FILE /dev/full RESULT_VARIABLE status
                ERROR_VARIABLE error)
if(status EQUAL 0 OR NOT error MATCHES "Cannot write standard output: No space left on device")
    message(FATAL_ERROR "a full standard output must fail saying why: ${status} [${error}]")
endif()

foreach(name utf16le utf16be utf32le utf32be)
    file(COPY_FILE ${DATA}/files/${name}.css ${WORK}/${name}.css)
    execute_process(COMMAND ${TOOL} format -o ${WORK}/${name}.out.css ${WORK}/${name}.css RESULT_VARIABLE status)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DATA}/files/${name}.css ${WORK}/${name}.out.css
                    RESULT_VARIABLE differ)
    if(NOT status EQUAL 0 OR NOT differ EQUAL 0)
        message(FATAL_ERROR "format -o of ${name}.css: status ${status}, the bytes differ: ${differ}")
    endif()
    if(EXISTS ${WORK}/${name}.out.css.temp OR EXISTS ${WORK}/${name}.out.css.bak)
        message(FATAL_ERROR "format -o left a .temp or made a .bak")
    endif()
    execute_process(COMMAND ${TOOL} format --in-place ${WORK}/${name}.css RESULT_VARIABLE status)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DATA}/files/${name}.css ${WORK}/${name}.css
                    RESULT_VARIABLE differ)
    if(NOT status EQUAL 0 OR NOT differ EQUAL 0 OR NOT EXISTS ${WORK}/${name}.css.bak)
        message(FATAL_ERROR "format --in-place of ${name}.css: status ${status}, the bytes differ: ${differ}")
    endif()
endforeach()

# UTF-16 that lost its byte order mark is refused, not read as NUL bytes.
execute_process(COMMAND ${TOOL} tree ${DATA}/files/unmarked-utf16.css RESULT_VARIABLE status OUTPUT_QUIET
                ERROR_VARIABLE error)
if(status EQUAL 0 OR NOT error MATCHES "looks like UTF-16 LE text without a byte order mark")
    message(FATAL_ERROR "unmarked UTF-16 must be refused: ${status} [${error}]")
endif()

# A value set in a sheet whose @charset is iso-8859-1 is written in that encoding: a letter
# it holds as its byte, one it cannot hold as a CSS escape; every other byte as it was.
execute_process(COMMAND ${TOOL} set ${DATA}/files/charset-latin1.css .a content "\"è☺a\""
                        -o ${WORK}/charset-latin1.out.css RESULT_VARIABLE status ERROR_VARIABLE error)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DATA}/files/charset-latin1.expected.css
                        ${WORK}/charset-latin1.out.css RESULT_VARIABLE differ)
if(NOT status EQUAL 0 OR NOT differ EQUAL 0)
    message(FATAL_ERROR "set in an iso-8859-1 sheet: status ${status} [${error}], the bytes differ: ${differ}")
endif()

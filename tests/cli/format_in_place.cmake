# vemora-css format --in-place: the new text replaces the file, the old one stays as .bak,
# and an unreadable file gives a one-line error and a failing status.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/a.css "a{color:red}\r\nb{margin:0}\r\n")

execute_process(COMMAND ${TOOL} format --compact --in-place ${WORK}/a.css RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "format --in-place failed: ${status}")
endif()
# Compared as hex: the texts hold ";" and CR, which CMake lists and messages mangle.
file(READ ${WORK}/a.css written HEX)
file(READ ${WORK}/a.css.bak old HEX)
string(HEX "a{color:red;}\r\nb{margin:0;}\r\n" expected)
string(HEX "a{color:red}\r\nb{margin:0}\r\n" expectedOld)
if(NOT written STREQUAL expected)
    message(FATAL_ERROR "unexpected text: ${written}")
endif()
if(NOT old STREQUAL expectedOld)
    message(FATAL_ERROR "the .bak does not hold the old text: ${old}")
endif()
if(EXISTS ${WORK}/a.css.temp)
    message(FATAL_ERROR "the .temp file was left behind")
endif()

execute_process(COMMAND ${TOOL} format ${WORK}/missing.css RESULT_VARIABLE status
                ERROR_VARIABLE error)
if(status EQUAL 0 OR NOT error MATCHES "missing.css")
    message(FATAL_ERROR "a missing file must fail naming the file: ${status} [${error}]")
endif()

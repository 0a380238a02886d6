# vemora-css format --in-place: the new text replaces the file, the old one stays as .bak,
# and an unreadable file gives a one-line error and a failing status; pipes, old .temp files,
# the journal of a killed save and dangling links each get their safe form.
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

# A named pipe is refused at once, never opened and waited on.
execute_process(COMMAND mkfifo ${WORK}/pipe.css RESULT_VARIABLE status)
if(status EQUAL 0)
    foreach(command "format;--in-place;${WORK}/pipe.css" "set;${WORK}/pipe.css;a;color;red;--in-place")
        execute_process(COMMAND ${TOOL} ${command} TIMEOUT 10 RESULT_VARIABLE status ERROR_VARIABLE error)
        if(status EQUAL 0 OR NOT error MATCHES "pipe.css\": it is not a regular file")
            message(FATAL_ERROR "${command} on a named pipe must be refused: ${status} [${error}]")
        endif()
    endforeach()
endif()

# A .temp left by a killed save is removed, and the user is told.
file(WRITE ${WORK}/b.css "b{margin:0}")
file(WRITE ${WORK}/b.css.temp "half a save")
execute_process(COMMAND ${TOOL} format --in-place ${WORK}/b.css RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0 OR NOT error MATCHES "note: Removed \"[^\"]*b.css.temp\" \\(11 bytes\\), left behind by a save"
   OR EXISTS ${WORK}/b.css.temp)
    message(FATAL_ERROR "an old .temp must be removed with a note: ${status} [${error}]")
endif()

# A journal beside a file says its last in-place save died: the file is not overwritten.
file(WRITE ${WORK}/c.css "c{color:bl")
file(WRITE ${WORK}/c.css.bak "c{color:red}")
file(WRITE ${WORK}/c.css.vemora-journal "vemora in-place save\n")
foreach(command "set;${WORK}/c.css;c;color;green;--in-place" "format;--in-place;${WORK}/c.css")
    execute_process(COMMAND ${TOOL} ${command} RESULT_VARIABLE status ERROR_VARIABLE error)
    file(READ ${WORK}/c.css kept)
    if(status EQUAL 0 OR NOT error MATCHES "did not finish.*Its text before that save is in \"[^\"]*c.css.bak\""
       OR NOT kept STREQUAL "c{color:bl")
        message(FATAL_ERROR "${command}: a file with a journal must not be overwritten: ${status} [${error}] ${kept}")
    endif()
endforeach()

# A file with a second name (a hard link) is formatted where it is: both names see the new
# text, the .bak holds the old one.
file(WRITE ${WORK}/d.css "d{margin:0}")
file(CREATE_LINK ${WORK}/d.css ${WORK}/d2.css)
execute_process(COMMAND ${TOOL} format --compact --in-place ${WORK}/d.css RESULT_VARIABLE status ERROR_VARIABLE error)
file(READ ${WORK}/d2.css other)
file(READ ${WORK}/d.css.bak old)
if(NOT status EQUAL 0 OR NOT other STREQUAL "d{margin:0;}\n" OR NOT old STREQUAL "d{margin:0}")
    message(FATAL_ERROR "format --in-place of a linked file: ${status} [${error}] [${other}] [${old}]")
endif()

# -o onto a link that names no file yet makes the file; the link stays a link.
file(MAKE_DIRECTORY ${WORK}/out)
file(CREATE_LINK out/made.css ${WORK}/dangling.css SYMBOLIC)
execute_process(COMMAND ${TOOL} format -o ${WORK}/dangling.css ${WORK}/b.css RESULT_VARIABLE status)
file(READ ${WORK}/out/made.css made)
if(NOT status EQUAL 0 OR NOT IS_SYMLINK ${WORK}/dangling.css OR NOT made MATCHES "^b")
    message(FATAL_ERROR "-o through a dangling link: ${status} [${made}]")
endif()

# vemora-css format on pages: the style elements a browser finds are formatted, and nothing
# else of the page changes (a ">" in a quoted attribute, a "<style>" in script data).
# Pages are written and compared as files: the texts hold ";", which CMake lists split.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(check name page want)
    file(WRITE ${WORK}/${name} "${page}")
    file(WRITE ${WORK}/${name}.expected "${want}")
    execute_process(COMMAND ${TOOL} format ${WORK}/${name} OUTPUT_FILE ${WORK}/${name}.out RESULT_VARIABLE status)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name}.expected ${WORK}/${name}.out
                    RESULT_VARIABLE differ)
    if(NOT status EQUAL 0 OR NOT differ EQUAL 0)
        file(READ ${WORK}/${name}.out got)
        message(FATAL_ERROR "format ${name}: status ${status}, got:\n${got}")
    endif()
endfunction()

set(formatted "\n.a \n{\n color: red;\n}\n")
check(quoted.html
      "<html><head><style media=\"(width >= 600px)\">.a{color:red}</style></head><body></body></html>\n"
      "<html><head><style media=\"(width >= 600px)\">${formatted}</style></head><body></body></html>\n")
check(quoted.svg
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><style media=\"(width >= 600px)\">.a{color:red}</style></svg>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><style media=\"(width >= 600px)\">${formatted}</style></svg>\n")
check(quoted.xhtml
      "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><style media='(a > b)'>.a{color:red}</style></head></html>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><style media='(a > b)'>${formatted}</style></head></html>\n")
set(script "<html><body><script><!-- document.write(\"<script>x()</script>\"); var s = \"<style>.j{}</style>\"; --></script></body></html>\n")
check(script.html "${script}" "${script}")

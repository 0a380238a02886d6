# vemora-css set --add: a sheet without the rule gets it at its end, laid out as the sheet's
# own rules are (braces, indent, colon, line ends); without --add it still says there is
# none, and a selector that would end the rule is refused.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(expect_added name css added)
    file(WRITE ${WORK}/${name}.css "${css}")
    execute_process(COMMAND ${TOOL} set ${WORK}/${name}.css .nt-card color red ERROR_VARIABLE error
                    RESULT_VARIABLE status OUTPUT_QUIET)
    if(status EQUAL 0 OR NOT error MATCHES "no rule")
        message(FATAL_ERROR "${name}: set without --add must say there is no rule: ${status} [${error}]")
    endif()
    execute_process(COMMAND ${TOOL} set ${WORK}/${name}.css .nt-card color "red !important" --add --in-place
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${name}: set --add failed: ${status}")
    endif()
    # Compared as hex: the texts hold ";" and CR, which CMake lists and messages mangle.
    file(READ ${WORK}/${name}.css written HEX)
    string(HEX "${added}" expected)
    if(NOT written STREQUAL expected)
        message(FATAL_ERROR "${name}: unexpected text: ${written}\nexpected ${expected}")
    endif()
endfunction()

expect_added(spaces "a {\n  margin: 0;\n}\n\nb {\n  color: blue;\n}\n"
             "a {\n  margin: 0;\n}\n\nb {\n  color: blue;\n}\n\n.nt-card {\n  color: red !important;\n}\n")
expect_added(tabs "a\n{\n\tmargin: 0;\n}\nb\n{\n\tcolor: blue;\n}\n"
             "a\n{\n\tmargin: 0;\n}\nb\n{\n\tcolor: blue;\n}\n.nt-card\n{\n\tcolor: red !important;\n}\n")
expect_added(minified "a{margin:0}b{color:blue!important}"
             "a{margin:0}b{color:blue!important}.nt-card{color:red!important;}")
expect_added(crlf "a {\r\n    margin: 0;\r\n}\r\nb {\r\n    color: blue;\r\n}\r\n"
             "a {\r\n    margin: 0;\r\n}\r\nb {\r\n    color: blue;\r\n}\r\n.nt-card {\r\n    color: red !important;\r\n}\r\n")
# A file of no style of its own gets the layout of the options.
expect_added(empty "" ".nt-card \n{\n color: red ! important;\n}")

execute_process(COMMAND ${TOOL} set ${WORK}/spaces.css "a{}b" color red --add RESULT_VARIABLE status
                ERROR_VARIABLE error OUTPUT_VARIABLE output)
if(status EQUAL 0 OR NOT error MATCHES "selector" OR NOT output STREQUAL "")
    message(FATAL_ERROR "a selector that ends its rule must be refused: ${status} [${error}] [${output}]")
endif()

# vemora-css lint: one row a case. Each problem is a line "FILE:LINE:COLUMN: SEVERITY: MESSAGE
# [RULE]" where LINE and COLUMN (characters, from 1) are those of the item's start in the file,
# a document's lines for its style elements; the status is 0 without problems, 1 with, 2 when
# a file cannot be read. In the table "<s>" stands for ";", which CMake lists would cut.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# lint_case(NAME FILE CONTENT STATUS EXPECTED [OPTION]): EXPECTED must stand in the output
# ("FILE" in it is the file's path), or the output must be empty when EXPECTED is "".
function(lint_case name file content status expected)
    foreach(var content expected)
        string(REPLACE "<s>" ";" ${var} "${${var}}")
    endforeach()
    set(path ${WORK}/${file})
    if(NOT content STREQUAL "<none>")
        file(WRITE ${path} "${content}")
    endif()
    execute_process(COMMAND ${TOOL} lint ${ARGN} ${path} RESULT_VARIABLE got OUTPUT_VARIABLE output ERROR_VARIABLE error)
    string(REPLACE "FILE" "${path}" expected "${expected}")
    string(FIND "${output}${error}" "${expected}" at)
    if(NOT got EQUAL status OR (expected STREQUAL "" AND NOT output STREQUAL "") OR at EQUAL -1)
        message(SEND_ERROR "${name}: status ${got} (expected ${status})\n  output [${output}] [${error}]\n  expected [${expected}]")
    endif()
endfunction()

lint_case(CleanSheet clean.css "a { color: red<s> margin: 0 auto }\n" 0 "")
lint_case(LineAndColumnOfTheProperty place.css "a{color:red}\nb {\n  colr: red<s>\n}\n" 1
          "FILE:3:3: error: `colr` is not a property: did you mean `color`? [unknown-property]\n")
lint_case(ColumnsCountCharacters utf8.css "/* é */ a{colr:red}" 1 "FILE:1:11: error:")
lint_case(SelectorAndAtRule rules.css "a:hovr{}\n@medai x{}\n" 1
          "FILE:1:1: error: `a:hovr`: `:hovr` is not a pseudo-class: a browser drops the whole rule [invalid-selector]\nFILE:2:1: error:")
lint_case(HackIsInformation hack.css "a{*zoom:1}" 1 "FILE:1:3: info: `*zoom` is a hack")
lint_case(StyleElementOnDocumentLines page.html "<html>\n<head>\n<style>\n  p { colr: red }\n</style>\n" 1
          "FILE:4:7: error: `colr`")
lint_case(DecodedStyleElementOnRawColumns drawing.svg
          "<svg xmlns=\"http://www.w3.org/2000/svg\"><style>p&gt<s>a{colr:red}</style></svg>" 1 "FILE:1:55: error: `colr`")
lint_case(JsonHasRangesAndRule json.css "a{\n  colr: red\n}" 1
          "{\"file\":\"FILE\",\"line\":2,\"column\":3,\"endLine\":2,\"endColumn\":12,\"severity\":\"error\",\"rule\":\"unknown-property\"" --json)
lint_case(JsonEmptyArray clean2.css "a{color:red}" 0 "[]" --json)
lint_case(MissingFile missing.css "<none>" 2 "missing.css")

# vemora-css set: one row a case. A value, name or selector that would end its declaration or
# rule early is refused (non-zero status, a message, the file untouched and no .bak); the
# declaration changed is the one that wins in its rule, a split shorthand included.
# In the table "<s>" stands for ";", which CMake lists would cut.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

set(count 0)
# set_case(NAME CSS SELECTOR PROPERTY VALUE EXPECTED): EXPECTED is the file afterwards, or
# "refused:WORDS" for a refusal whose message holds WORDS.
function(set_case name css selector property value expected)
    foreach(var css selector property value expected)
        string(REPLACE "<s>" ";" ${var} "${${var}}")
    endforeach()
    set(path ${WORK}/${name}.css)
    file(WRITE ${path} "${css}")
    execute_process(COMMAND ${TOOL} set ${path} "${selector}" "${property}" "${value}" --in-place
                    RESULT_VARIABLE status ERROR_VARIABLE error)
    file(READ ${path} written)
    if(expected MATCHES "^refused:(.*)$")
        set(words "${CMAKE_MATCH_1}")
        string(FIND "${error}" "${words}" at)
        if(status EQUAL 0 OR at EQUAL -1 OR NOT written STREQUAL css OR EXISTS ${path}.bak)
            message(SEND_ERROR "${name}: must be refused saying \"${words}\": status ${status} [${error}] file [${written}]")
        endif()
    elseif(NOT status EQUAL 0 OR NOT written STREQUAL expected)
        message(SEND_ERROR "${name}: status ${status} [${error}]\n  got      [${written}]\n  expected [${expected}]")
    endif()
endfunction()

set_case(ValueClosingTheRule ".a { color: blue }\n.b { x: y }\n" .a color "red}" "refused:end the rule early")
set_case(ValueAddingADeclaration ".a { color: blue }\n" .a color "red<s> x: y" "refused:end the declaration early")
set_case(ValueOpeningARule ".a { color: blue }\n" .a color "{red" "refused:open a rule")
set_case(ValueClosingNoBracket ".a { color: blue }\n" .a color "rgb(1 2 3))" "refused:closes no bracket")
set_case(ValueWithOpenString ".a { content: none }\n" .a content "\"abc" "refused:never closes")
set_case(ValueWithOpenComment ".a { color: blue }\n" .a color "red /* x" "refused:comment")
set_case(PropertyClosingTheRule ".a { color: blue }\n" .a "color}" "red" "refused:end the rule early")
set_case(SelectorOpeningTheBlock ".a { color: blue }\n" ".a{b" color "red" "refused:end the selector early")
set_case(DelimitersInStringsAreText ".a { content: none }\n" .a content "\"a<s>b}\"" ".a { content: \"a<s>b}\" }\n")
set_case(CustomPropertyBlock ".a { --x: 0 }\n" .a --x "{ a<s> b }" ".a { --x: { a<s> b } }\n")
set_case(ImportantOneWins ".g { color: red !important<s> color: blue }\n" .g color green
         ".g { color: green !important<s> color: blue }\n")
set_case(LastWinsWithoutImportant ".g { color: red<s> color: blue }\n" .g color green ".g { color: red<s> color: green }\n")
set_case(SplitShorthandChangedInPlace ".b{margin:1px 2px}\n" .b margin "1px 3px" ".b{margin:1px 3px}\n")
set_case(SplitShorthandKeepsItsNeighbours ".b {\n  color: red<s>\n  margin: 1px 2px<s>\n  top: 0<s>\n}\n" .b margin
         "0 auto !important" ".b {\n  color: red<s>\n  margin: 0 auto !important<s>\n  top: 0<s>\n}\n")
set_case(LonghandOfASplitShorthand ".b{margin:1px 2px}\n" .b margin-top 5px
         ".b{margin-top:5px<s>margin-right:2px<s>margin-bottom:1px<s>margin-left:2px}\n")

# vemora_add_test(name SOURCES ... LIBRARIES ...): one GoogleTest executable registered with CTest.
function(vemora_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main vemora_warnings)
    target_compile_definitions(${name} PRIVATE
        VEMORA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
        VEMORA_CORPUS="${CMAKE_SOURCE_DIR}/tests/corpus"
        VEMORA_DATA_FOLDER="${CMAKE_BINARY_DIR}/data")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

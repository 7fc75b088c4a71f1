# Registers one ctest entry per test suite of a GoogleTest executable, run with a filter of that
# suite: one process per suite instead of one per test. Runs after the executable is linked.
# Variables: TEST_EXECUTABLE, OUTPUT, LABEL, TIMEOUT, WORKING_DIRECTORY.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
            ${TEST_EXECUTABLE} --gtest_list_tests
    WORKING_DIRECTORY ${WORKING_DIRECTORY}
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result
    TIMEOUT 60)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
    # A suite line starts in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ...").
    if(line MATCHES "^([^ #][^ ]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        string(APPEND content
            "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${suite}]==] PROPERTIES LABELS ${LABEL} TIMEOUT ${TIMEOUT}"
            " WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
            " ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8]==])\n")
    endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")

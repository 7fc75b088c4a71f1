# Registers one ctest entry per test suite of a GoogleTest executable, run with a filter of that
# suite: one process per suite instead of one per test. With BATCH above 1, that many suites in
# listing order share an entry (and a process), named after them, as long as they hold no more than
# MAX_TESTS tests together (a suite of more runs alone); with BATCH 0 each test has its own.
# Suites named "WindowManager..." test what only a window manager decides (stacking, focus): each of
# their tests runs alone, on a fresh start, labelled wm instead, on the X server of the DISPLAY that
# ctest is given (scripts/test starts Xvfb and openbox for them).
# Runs after the executable is linked.
# Variables: TEST_EXECUTABLE, OUTPUT, LABEL, TIMEOUT, WORKING_DIRECTORY, BATCH and MAX_TESTS (optional).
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

set(content "")
# One ctest entry: its name, and the filter of the tests it runs.
macro(add_entry name filter)
    string(APPEND content
        "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES LABELS ${LABEL} TIMEOUT ${TIMEOUT}"
        " WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
        " ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8]==])\n")
endmacro()
macro(add_window_manager_entry name filter)
    string(APPEND content
        "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES LABELS wm TIMEOUT ${TIMEOUT}"
        " WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
        " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]"
        " ENVIRONMENT [==[QT_QPA_PLATFORM=xcb;LANG=C.UTF-8]==])\n")
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(tests "")
set(suite "")
foreach(line IN LISTS lines)
    # A suite line starts in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ...");
    # its tests follow, indented ("  Name" or "  Name/0  # GetParam() = ...").
    if(line MATCHES "^([^ #][^ ]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
    elseif(line MATCHES "^  ([^ #]+)" AND NOT suite STREQUAL "")
        list(APPEND tests "${suite}.${CMAKE_MATCH_1}")
        math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
endforeach()
set(window_manager_tests "${tests}")
list(FILTER window_manager_tests INCLUDE REGEX "^WindowManager")
foreach(test IN LISTS window_manager_tests)
    add_window_manager_entry("${test}" "${test}")
endforeach()
list(FILTER tests EXCLUDE REGEX "^WindowManager")
list(FILTER suites EXCLUDE REGEX "^WindowManager")
# BATCH 0: one entry a test, for suites whose every test is long (each starts the program).
if(DEFINED BATCH AND BATCH EQUAL 0)
    foreach(test IN LISTS tests)
        add_entry("${test}" "${test}")
    endforeach()
    file(WRITE "${OUTPUT}" "${content}")
    return()
endif()
if(NOT BATCH OR BATCH LESS 1)
    set(BATCH 1)
endif()

list(LENGTH suites count)
set(first 0)
while(first LESS count)
    set(name "")
    set(filter "")
    set(index ${first})
    set(held 0)
    math(EXPR end "${first} + ${BATCH}")
    while(index LESS end AND index LESS count)
        list(GET suites ${index} suite)
        # A suite that would take the entry past MAX_TESTS starts the next one.
        math(EXPR held "${held} + ${count_${suite}}")
        if(MAX_TESTS AND NOT name STREQUAL "" AND held GREATER MAX_TESTS)
            break()
        endif()
        if(name STREQUAL "")
            set(name "${suite}")
            set(filter "${suite}.*")
        else()
            string(APPEND name ",${suite}")
            string(APPEND filter ":${suite}.*")
        endif()
        math(EXPR index "${index} + 1")
    endwhile()
    add_entry("${name}" "${filter}")
    set(first ${index})
endwhile()
file(WRITE "${OUTPUT}" "${content}")

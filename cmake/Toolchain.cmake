# Compiler, linker and cache settings.
find_program(HALVORN_CCACHE ccache)
if(HALVORN_CCACHE)
    # Paths below the checkout count relative, and the build folder's own path is not hashed: a fresh
    # clone in another folder (CI's, a second work tree) finds what another clone compiled.
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" "CCACHE_NOHASHDIR=1"
        ${HALVORN_CCACHE})
endif()

find_program(HALVORN_LLD ld.lld)
if(HALVORN_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_link_options(-fuse-ld=lld)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-Wall -Wextra -Wno-unused-parameter)
endif()
# CI turns warnings into errors (scripts/test sets it). Only our own targets get the flag: the
# libraries we use come as imported targets and are compiled elsewhere.
option(HALVORN_WERROR "Treat compiler warnings as errors" OFF)
if(HALVORN_WERROR)
    message(STATUS "HALVORN_WERROR: compiler warnings are errors")
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        add_compile_options(-Werror)
    elseif(MSVC)
        add_compile_options(/WX)
    endif()
endif()
# In a unity batch every source is an included file, so GCC takes a test class that uses its own
# file's anonymous-namespace types for a header class and warns. The warning is for real headers:
# the non-unity build keeps it.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
endif()

# The standing sanitizer build of the tests (scripts/test builds it in its own folder).
option(HALVORN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(HALVORN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # One name for the code to ask by, whichever compiler (g++ and clang say it differently).
    add_compile_definitions(HALVORN_SANITIZED)
    # The sanitizers' metadata gives a position-independent test program millions of relocations,
    # which every one of the hundreds of test processes applies at start; a fixed-address program
    # has them resolved by the linker.
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")
endif()

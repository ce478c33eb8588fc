# Version and branch of the build in one generated source (framework/BuildInfo.hpp declares it), so that
# a new branch recompiles one file instead of everything. The version comes from project(VERSION).

execute_process(COMMAND git rev-parse --abbrev-ref HEAD WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    OUTPUT_VARIABLE TOLVAR_GIT_BRANCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT TOLVAR_GIT_BRANCH)
    set(TOLVAR_GIT_BRANCH "unknown")
endif()
# A branch switch rewrites HEAD: configure again then, to pick up the new name.
execute_process(COMMAND git rev-parse --absolute-git-dir WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    OUTPUT_VARIABLE TOLVAR_GIT_DIR OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(TOLVAR_GIT_DIR AND EXISTS ${TOLVAR_GIT_DIR}/HEAD)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TOLVAR_GIT_DIR}/HEAD)
endif()

# Escaped for a C++ string literal.
string(REPLACE "\\" "\\\\" TOLVAR_GIT_BRANCH_LITERAL "${TOLVAR_GIT_BRANCH}")
string(REPLACE "\"" "\\\"" TOLVAR_GIT_BRANCH_LITERAL "${TOLVAR_GIT_BRANCH_LITERAL}")
set(TOLVAR_BUILD_INFO_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/framework/BuildInfo.cpp)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildInfo.cpp.in ${TOLVAR_BUILD_INFO_SOURCE} @ONLY)

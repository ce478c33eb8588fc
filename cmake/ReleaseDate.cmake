# The dates of the release in the AppStream metadata (TOLVAR_RELEASE_DATE, YYYY-MM-DD) and the Debian change log
# (TOLVAR_CHANGELOG_DATE, RFC 2822): the commit time of the sources built, else SOURCE_DATE_EPOCH, else now.
set(tolvar_release_epoch "$ENV{SOURCE_DATE_EPOCH}")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE tolvar_commit_epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE tolvar_git_result
        ERROR_QUIET)
    if(tolvar_git_result EQUAL 0 AND tolvar_commit_epoch MATCHES "^[0-9]+$")
        set(tolvar_release_epoch ${tolvar_commit_epoch})
    endif()
endif()
# string(TIMESTAMP) reads its time from SOURCE_DATE_EPOCH when that is set.
set(tolvar_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${tolvar_release_epoch}")
string(TIMESTAMP TOLVAR_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP TOLVAR_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${tolvar_saved_epoch}")

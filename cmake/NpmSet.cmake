# Installs a pinned npm set (package.json and package-lock.json of SOURCE_DIR) into NPM_DIR at configure time,
# once per change of the lock file; sets RESULT_VAR to TRUE when the set is there. WHAT names it in warnings.
function(tolvar_npm_set SOURCE_DIR NPM_DIR WHAT RESULT_VAR)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${SOURCE_DIR}/package.json ${SOURCE_DIR}/package-lock.json)
    file(SHA256 ${SOURCE_DIR}/package-lock.json lock_hash)
    set(stamp ${NPM_DIR}/installed-${lock_hash})
    if(NOT EXISTS ${stamp})
        find_program(TOLVAR_NPM_PROGRAM npm)
        if(TOLVAR_NPM_PROGRAM)
            file(REMOVE_RECURSE ${NPM_DIR})
            file(COPY ${SOURCE_DIR}/package.json ${SOURCE_DIR}/package-lock.json DESTINATION ${NPM_DIR})
            execute_process(
                COMMAND ${TOLVAR_NPM_PROGRAM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
                WORKING_DIRECTORY ${NPM_DIR}
                RESULT_VARIABLE npm_result)
            if(npm_result EQUAL 0)
                file(TOUCH ${stamp})
            else()
                message(WARNING "npm could not install the ${WHAT}")
            endif()
        else()
            message(WARNING "npm not found (scripts/install-deps.sh installs it): the ${WHAT} is missing")
        endif()
    endif()
    if(EXISTS ${stamp})
        set(${RESULT_VAR} TRUE PARENT_SCOPE)
    else()
        set(${RESULT_VAR} FALSE PARENT_SCOPE)
    endif()
endfunction()

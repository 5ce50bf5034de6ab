# vendaria_source_date_epoch(OUT): the time every date in the package is set to, in seconds
# since 1970: SOURCE_DATE_EPOCH when the environment gives it, else the time of the last
# commit of the sources, so that the package does not depend on when it was built.
function(vendaria_source_date_epoch out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${out} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND git -C ${CPACK_VENDARIA_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No date for the package: ${CPACK_VENDARIA_SOURCE_DIR} is no git "
                        "checkout and SOURCE_DATE_EPOCH is not set")
  endif()
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()

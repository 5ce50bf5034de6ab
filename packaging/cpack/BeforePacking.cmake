# Run by CPack on the staged files before it packs them: the shipped executables lose the
# compiler's notes (.comment, .note), as Debian's own packages strip them, and every staged
# file and folder gets the package's date.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
vendaria_source_date_epoch(epoch)

set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
foreach(program IN LISTS CPACK_VENDARIA_PROGRAMS)
  execute_process(COMMAND ${CPACK_VENDARIA_OBJCOPY} --remove-section=.comment
                          --remove-section=.note ${staged}/${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec
                        touch -h -d @${epoch} {} +
                COMMAND_ERROR_IS_FATAL ANY)

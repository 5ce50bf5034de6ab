# Run by CPack on the finished package: packs it again with dpkg-deb, which sorts the files,
# gives them root as owner and dates the archive and its members with SOURCE_DATE_EPOCH.
# CPack's own archive carries the time it was packed, so two builds would never match.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
vendaria_source_date_epoch(epoch)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  # umask 022: the modes come from the package, not from whoever unpacks it.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
            sh -c "umask 022 && dpkg-deb --raw-extract \"$1\" \"$2\" && find \"$2\" -exec touch -h -d @${epoch} {} + && dpkg-deb --root-owner-group -Zxz --threads-max=1 --build \"$2\" \"$1\" >/dev/null"
            repack ${package} ${tree}
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()

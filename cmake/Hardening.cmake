# The optimised builds (Release, and the package made from it) get Debian's hardening flags
# exactly as dpkg-buildflags gives them with hardening=+all on this release (stack protector,
# fortified functions, format checks as errors, relro and immediate binding), plus PIE and,
# where the compiler has it, control-flow protection. The sanitizer and fuzz builds stay
# without them: fortified functions and the sanitizers' interceptors get in each other's way.
#
# The same builds leave no build path in what they produce: the source and build folders
# become "." in file names the compiler records, so that two builds of one commit in
# different folders give the same bytes.
set(_optimised Release RelWithDebInfo MinSizeRel)
if(NOT VENDARIA_SANITIZE AND NOT VENDARIA_BUILD_FUZZ AND CMAKE_BUILD_TYPE IN_LIST _optimised)
  find_program(VENDARIA_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

  # vendaria_debian_flags(KIND OUT): dpkg-buildflags' KIND (CXXFLAGS, CPPFLAGS, LDFLAGS) as a
  # list, without the optimisation and debug flags (the build type sets those) and without
  # its file-name mappings, which know only the folder they run in.
  function(vendaria_debian_flags kind out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env
              "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
              "DEB_${kind}_MAINT_STRIP=-g -O2"
              ${VENDARIA_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()
  vendaria_debian_flags(CXXFLAGS _cxxflags)
  vendaria_debian_flags(CPPFLAGS _cppflags)
  vendaria_debian_flags(LDFLAGS _ldflags)
  add_compile_options(${_cppflags} ${_cxxflags})
  add_link_options(${_ldflags})

  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)

  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag(-fcf-protection VENDARIA_HAS_CF_PROTECTION)
  if(VENDARIA_HAS_CF_PROTECTION AND NOT "-fcf-protection" IN_LIST _cxxflags)
    add_compile_options(-fcf-protection)
  endif()

  # The last mapping that fits wins: the build folder may lie inside the source folder.
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
endif()

# Cost of the service client's dispatcher next to a bare libcurl request, and of one run of
# the hashing tool, against the in-process simulator:
#   cmake --build build-bench --target bench_api bCryptHash && build-bench/bench/bench_api
if(TARGET vendaria_service AND TARGET vendaria_sim AND TARGET bCryptHash)
  add_executable(bench_api ApiBench.cpp)
  target_link_libraries(bench_api PRIVATE vendaria_service vendaria_sim vendaria_testsupport benchmark::benchmark
                                          CURL::libcurl OpenSSL::SSL Qt6::Core)
  target_compile_definitions(bench_api PRIVATE
      VENDARIA_PROGRAM_DIR="$<TARGET_FILE_DIR:bCryptHash>")
  add_dependencies(bench_api bCryptHash)
endif()

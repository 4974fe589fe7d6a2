# The header check: every header of core/ compiled on its own, without the
# precompiled header, so that a header that leans on an include it does not
# write fails the build. One generated source per header includes that header
# alone; the sources form one object library (nothing is linked).
#
# Enabled by VORTHAL_HEADER_CHECK; `cmake --build <dir> --target
# vorthal_header_check` runs it alone.

option(VORTHAL_HEADER_CHECK "Compile every header of core/ on its own" OFF)

if(VORTHAL_HEADER_CHECK)
  file(GLOB_RECURSE header_check_headers CONFIGURE_DEPENDS
    RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/core/*.h)
  list(SORT header_check_headers)
  # The helpers of the tests need GoogleTest.
  if(NOT TARGET GTest::gtest)
    list(FILTER header_check_headers EXCLUDE REGEX "_test_support\\.h$")
  endif()

  set(header_check_sources)
  foreach(header ${header_check_headers})
    string(REGEX REPLACE "\\.h$" ".cc" source ${header})
    set(source ${PROJECT_BINARY_DIR}/header_check/${source})
    # Written only when its text changes, so a configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
    list(APPEND header_check_sources ${source})
  endforeach()

  add_library(vorthal_header_check OBJECT ${header_check_sources})
  # The include folders and libraries of the core (for their headers), none of
  # its compile options: no precompiled header.
  target_include_directories(vorthal_header_check PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(vorthal_header_check PRIVATE
    Arrow::arrow Arrow::compute Arrow::parquet PkgConfig::ZSTD PkgConfig::XXHASH Threads::Threads)
  if(TARGET GTest::gtest)
    target_link_libraries(vorthal_header_check PRIVATE GTest::gtest GTest::gmock)
  endif()
  target_compile_options(vorthal_header_check PRIVATE ${VORTHAL_WARNINGS})
  set_target_properties(vorthal_header_check PROPERTIES
    UNITY_BUILD OFF
    DISABLE_PRECOMPILE_HEADERS ON)
endif()

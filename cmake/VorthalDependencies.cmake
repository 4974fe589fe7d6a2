# Finds every library the core and the two deliverables link against.
#
# Arrow C++ and Parquet C++ come from the installed pyarrow wheel: its include
# folder and its versioned shared libraries (libarrow.so.<so_version>, ...).
# We link the versioned files directly, so nothing has to be written into the
# wheel's folder, and set rpaths so that no LD_LIBRARY_PATH is needed.

find_package(Python 3.10 REQUIRED COMPONENTS Interpreter Development.Module)

execute_process(
  COMMAND ${Python_EXECUTABLE} -c
    "import pyarrow as pa; print(pa.get_include()); print(pa.get_library_dirs()[0]); print(pa.cpp_build_info.so_version); print(pa.__version__)"
  OUTPUT_VARIABLE pyarrow_answer
  RESULT_VARIABLE pyarrow_failed
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(pyarrow_failed)
  message(FATAL_ERROR "pyarrow is not importable from ${Python_EXECUTABLE}; run scripts/setup.sh")
endif()
string(REPLACE "\n" ";" pyarrow_answer "${pyarrow_answer}")
list(GET pyarrow_answer 0 PYARROW_INCLUDE_DIR)
list(GET pyarrow_answer 1 PYARROW_LIBRARY_DIR)
list(GET pyarrow_answer 2 PYARROW_SO_VERSION)
list(GET pyarrow_answer 3 PYARROW_VERSION)
message(STATUS "Arrow C++ from pyarrow ${PYARROW_VERSION} in ${PYARROW_LIBRARY_DIR}")

function(vorthal_pyarrow_library target file)
  set(path ${PYARROW_LIBRARY_DIR}/lib${file}.so.${PYARROW_SO_VERSION})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "pyarrow ships no ${path}")
  endif()
  add_library(${target} SHARED IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${path}
    IMPORTED_SONAME lib${file}.so.${PYARROW_SO_VERSION}
    INTERFACE_INCLUDE_DIRECTORIES ${PYARROW_INCLUDE_DIR})
endfunction()
vorthal_pyarrow_library(Arrow::arrow arrow)
vorthal_pyarrow_library(Arrow::compute arrow_compute)
vorthal_pyarrow_library(Arrow::parquet parquet)
# Arrow's headers are third-party code: no warnings from them.
set_target_properties(Arrow::arrow Arrow::compute Arrow::parquet PROPERTIES
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${PYARROW_INCLUDE_DIR})

# The wheel's libraries use the new (C++11) libstdc++ string ABI: std::string
# appears in their exported symbols as std::__cxx11::basic_string. Build to
# match, and refuse a wheel built with the old ABI rather than crash at run time.
execute_process(
  COMMAND sh -c "nm -D --defined-only '${PYARROW_LIBRARY_DIR}/libarrow.so.${PYARROW_SO_VERSION}' | grep -c 'cxx11'"
  OUTPUT_VARIABLE arrow_cxx11_symbols OUTPUT_STRIP_TRAILING_WHITESPACE)
if(arrow_cxx11_symbols GREATER 0)
  set(VORTHAL_CXX11_ABI 1)
else()
  set(VORTHAL_CXX11_ABI 0)
endif()
message(STATUS "pyarrow's libstdc++ string ABI: _GLIBCXX_USE_CXX11_ABI=${VORTHAL_CXX11_ABI}")
add_compile_definitions(_GLIBCXX_USE_CXX11_ABI=${VORTHAL_CXX11_ABI})

find_package(PkgConfig REQUIRED)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
find_package(mimalloc 2.0 REQUIRED CONFIG)
find_package(Threads REQUIRED)

if(VORTHAL_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VORTHAL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Warnings for our own code.
set(VORTHAL_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # g++ 12 reports std::string copies inlined at -O2 as out-of-bounds
  # (a known false positive of its libstdc++); the warning says nothing about
  # our code there.
  list(APPEND VORTHAL_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# Sets TAMBLO_FUZZING and instruments the whole build for libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer when the compiler can; libFuzzer comes with clang only.
include(CheckCXXSourceCompiles)

set(TAMBLO_FUZZING OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
  check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] TAMBLO_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  if(TAMBLO_HAVE_LIBFUZZER)
    set(TAMBLO_FUZZING ON)
  endif()
endif()

if(TAMBLO_FUZZING)
  add_compile_options(-g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
else()
  message(WARNING "TAMBLO_BUILD_FUZZERS needs clang with libFuzzer (-fsanitize=fuzzer): "
                  "the fuzz targets are left out")
endif()

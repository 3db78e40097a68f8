# Compiler settings shared by every target of the project.

option(BRENNIC_BUILD_TESTS "Build the tests" ON)
option(BRENNIC_BUILD_BENCH "Build the benchmarks" OFF)
# The differential fuzz target needs clang's libFuzzer: scripts/run-fuzz.sh
# turns it on in a build directory of its own.
option(BRENNIC_BUILD_FUZZ "Build the libFuzzer target of the text operations (clang)" OFF)
option(BRENNIC_SANITIZE "Native build: AddressSanitizer and UndefinedBehaviorSanitizer" ON)

# Sources are UTF-8; the program's texts are GBK bytes (ANSI code page 936).
# Clang (the fuzzing build) knows no other execution character set than
# UTF-8; what it builds compares its literals only with themselves.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=GBK)
endif()

# The program goes without C++ exceptions and run-time type information, so
# their run-time support (unwinder, demangler, winpthread) stays out of the
# executable; tests/ turns both back on for GoogleTest.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions> $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>)
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  # 32-bit Windows unwinds through records on the stack; the tables would
  # serve only a debugger. (64-bit Windows needs them for every frame.)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-fno-asynchronous-unwind-tables>)
endif()

if(WIN32)
  # The release is built for size: the program waits on the network and on
  # its user, not on its own code. What carries the answer's bytes is built
  # for speed (brennic_fast).
  set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
  # Only system DLLs at run time: libgcc, libstdc++ and winpthread go in.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # A small release executable: unused code dropped, symbols stripped.
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections $<$<CONFIG:Release>:-s>)
  # Reproducible: two builds of one commit give the same bytes, whatever the
  # time or the folders they are made in.
  add_link_options(-Wl,--no-insert-timestamp)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
                      $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
elseif(BRENNIC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The project's own targets: warnings are errors.
function(brennic_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
endfunction()

# Builds the sources of `target` whose paths begin with one of the given
# prefixes for speed in the release, whatever the rest is built for.
function(brennic_fast target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    foreach(prefix IN LISTS ARGN)
      string(FIND "${source}" "${prefix}" at)
      if(at EQUAL 0)
        set_property(SOURCE ${source} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} APPEND
                     PROPERTY COMPILE_OPTIONS $<$<CONFIG:Release>:-O2>)
      endif()
    endforeach()
  endforeach()
endfunction()

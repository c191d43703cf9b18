include(GoogleTest)
# Adds every top-most folder below ROOT that holds a CMakeLists.txt.
function(sorvane_add_components root)
  if(NOT IS_DIRECTORY ${root})
    return()
  endif()
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${root} ${root}/*CMakeLists.txt)
  list(SORT lists)
  set(added "")
  foreach(file IN LISTS lists)
    get_filename_component(dir ${file} DIRECTORY)
    if(dir STREQUAL "")
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${root})
      add_subdirectory(${root} ${CMAKE_BINARY_DIR}/${rel})
      return()
    endif()
    set(nested FALSE)
    foreach(parent IN LISTS added)
      string(FIND "${dir}/" "${parent}/" at)
      if(at EQUAL 0)
        set(nested TRUE)
      endif()
    endforeach()
    if(NOT nested)
      list(APPEND added ${dir})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${root}/${dir})
      add_subdirectory(${root}/${dir} ${CMAKE_BINARY_DIR}/${rel})
    endif()
  endforeach()
endfunction()

# sorvane_library(NAME [SHARED] SOURCES ... [PUBLIC libs] [PRIVATE libs])
# A component's library; its folder's parent is on the include path so that code includes "unit/Machine.h".
function(sorvane_library name)
  cmake_parse_arguments(ARG "SHARED" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  target_include_directories(${name} PUBLIC ${parent})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# sorvane_test(NAME [UI] SOURCES ... LIBS ... [INCLUDES ...] [LABELS ...] [PROPERTIES ...])
# A GoogleTest binary; each test case becomes a ctest test. Outside the test build it defines nothing, so a folder's
# further settings of the test go through these arguments rather than through calls on the target.
# UI: real GTK widgets in the test process, on the display scripts/with-xvfb gives; the test main starts GTK.
function(sorvane_test name)
  if(NOT SORVANE_TESTS OR SORVANE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "UI" "" "SOURCES;LIBS;INCLUDES;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/SanitizerOptions.cpp)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/support/SanitizerOptions.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  # tests/support holds the helpers every test folder shares (log capture, recorders, waiting).
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${ARG_INCLUDES})
  if(ARG_UI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ui_test_support GTest::gmock GTest::gtest Threads::Threads)
    sorvane_gtk(${name})
    list(APPEND ARG_LABELS ui)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  endif()
  target_compile_definitions(${name} PRIVATE
    SORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SORVANE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    SORVANE_VECTORS_DIR="${SORVANE_VECTORS_DIR}")
  # The discovery step keeps one value per property only: the sanitizers' further options are compiled into the
  # test (tests/support/SanitizerOptions.cpp), the environment keeps the first.
  set(props ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_PROPERTIES)
    list(APPEND props ${ARG_PROPERTIES})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# sorvane_fuzzer(NAME SOURCES ... LIBS ... [SECONDS n] [CORPUS dir])
# In the fuzz build: a libFuzzer target. In the test build: a bounded smoke run of that target, when it was built.
function(sorvane_fuzzer name)
  cmake_parse_arguments(ARG "" "SECONDS;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 20)
  endif()
  if(SORVANE_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    add_dependencies(fuzzers ${name})
  elseif(SORVANE_TESTS AND SORVANE_FUZZ_BIN_DIR)
    set(args -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048 -seed=1 -print_final_stats=1)
    set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${work})
    if(ARG_CORPUS)
      add_test(NAME fuzz.${name} COMMAND ${SORVANE_FUZZ_BIN_DIR}/${name} ${args} ${work} ${ARG_CORPUS})
    else()
      add_test(NAME fuzz.${name} COMMAND ${SORVANE_FUZZ_BIN_DIR}/${name} ${args} ${work})
    endif()
    # Their cost starts them first: the longest runs of the suite overlap the rest instead of trailing it.
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300 COST ${ARG_SECONDS}
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
  endif()
endfunction()

# sorvane_bench(NAME SOURCES ... LIBS ...): a Google Benchmark binary in build/<tree>/bench.
function(sorvane_bench name)
  if(NOT SORVANE_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark Threads::Threads)
  # bench/support holds what the benchmarks share (the ratio to each floor).
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
  target_compile_definitions(${name} PRIVATE SORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# The precompiled gtkmm headers every user-interface target shares: each gtkmm translation unit otherwise spends
# most of its compile time in them.
# Libraries compile position-independent (-fPIC), executables as position-independent executables (-fPIE):
# each kind has its own copy, as a precompiled header serves only code compiled like it.
if(NOT SORVANE_FUZZ)
  add_library(sorvane_gtk_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/GtkPch.cpp)
  target_link_libraries(sorvane_gtk_pch PRIVATE PkgConfig::GTKMM)
  target_precompile_headers(sorvane_gtk_pch PRIVATE <gtkmm.h>)
  add_executable(sorvane_gtk_pch_executable ${CMAKE_CURRENT_LIST_DIR}/GtkPchMain.cpp)
  target_link_libraries(sorvane_gtk_pch_executable PRIVATE PkgConfig::GTKMM)
  target_precompile_headers(sorvane_gtk_pch_executable PRIVATE <gtkmm.h>)
endif()

# sorvane_gtk(TARGET): the target compiles against gtkmm with the shared precompiled headers.
function(sorvane_gtk target)
  if(NOT TARGET ${target})
    return()
  endif()
  target_link_libraries(${target} PRIVATE PkgConfig::GTKMM)
  if(NOT TARGET sorvane_gtk_pch)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_precompile_headers(${target} REUSE_FROM sorvane_gtk_pch_executable)
  else()
    target_precompile_headers(${target} REUSE_FROM sorvane_gtk_pch)
  endif()
endfunction()

# sorvane_resources(TARGET XML): compiles the GResource bundle XML (its files beside it) into TARGET's sources;
# the bundle is reached through <name>_get_resource(), where name is the XML's c-name.
function(sorvane_resources target xml cname)
  get_filename_component(dir ${xml} DIRECTORY)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${cname}_resources.c)
  execute_process(COMMAND ${GLIB_COMPILE_RESOURCES} --sourcedir=${dir} --generate-dependencies ${xml}
                  OUTPUT_VARIABLE deps OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "\n" ";" deps "${deps}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${GLIB_COMPILE_RESOURCES} --sourcedir=${dir} --target=${out} --generate-source --c-name=${cname} ${xml}
    DEPENDS ${xml} ${deps}
    COMMENT "Compiling the ${cname} resources")
  target_sources(${target} PRIVATE ${out})
  set_source_files_properties(${out} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# sorvane_forbid_links(TARGET FORBIDDEN...): fails the configure step when TARGET reaches one of the FORBIDDEN
# targets through its link libraries, so a component cannot come to depend on what lies above or beside it.
function(sorvane_forbid_links target)
  # A deferred call reads its variables when it runs: spell the arguments out now.
  string(REPLACE ";" " " forbidden "${ARGN}")
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL _sorvane_check_links ${target} ${forbidden})")
endfunction()

function(_sorvane_link_closure target out)
  set(seen ${${out}})
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs interface)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib AND TARGET ${lib} AND NOT lib IN_LIST seen)
      list(APPEND seen ${lib})
      _sorvane_link_closure(${lib} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_sorvane_check_links target)
  if(NOT TARGET ${target})
    return()
  endif()
  set(closure "")
  _sorvane_link_closure(${target} closure)
  foreach(forbidden IN LISTS ARGN)
    if(forbidden IN_LIST closure)
      message(FATAL_ERROR "${target} must not link ${forbidden}")
    endif()
  endforeach()
endfunction()

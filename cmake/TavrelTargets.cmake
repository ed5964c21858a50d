# Project-wide helpers for declaring targets.

# Warnings as errors on our own code only; third-party headers come in as SYSTEM.
function(tavrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 at -O2 and above reports overlapping copies inside libstdc++'s
  # string concatenation that cannot happen (its bug 105329); it stays a
  # warning there, every other one still stops the build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-error=restrict)
  endif()
endfunction()

set_property(GLOBAL PROPERTY TAVREL_QT_FREE_TARGETS "")

# Declares a target that must never see Qt: its headers are not on its include
# path, and tavrel_check_qt_free() fails the configure step if it links Qt.
function(tavrel_mark_qt_free target)
  set_property(GLOBAL APPEND PROPERTY TAVREL_QT_FREE_TARGETS ${target})
endfunction()

function(_tavrel_collect_links target out)
  set(seen ${${out}})
  if(NOT TARGET ${target} OR target IN_LIST seen)
    set(${out} ${seen} PARENT_SCOPE)
    return()
  endif()
  list(APPEND seen ${target})
  get_target_property(imported ${target} IMPORTED)
  if(NOT imported)
    get_target_property(libs ${target} LINK_LIBRARIES)
    get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS libs ilibs)
      if(lib AND NOT lib MATCHES "NOTFOUND$")
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(lib MATCHES "^Qt[0-9]*::")
          list(APPEND seen "${lib}")
        elseif(TARGET ${lib})
          _tavrel_collect_links(${lib} seen)
        endif()
      endif()
    endforeach()
  endif()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(tavrel_check_qt_free)
  get_property(targets GLOBAL PROPERTY TAVREL_QT_FREE_TARGETS)
  foreach(t IN LISTS targets)
    set(all "")
    _tavrel_collect_links(${t} all)
    foreach(dep IN LISTS all)
      if(dep MATCHES "^Qt[0-9]*::")
        message(FATAL_ERROR "${t} must stay free of Qt but links ${dep}")
      endif()
    endforeach()
  endforeach()
endfunction()

# A GoogleTest executable registered with CTest.
function(tavrel_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tavrel_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests find committed files through this path, not through the working directory.
  target_compile_definitions(${name} PRIVATE TAVREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Tests that drive a real X server with typed keys and mouse moves run
  # alone: on a loaded machine their events can outrun the windows.
  set(serial FALSE)
  if(name MATCHES "UnderX$|Screen$")
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen RUN_SERIAL ${serial})
endfunction()

# Every Test*.cpp in the calling folder becomes one test executable linked
# with the given libraries.
function(tavrel_tests_in_dir)
  cmake_parse_arguments(T "" "PREFIX" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Test*.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(stem ${src} NAME_WE)
    tavrel_test(${T_PREFIX}${stem} SOURCES ${src} LIBS ${T_LIBS})
  endforeach()
endfunction()

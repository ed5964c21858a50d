# Tests of the ZIP unit, Base64, the preview picture and the container
# helpers. Archives are also checked with independent readers and writers.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(TAVREL_UNZIP_EXECUTABLE unzip REQUIRED)
find_program(TAVREL_ZIP_EXECUTABLE zip REQUIRED)

set(tavrel_container_test_defs
  TAVREL_PYTHON="${Python3_EXECUTABLE}"
  TAVREL_UNZIP="${TAVREL_UNZIP_EXECUTABLE}"
  TAVREL_ZIP="${TAVREL_ZIP_EXECUTABLE}")

foreach(src
    Zip/TestZipWriter.cpp
    Zip/TestZipReader.cpp
    TestBase64.cpp
    TestImage.cpp
    TestContainer.cpp
    TestAtomicFileWriter.cpp
    TestJsonParser.cpp)
  get_filename_component(stem ${src} NAME_WE)
  tavrel_test(container_${stem}
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${src}
    LIBS tavrel_container)
  target_include_directories(container_${stem} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Zip ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(container_${stem} PRIVATE ${tavrel_container_test_defs})
endforeach()

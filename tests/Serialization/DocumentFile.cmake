# Tests of the JSON serialize context, the document file and the pasteboard.
# The fixtures of older format versions come from an independent generator.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TAVREL_DOCFILE_FIXTURES ${CMAKE_CURRENT_BINARY_DIR}/docfile-fixtures)
set(TAVREL_DOCFILE_GENERATOR ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/make_fixtures.py)
add_custom_command(
  OUTPUT ${TAVREL_DOCFILE_FIXTURES}/version7.tvd
  COMMAND ${Python3_EXECUTABLE} ${TAVREL_DOCFILE_GENERATOR} ${TAVREL_DOCFILE_FIXTURES}
  DEPENDS ${TAVREL_DOCFILE_GENERATOR}
  COMMENT "Writing document file fixtures")
add_custom_target(tavrel_docfile_fixtures DEPENDS ${TAVREL_DOCFILE_FIXTURES}/version7.tvd)

foreach(name TestSerializeContextWriter TestSerializeContextScopes TestDocumentFile
             TestDocumentFileVersions TestPasteboard TestHostileInputs)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    tavrel_test(serialization_${name}
      SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp
      LIBS tavrel_serialization)
    target_compile_definitions(serialization_${name} PRIVATE
      TAVREL_EXPECTED_APP_VERSION="${PROJECT_VERSION}"
      TAVREL_DOCFILE_FIXTURES="${TAVREL_DOCFILE_FIXTURES}")
    add_dependencies(serialization_${name} tavrel_docfile_fixtures)
    target_include_directories(serialization_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Zip)
  endif()
endforeach()

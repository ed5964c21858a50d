# tavrel_serialization: the JSON serialize context, the document file's save
# and open, and the pasteboard context.
add_library(tavrel_serialization STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/TLCompactJsonWriter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TLSerializeContext.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TLPasteboardContext.cpp)
target_include_directories(tavrel_serialization PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrel_serialization
  PUBLIC tavrel_kernel tavrel_container nlohmann_json::nlohmann_json)
# The one place the application's version enters the code ("AppVersion").
target_compile_definitions(tavrel_serialization PRIVATE TAVREL_APP_VERSION="${PROJECT_VERSION}")
tavrel_warnings(tavrel_serialization)
tavrel_mark_qt_free(tavrel_serialization)

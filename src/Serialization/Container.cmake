# tavrel_container: the ZIP unit, the container helpers, Base64 and the
# preview picture. Free of the model, so the thumbnailer links it alone.
add_library(tavrel_container STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/Zip/ZipFileHeader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Zip/ZipFileWriter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Zip/ZipFileReader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Zip/ZipStreambufCompress.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Zip/ZipStreambufDecompress.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Zip/ZIP_FILE_OSTREAM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Zip/ZIP_FILE_ISTREAM.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TLAtomicFileWriter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TLJsonParser.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TLJsonDocument.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TLPosixFileOperations.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/base64.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TLSerializeHelpers.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TLImage.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TLSerializeContext_Preview.cpp)
set_target_properties(tavrel_container PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(tavrel_container PUBLIC ${PROJECT_SOURCE_DIR}/src)
# nlohmann-json is header-only; it is named for its include path and the
# JSON form of decompressFile.
target_link_libraries(tavrel_container PUBLIC ZLIB::ZLIB PNG::PNG nlohmann_json::nlohmann_json)
tavrel_warnings(tavrel_container)
tavrel_mark_qt_free(tavrel_container)

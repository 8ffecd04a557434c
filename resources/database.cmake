# The pristine database closetry.mdb is generated from schema.sql at build time by a small tool
# that shares the storage layer's connection code (application id, password digest).
add_executable(bze_makedb
    ${CMAKE_CURRENT_SOURCE_DIR}/makedb.cpp
    ${CMAKE_SOURCE_DIR}/src/storage/Database.cpp
    ${CMAKE_SOURCE_DIR}/src/storage/SqlTranslator.cpp)
target_link_libraries(bze_makedb PRIVATE Qt6::Core SQLite::SQLite3 bze_settings)

add_custom_command(
    OUTPUT ${BZE_APP_DIR}/closetry.mdb
    COMMAND bze_makedb ${CMAKE_CURRENT_SOURCE_DIR}/schema.sql ${BZE_APP_DIR}/closetry.mdb qmw47
    DEPENDS bze_makedb ${CMAKE_CURRENT_SOURCE_DIR}/schema.sql
    COMMENT "Generating the pristine database closetry.mdb"
    VERBATIM)
add_custom_target(bze_pristine_db ALL DEPENDS ${BZE_APP_DIR}/closetry.mdb)
install(FILES ${BZE_APP_DIR}/closetry.mdb DESTINATION ${BZE_INSTALL_DIR})

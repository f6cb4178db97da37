# One place for what every target of the project compiles with: warnings,
# Qt's strictness switches and the one include root. Targets link
# pelikard_common to get them.
add_library(pelikard_warnings INTERFACE)
target_compile_options(pelikard_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wcast-qual -Wnon-virtual-dtor
    -Woverloaded-virtual)
if(PELIKARD_WERROR)
    target_compile_options(pelikard_warnings INTERFACE -Werror)
endif()

# Every include is written from src/ (generated headers included).
add_library(pelikard_includes INTERFACE)
target_include_directories(pelikard_includes INTERFACE
    ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)

add_library(pelikard_common INTERFACE)
target_compile_definitions(pelikard_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    # Every connection names the object whose lifetime bounds it (Qt 6.7 on).
    QT_NO_CONTEXTLESS_CONNECT)
target_link_libraries(pelikard_common INTERFACE pelikard_warnings pelikard_includes)

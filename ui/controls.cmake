add_library(numctl STATIC
    ${CMAKE_CURRENT_LIST_DIR}/numtext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numlab.cpp
)
target_include_directories(numctl PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/ui)
target_link_libraries(numctl PUBLIC calc Qt6::Widgets)

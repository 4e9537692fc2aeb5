# Precompiled headers, built once each: `plain` for code without widgets, `widgets` for forms, `tests` for tests.
function(add_precompiled_header name)
    add_library(pch_${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(pch_${name} PUBLIC Qt6::Gui)
    target_precompile_headers(pch_${name} PRIVATE ${ARGN})
endfunction()

set(standard_headers <algorithm> <functional> <map> <memory> <optional> <ranges> <set> <span> <variant> <vector>)
add_precompiled_header(plain ${standard_headers} <QtCore>)
add_precompiled_header(widgets ${standard_headers} <QtWidgets>)
add_precompiled_header(tests ${standard_headers} <QtWidgets> <QTest> <gmock/gmock.h>)
target_link_libraries(pch_widgets PUBLIC Qt6::Widgets)
target_link_libraries(pch_tests PUBLIC Qt6::Widgets Qt6::Test GTest::gmock)

# add_layer(<name> [WIDGETS] [FOLDER <folder> PARTS <subfolders...>] USES <layers...> LIBRARIES <libraries...>
#           EXCLUDE <regex>)
# Makes a library of every source under src/<name>, or only of the named subfolders of src/<folder>. It may include
# only itself and the layers that it uses. A layer without WIDGETS cannot include a widget: it sees neither Qt's widget
# headers nor a layer that does, and including them fails its build.
function(add_layer name)
    cmake_parse_arguments(arg "WIDGETS" "EXCLUDE;FOLDER" "USES;LIBRARIES;PARTS" ${ARGN})
    if(arg_PARTS)
        set(roots ${arg_PARTS})
        list(TRANSFORM roots PREPEND ${arg_FOLDER}/)
    else()
        set(roots ${name})
    endif()
    set(sources)
    foreach(root ${roots})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${root}/*.cpp
             ${PROJECT_SOURCE_DIR}/src/${root}/*.h)
        list(APPEND sources ${found})
    endforeach()
    if(arg_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX ${arg_EXCLUDE})
    endif()
    add_library(${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_USES} Qt6::Gui PRIVATE ${arg_LIBRARIES})
    if(arg_WIDGETS)
        # Private: a layer above that includes widgets says so itself.
        target_link_libraries(${name} PRIVATE Qt6::Widgets)
        target_precompile_headers(${name} REUSE_FROM pch_widgets)
    else()
        target_precompile_headers(${name} REUSE_FROM pch_plain)
    endif()
    set_target_properties(${name} PROPERTIES LAYER_WIDGETS "${arg_WIDGETS}")

    set(allowed ${roots})
    foreach(used ${arg_USES})
        get_target_property(reachable ${used} REACHABLE_LAYERS)
        list(APPEND allowed ${reachable})
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    set_target_properties(${name} PROPERTIES REACHABLE_LAYERS "${allowed}")
    list(JOIN allowed "|" pattern)
    list(JOIN roots "|" own)
    add_custom_command(TARGET ${name} PRE_LINK VERBATIM
        COMMAND ${CMAKE_COMMAND} -Dfolder=${PROJECT_SOURCE_DIR}/src -Down=${own} -Dallowed=${pattern}
                -Dwidgets=${arg_WIDGETS} -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
endfunction()

# generate_into_layer(<layer> TOOL <folder of its sources> FROM <folder> TO <folder under generated/> OUTPUTS <files...>)
# Builds a generator and runs it over the YAML files of a folder. It rewrites only the outputs that changed.
function(generate_into_layer layer)
    cmake_parse_arguments(arg "" "TOOL;FROM;TO" "OUTPUTS" ${ARGN})
    file(GLOB tool_sources ${arg_TOOL}/*.cpp)
    add_executable(${layer}_generator ${tool_sources})
    target_include_directories(${layer}_generator PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${layer}_generator PRIVATE yaml-cpp SQLite::SQLite3)
    set_target_properties(${layer}_generator PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)

    set(folder ${PROJECT_BINARY_DIR}/generated/${arg_TO})
    list(TRANSFORM arg_OUTPUTS PREPEND ${folder}/)
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${arg_FROM}/*.yaml)
    add_custom_command(OUTPUT ${folder}/stamp BYPRODUCTS ${arg_OUTPUTS} DEPENDS ${layer}_generator ${inputs} VERBATIM
        COMMAND ${layer}_generator ${arg_FROM} ${folder}
        COMMAND ${CMAKE_COMMAND} -E touch ${folder}/stamp)
    target_sources(${layer} PRIVATE ${folder}/stamp ${arg_OUTPUTS})
    target_include_directories(${layer} PUBLIC ${PROJECT_BINARY_DIR}/generated)
endfunction()

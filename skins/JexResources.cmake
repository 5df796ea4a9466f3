# Resources of our own libraries: files compiled into a table that the library
# answers through its export "JexFindResource" (see JexResource.h).
#
# jex_add_resources(<target> TYPE <type> [STYLE_TEMPLATE <file>] RESOURCES <name> <file> ...)
#
# With STYLE_TEMPLATE every file is a skin: its [Section] Key=Value lines fill
# the template's @Section_Key@ places, and the filled template is appended as
# the skin's [StyleSheet] section. Without it the files are taken as they are.
set(JEX_RESOURCES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(jex_add_resources target)
    cmake_parse_arguments(ARG "" "TYPE;STYLE_TEMPLATE" "RESOURCES" ${ARGN})
    set(entries "")
    set(depends ${JEX_RESOURCES_SCRIPT})
    list(LENGTH ARG_RESOURCES count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET ARG_RESOURCES ${i} name)
        list(GET ARG_RESOURCES ${j} file)
        get_filename_component(file ${file} ABSOLUTE)
        list(APPEND entries "${name}=${file}")
        list(APPEND depends ${file})
    endforeach()
    if(ARG_STYLE_TEMPLATE)
        get_filename_component(ARG_STYLE_TEMPLATE ${ARG_STYLE_TEMPLATE} ABSOLUTE)
        list(APPEND depends ${ARG_STYLE_TEMPLATE})
    endif()
    string(REPLACE ";" "|" entries "${entries}")
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DTYPE=${ARG_TYPE}
                "-DTEMPLATE=${ARG_STYLE_TEMPLATE}" "-DENTRIES=${entries}"
                -P ${JEX_RESOURCES_SCRIPT}
        DEPENDS ${depends}
        COMMENT "Embedding ${ARG_TYPE} resources of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${output} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/JexFindResource.cpp)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    # Only the exports leave the library; the tables of two libraries never meet.
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                               VISIBILITY_INLINES_HIDDEN ON)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
    return()
endif()

# Build time: compose and embed.
function(jex_fill_template skinFile result)
    file(STRINGS ${skinFile} lines)
    set(section "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^\\[([A-Za-z]+)\\][ \t]*$")
            set(section ${CMAKE_MATCH_1})
        elseif(line MATCHES "^([A-Za-z0-9]+)=(.*)$")
            set(${section}_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
        endif()
    endforeach()
    file(READ ${TEMPLATE} sheet)
    # A place the skin does not fill is a mistake in the skin, not an empty value.
    string(REGEX MATCHALL "@[A-Za-z0-9_]+@" places "${sheet}")
    list(REMOVE_DUPLICATES places)
    foreach(place IN LISTS places)
        string(REGEX REPLACE "@(.*)@" "\\1" variable ${place})
        if(NOT DEFINED ${variable})
            message(FATAL_ERROR "${skinFile}: no value for ${place} of the style template")
        endif()
    endforeach()
    string(CONFIGURE "${sheet}" sheet @ONLY)
    set(${result} "${sheet}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" ENTRIES "${ENTRIES}")
set(arrays "")
set(table "")
set(index 0)
foreach(entry IN LISTS ENTRIES)
    string(REGEX REPLACE "=.*" "" name "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" file "${entry}")
    set(bytesFile ${file})
    if(TEMPLATE)
        file(READ ${file} skin)
        jex_fill_template(${file} sheet)
        set(bytesFile ${OUTPUT}.${name}.pkg)
        file(WRITE ${bytesFile} "${skin}\n[StyleSheet]\n${sheet}")
    endif()
    file(READ ${bytesFile} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
    # A closing zero keeps an empty file a valid array; it is not counted.
    string(APPEND arrays "const unsigned char kResource${index}[] = {${hex}0x00};\n")
    string(APPEND table "    {\"${TYPE}\", \"${name}\", kResource${index}, sizeof(kResource${index}) - 1},\n")
    math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUTPUT}
"// Generated from the resource files; do not edit.
#include \"JexResource.h\"

namespace
{
${arrays}} // namespace

const TJexResource JexResourceTable[] = {
${table}};
const std::size_t JexResourceCount = ${index};
")

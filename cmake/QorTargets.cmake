# Helpers shared by every folder: deliverables keep the names of the program
# folder, tests land in their own folder and run headless.

# qor_deliverable_names(<target> EXE|DLL <file base name>)
function(qor_deliverable_names target kind base)
    if(kind STREQUAL "EXE")
        set_target_properties(${target} PROPERTIES OUTPUT_NAME ${base} SUFFIX ".exe")
    else()
        set_target_properties(${target} PROPERTIES OUTPUT_NAME ${base} PREFIX "" SUFFIX ".dll")
    endif()
endfunction()

# qor_add_test(<name> SOURCES ... LIBS ... [GUI | OWN_MAIN])
# GUI tests get a QApplication, the others a QCoreApplication; both run with a
# throwaway home (see foundation/testing/QorTestMain.cpp). OWN_MAIN tests bring
# their own main and must set up the same.
function(qor_add_test name)
    cmake_parse_arguments(ARG "GUI;OWN_MAIN" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_OWN_MAIN)
        target_link_libraries(${name} PRIVATE qor_testing ${ARG_LIBS})
    elseif(ARG_GUI)
        target_link_libraries(${name} PRIVATE qor_test_main_gui ${ARG_LIBS})
    else()
        target_link_libraries(${name} PRIVATE qor_test_main_core ${ARG_LIBS})
    endif()
    # Readable QString values in failure messages, in every test source.
    target_compile_options(${name} PRIVATE -include ${QOR_TESTING_DIR}/QtPrinters.h)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QOR_TEST_DIR})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# qor_add_bus_test(<name> [GUI] SOURCES <files> LIBS <libraries>): one CTest test
# that runs the whole test program on a session bus of its own with a
# throwaway home (foundation/testing/with-private-bus.sh), so the desktop
# services it starts (the address book) never see the user's own data. Its
# tests skip themselves when run without that.
function(qor_add_bus_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE qor_test_main_gui ${ARG_LIBS})
    else()
        target_link_libraries(${name} PRIVATE qor_test_main_core ${ARG_LIBS})
    endif()
    target_compile_options(${name} PRIVATE -include ${QOR_TESTING_DIR}/QtPrinters.h)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QOR_TEST_DIR})
    add_test(NAME ${name}
        COMMAND ${QOR_TESTING_DIR}/with-private-bus.sh $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# qor_version_info(<target> DESCRIPTION <text> [ORIGINAL <file name>]
#                  [VERSION a.b.c.d] [FLAGS n] [EXTRA "Key=Value\\n..."])
# Embeds a version block (section .qor_version) that TVersionResource reads
# back from the built file. The version defaults to the project's.
function(qor_version_info target)
    cmake_parse_arguments(ARG "" "DESCRIPTION;ORIGINAL;VERSION;FLAGS;EXTRA" "" ${ARGN})
    set(QOR_VI_TARGET ${target})
    set(QOR_VI_DESCRIPTION "${ARG_DESCRIPTION}")
    set(QOR_VI_INTERNAL ${target})
    if(ARG_ORIGINAL)
        set(QOR_VI_ORIGINAL "${ARG_ORIGINAL}")
    else()
        set(QOR_VI_ORIGINAL ${target})
    endif()
    if(ARG_VERSION)
        set(QOR_VI_VERSION ${ARG_VERSION})
    else()
        set(QOR_VI_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK}")
    endif()
    if(ARG_FLAGS)
        set(QOR_VI_FLAGS ${ARG_FLAGS})
    else()
        set(QOR_VI_FLAGS 0)
    endif()
    set(QOR_VI_EXTRA "${ARG_EXTRA}")
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.cpp.in ${out} @ONLY)
    target_sources(${target} PRIVATE ${out})
endfunction()

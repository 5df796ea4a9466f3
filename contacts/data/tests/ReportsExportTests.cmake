# The reports export on copies of the empty template and a reports database
# made by the tests; the data module with the progress window and the real
# options library.
add_library(qor_reports_test_support STATIC TReportsTestDatabase.cpp TReportsTestDatabase.h)
target_include_directories(qor_reports_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qor_reports_test_support
    PUBLIC qor_dataset qor_test_statements Qt6::Core PRIVATE SQLite::SQLite3)

qor_add_test(contacts_reports_tests
    SOURCES TContactsTestDatabase.cpp TContactsTestDatabase.h TReportsExportTest.cpp
    LIBS qor_contacts_reports qor_reports_test_support)
add_dependencies(contacts_reports_tests qor_templates)
target_compile_definitions(contacts_reports_tests PRIVATE
    QOR_TEMPLATES_DIR="$<TARGET_PROPERTY:qor_templates,QOR_TEMPLATES_DIR>")

qor_add_test(contacts_reports_gui_tests GUI
    SOURCES TdmABSDataFixture.h TdmReportContactsTest.cpp
    LIBS qor_contacts_reports_gui qor_reports_test_support qor_testing)
add_dependencies(contacts_reports_gui_tests qor_templates QorOptions JexSkins)
target_compile_definitions(contacts_reports_gui_tests PRIVATE
    QOR_TEMPLATES_DIR="$<TARGET_PROPERTY:qor_templates,QOR_TEMPLATES_DIR>")

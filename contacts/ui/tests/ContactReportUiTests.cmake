# The contact report window on copies of the empty template, with the real
# options library and the application module's screen tips.
qor_add_test(contacts_report_ui_tests GUI
    SOURCES TFrmPrintToRVTest.cpp
    LIBS qor_contacts_report_ui qor_docexport_test_support qor_testing Qt6::Test)
target_include_directories(contacts_report_ui_tests PRIVATE ${PROJECT_SOURCE_DIR}/contacts/data/tests)
add_dependencies(contacts_report_ui_tests qor_templates QorOptions JexSkins)
target_compile_definitions(contacts_report_ui_tests PRIVATE
    QOR_TEMPLATES_DIR="$<TARGET_PROPERTY:qor_templates,QOR_TEMPLATES_DIR>")

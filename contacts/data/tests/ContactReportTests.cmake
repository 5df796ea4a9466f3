# The contact report builder and report file, on copies of the empty template
# with the real options library.
qor_add_test(contacts_report_tests GUI
    SOURCES TdmABSDataFixture.h TContactReportFixture.h TContactReportBuilderTest.cpp
            uReportFileTest.cpp
    LIBS qor_contacts_report qor_contacts_data_gui qor_docexport_test_support qor_testing)
add_dependencies(contacts_report_tests qor_templates QorOptions JexSkins)
target_compile_definitions(contacts_report_tests PRIVATE
    QOR_TEMPLATES_DIR="$<TARGET_PROPERTY:qor_templates,QOR_TEMPLATES_DIR>")

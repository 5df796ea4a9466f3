# The contact report: the document builder and the report file, no widgets of
# their own.
add_library(qor_contacts_report STATIC
    TContactReportBuilder.cpp TContactReportBuilder.h
    uReportFile.cpp uReportFile.h)
target_include_directories(qor_contacts_report PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qor_contacts_report
    PUBLIC qor_contacts_db qor_contacts_graphics qor_contacts_docexport Qt6::Gui)

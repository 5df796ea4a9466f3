# The reports database export: the export itself, free of widgets, and the
# data module that runs it under the progress window.
add_library(qor_contacts_reports STATIC
    TReportsExport.cpp TReportsExport.h)
target_include_directories(qor_contacts_reports PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qor_contacts_reports PUBLIC qor_dataset qor_foundation Qt6::Core)

add_library(qor_contacts_reports_gui STATIC
    TdmReportContacts.cpp TdmReportContacts.h)
target_include_directories(qor_contacts_reports_gui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qor_contacts_reports_gui PUBLIC qor_contacts_reports qor_contacts_data_gui)

# The contact report window.
find_package(Qt6 6.4 REQUIRED COMPONENTS PrintSupport)
add_library(qor_contacts_report_ui STATIC
    TFrmPrintToRV.cpp TFrmPrintToRV.h)
target_include_directories(qor_contacts_report_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qor_contacts_report_ui
    PUBLIC qor_contacts_report qor_contacts_export_ui qor_contacts_app_ui Qt6::PrintSupport
           Qt6::Widgets)
target_link_libraries(qor_contacts_ui PUBLIC qor_contacts_report_ui)

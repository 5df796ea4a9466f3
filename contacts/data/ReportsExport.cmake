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

# Speed of the export on a larger address book. Not run by CTest:
#   build/bin/reports_export_bench
find_package(benchmark QUIET)
if(benchmark_FOUND)
    add_executable(reports_export_bench bench/ReportsExportBench.cpp)
    target_link_libraries(reports_export_bench PRIVATE
        qor_contacts_reports qor_reports_test_support qor_contacts_sample benchmark::benchmark)
    add_dependencies(reports_export_bench qor_templates)
    target_compile_definitions(reports_export_bench PRIVATE
        QOR_TEMPLATES_DIR="$<TARGET_PROPERTY:qor_templates,QOR_TEMPLATES_DIR>")
endif()

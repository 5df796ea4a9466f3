# The search bar and its results list, on a copy of the empty template.
qor_add_test(contacts_search_ui_tests GUI
    SOURCES TfrmSearchTest.cpp
    LIBS qor_contacts_search_ui qor_testing Qt6::Test)
target_include_directories(contacts_search_ui_tests PRIVATE ${PROJECT_SOURCE_DIR}/contacts/data/tests)
# How the results list writes a number.
target_sources(contacts_search_ui_tests PRIVATE SearchResultsNumberTest.cpp)
add_dependencies(contacts_search_ui_tests qor_templates QorOptions JexSkins)
target_compile_definitions(contacts_search_ui_tests PRIVATE
    QOR_TEMPLATES_DIR="$<TARGET_PROPERTY:qor_templates,QOR_TEMPLATES_DIR>")

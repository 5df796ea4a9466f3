qor_add_test(contacts_outlook_exchange_tests GUI
    SOURCES TOutlookInterchangeTest.cpp TOutlookInterchangeGoldenTest.cpp
    LIBS qor_contacts_app_ui qor_mailcontacts_testing qor_testing)
add_dependencies(contacts_outlook_exchange_tests QorOptions JexSkins qor_templates secman)
target_include_directories(contacts_outlook_exchange_tests
    PRIVATE ${PROJECT_SOURCE_DIR}/contacts/data/tests)
target_compile_definitions(contacts_outlook_exchange_tests PRIVATE
    QOR_TEMPLATES_DIR="$<TARGET_PROPERTY:qor_templates,QOR_TEMPLATES_DIR>"
    QOR_INTERCHANGE_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/interchange")

# The same with the desktop's system address book, on a private session bus.
qor_add_bus_test(contacts_outlook_bus_tests GUI
    SOURCES TOutlookInterchangeBusTest.cpp
    LIBS qor_contacts_app_ui qor_mailcontacts_testing qor_testbook qor_testing)
add_dependencies(contacts_outlook_bus_tests QorOptions JexSkins qor_templates secman)
target_include_directories(contacts_outlook_bus_tests
    PRIVATE ${PROJECT_SOURCE_DIR}/contacts/data/tests)
target_compile_definitions(contacts_outlook_bus_tests PRIVATE
    QOR_TEMPLATES_DIR="$<TARGET_PROPERTY:qor_templates,QOR_TEMPLATES_DIR>")

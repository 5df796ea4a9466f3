# The small dialogs and the reference-list dialogs, on copies of the empty
# template with the real options library.
qor_add_test(contacts_lists_ui_tests GUI
    SOURCES TDialogsFixture.h SmallDialogsTest.cpp TagsDialogTest.cpp ReferenceListsTest.cpp
    LIBS qor_contacts_lists_ui qor_testing)
target_include_directories(contacts_lists_ui_tests PRIVATE ${CMAKE_SOURCE_DIR}/contacts/data/tests)
add_dependencies(contacts_lists_ui_tests qor_templates QorOptions JexSkins)
target_compile_definitions(contacts_lists_ui_tests PRIVATE
    QOR_TEMPLATES_DIR="$<TARGET_PROPERTY:qor_templates,QOR_TEMPLATES_DIR>")

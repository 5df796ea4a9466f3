# The note editor, on copies of the empty template with the real options library.
# The window is sized for the screens people use (TwoScreensMain).
qor_add_test(contacts_note_ui_tests OWN_MAIN
    SOURCES TNoteEditorFixture.h TfrmEditNoteTest.cpp TfrmEditNoteLargeTest.cpp NoteDocumentTest.cpp
            RichEditActionsTest.cpp TwoScreensMain.cpp
    LIBS qor_contacts_note_ui qor_testing Qt6::Test)
target_include_directories(contacts_note_ui_tests PRIVATE ${PROJECT_SOURCE_DIR}/contacts/data/tests)
# Where the focus goes after a click on the ribbon.
target_sources(contacts_note_ui_tests PRIVATE NoteEditorFocusTest.cpp)
add_dependencies(contacts_note_ui_tests qor_templates QorOptions JexSkins)
target_compile_definitions(contacts_note_ui_tests PRIVATE
    QOR_TEMPLATES_DIR="$<TARGET_PROPERTY:qor_templates,QOR_TEMPLATES_DIR>")
# Inputs that once hung or crashed a reader, kept as they were found.
target_compile_definitions(contacts_note_ui_tests PRIVATE
    QOR_HOSTILE_DIR="${PROJECT_SOURCE_DIR}/contacts/data/tests/hostile")

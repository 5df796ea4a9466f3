# The note editor with its data-aware rich-text editor.
find_package(Qt6 6.4 REQUIRED COMPONENTS PrintSupport)
add_library(qor_contacts_note_ui STATIC
    TDBRichViewEdit.cpp TDBRichViewEdit.h
    TRichEditActions.cpp TRichEditActions.h
    TfrmEditNote.cpp TfrmEditNote.h)
target_include_directories(qor_contacts_note_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qor_contacts_note_ui
    PUBLIC qor_contacts_forms_ui qor_contacts_lists_ui qor_contacts_export_ui qor_contacts_app_ui
           qor_contacts_docexport Qt6::PrintSupport Qt6::Widgets)

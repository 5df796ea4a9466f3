# The small modal dialogs: tags, new item, delete confirmation, colours, the
# reference-list dialogs and the empty-database notice.
add_library(qor_contacts_lists_ui STATIC
    TColorPicker.cpp TColorPicker.h
    TFrmCities.cpp TFrmCities.h
    TFrmCompanies.cpp TFrmCompanies.h
    TGridColumn.h
    TGridEditModel.cpp TGridEditModel.h
    THSLColorPicker.cpp THSLColorPicker.h
    THSLRingPicker.cpp THSLRingPicker.h
    THexaColorPicker.cpp THexaColorPicker.h
    TListLookupDelegate.cpp TListLookupDelegate.h
    TSuspendedControls.cpp TSuspendedControls.h
    TfrmAddItem.cpp TfrmAddItem.h
    TfrmColors.cpp TfrmColors.h
    TfrmDeleteConfirm.cpp TfrmDeleteConfirm.h
    TfrmEmptyDBWizard.cpp TfrmEmptyDBWizard.h
    TfrmNewTag.cpp TfrmNewTag.h
    TfrmReferenceList.cpp TfrmReferenceList.h
    TModalForm.cpp TModalForm.h
    TfrmStates.cpp TfrmStates.h
    TfrmTags.cpp TfrmTags.h
    uDialogPictures.cpp uDialogPictures.h
    uModalResult.h)
target_include_directories(qor_contacts_lists_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qor_contacts_lists_ui
    PUBLIC qor_contacts_data_gui qor_contacts_graphics qor_foundation_gui Qt6::Widgets)

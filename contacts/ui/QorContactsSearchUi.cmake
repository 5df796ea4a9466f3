# The search bar and its results list.
add_library(qor_contacts_search_ui STATIC
    TSearchResultsDelegate.cpp TSearchResultsDelegate.h
    TSearchResultsModel.cpp TSearchResultsModel.h
    TSelectedSearchRecord.h
    TfrmSearch.cpp TfrmSearch.h
    TfrmSearchResults.cpp TfrmSearchResults.h
    uSearchPictures.cpp uSearchPictures.h
    uSearchResultsHeight.cpp uSearchResultsHeight.h)
target_include_directories(qor_contacts_search_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qor_contacts_search_ui
    PUBLIC qor_contacts_app_ui qor_contacts_data_gui qor_foundation_gui Qt6::Widgets)

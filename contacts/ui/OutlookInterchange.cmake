# The exchange of people with the mail client's contacts folder: the import
# into the contacts database and the export back (no windows of its own).
add_library(qor_contacts_outlook_exchange STATIC
    TOutlookInterchange.cpp TOutlookInterchange.h)
target_include_directories(qor_contacts_outlook_exchange PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qor_contacts_outlook_exchange
    PUBLIC qor_contacts_outlook_gui qor_contacts_data_gui)
target_link_libraries(qor_contacts_app_ui PUBLIC qor_contacts_outlook_exchange)

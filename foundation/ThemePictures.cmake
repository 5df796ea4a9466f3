# The programs' pictures: drawings of the Oxygen icon theme (Debian package
# oxygen-icon-theme, LGPL-3+, see README.md), copied into the programs'
# resources at build time, so that the programs look the same on every desktop
# whatever icon theme it uses. Each name is taken in the sizes below that the
# theme draws; 16 (menus, small buttons) and 32 (large buttons) must exist.
#
# qor_add_theme_pictures(<target>) adds the resource "theme_pictures" to <target>;
# uThemePictures reads it.
set(QOR_ICON_THEME_DIR /usr/share/icons/oxygen/base CACHE PATH
    "Folder of the icon theme whose pictures the programs carry")

set(QOR_THEME_PICTURE_SIZES 16 22 32 48)
set(QOR_THEME_PICTURES
    # text editing
    edit-cut edit-copy edit-paste edit-undo edit-redo edit-select-all edit-find
    edit-find-replace go-down-search format-text-bold format-text-italic
    format-text-underline format-text-superscript format-text-subscript
    format-text-strikethrough draw-text format-text-direction-ltr format-justify-left
    format-justify-right format-justify-fill format-justify-center format-list-unordered
    format-list-ordered format-indent-more format-indent-less insert-image
    insert-horizontal-rule insert-link accessories-character-map preferences-desktop-font
    format-font-size-more format-font-size-less format-fill-color format-text-color
    # documents and printing
    document-new document-edit document-open document-save document-properties
    document-print document-print-preview document-print-direct printer document-import
    document-export application-pdf application-rtf text-html x-office-document
    go-first-view-page go-previous-view-page go-next-view-page go-last-view-page
    # contacts and their data
    contact-new list-remove-user user-identity office-address-book x-office-address-book
    view-pim-contacts view-pim-notes call-start internet-telephony phone mail-message
    mail-message-new internet-web-browser user-home go-home
    preferences-desktop-locale view-bank tag tag-delete tag-places tag-people tag-events
    tag-folder camera-photo view-calendar-birthday
    flag-red flag-green flag-blue flag-yellow flag-black mail-flag rating emblem-favorite
    emblem-important
    # moving, searching, filtering
    go-first go-previous go-next go-last go-top go-bottom system-search edit-find-user
    view-filter edit-clear edit-clear-locationbar-rtl layer-visible-off layer-visible-on
    list-add list-remove edit-delete view-refresh
    # the program and its data
    configure help-about help-contents application-exit window-close dialog-ok
    dialog-cancel server-database network-server-database archive-insert archive-extract
    tools-wizard package-x-generic trash-empty
    # options pages
    preferences-desktop-theme preferences-system network-server network-connect
    view-history network-workgroup network-wired)

function(qor_add_theme_pictures target)
    set(qrc "<RCC>\n  <qresource prefix=\"/theme\">\n")
    set(missing "")
    foreach(name IN LISTS QOR_THEME_PICTURES)
        foreach(size IN LISTS QOR_THEME_PICTURE_SIZES)
            file(GLOB found "${QOR_ICON_THEME_DIR}/${size}x${size}/*/${name}.png")
            if(found)
                list(GET found 0 file)
                string(APPEND qrc "    <file alias=\"${size}/${name}.png\">${file}</file>\n")
            elseif(size EQUAL 16 OR size EQUAL 32)
                list(APPEND missing "${size}/${name}")
            endif()
        endforeach()
    endforeach()
    if(missing)
        message(FATAL_ERROR "The icon theme in ${QOR_ICON_THEME_DIR} lacks: ${missing} "
                            "(is the package oxygen-icon-theme installed? ./setup.sh installs it)")
    endif()
    string(APPEND qrc "  </qresource>\n</RCC>\n")
    set(file ${CMAKE_CURRENT_BINARY_DIR}/theme_pictures.qrc)
    file(CONFIGURE OUTPUT ${file} CONTENT "${qrc}" @ONLY)
    target_sources(${target} PRIVATE ${file})
endfunction()

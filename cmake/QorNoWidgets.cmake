# The data libraries must be usable by a program without windows (a test on
# QCoreApplication, a command-line tool, the options service): nothing they
# link, directly or through another library, may bring in Qt Widgets. This is
# checked when the build is configured, so that a link added by habit fails
# at once with the chain that brought the widgets in, instead of being found
# years later.
#
#   qor_no_widgets(<target>...)   marks the targets as data libraries
#
# The check runs once, at the end of the top directory, when every target
# and its links are known. Qt's own targets are followed too (PrintSupport
# links Widgets).

# The link chain from aTarget to Qt Widgets ("a -> b -> Qt6::Widgets") in
# aResult, or empty when there is none.
function(_qor_widgets_chain aTarget aResult)
    get_property(known GLOBAL PROPERTY _QOR_WIDGETS_CHAIN_${aTarget} SET)
    if(known)
        get_property(chain GLOBAL PROPERTY _QOR_WIDGETS_CHAIN_${aTarget})
        set(${aResult} "${chain}" PARENT_SCOPE)
        return()
    endif()
    # Cut cycles: a target under inspection counts as free of widgets.
    set_property(GLOBAL PROPERTY _QOR_WIDGETS_CHAIN_${aTarget} "")
    set(chain "")
    if(aTarget MATCHES "^Qt6?::Widgets(Private)?$")
        set(chain "${aTarget}")
    elseif(TARGET ${aTarget})
        set(target ${aTarget})
        get_target_property(aliased ${aTarget} ALIASED_TARGET)
        if(aliased)
            set(target ${aliased})
        endif()
        set(links "")
        foreach(property INTERFACE_LINK_LIBRARIES LINK_LIBRARIES)
            get_target_property(items ${target} ${property})
            if(items)
                list(APPEND links ${items})
            endif()
        endforeach()
        foreach(item IN LISTS links)
            # Generator expressions ($<LINK_ONLY:...>, $<$<CONFIG:..>:...>):
            # every name in them counts, whatever the condition.
            string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)?" names "${item}")
            foreach(name IN LISTS names)
                if(name MATCHES "^Qt6?::" AND NOT TARGET ${name})
                    # Found in a subdirectory only, so its links cannot be
                    # read here; the modules a data library may use (Core,
                    # Gui, Network) are found at the top.
                    set(chain "${aTarget} -> ${name} (a Qt module not found at the top)")
                    break()
                elseif(TARGET ${name})
                    _qor_widgets_chain(${name} sub)
                    if(sub)
                        set(chain "${aTarget} -> ${sub}")
                        break()
                    endif()
                endif()
            endforeach()
            if(chain)
                break()
            endif()
        endforeach()
    endif()
    set_property(GLOBAL PROPERTY _QOR_WIDGETS_CHAIN_${aTarget} "${chain}")
    set(${aResult} "${chain}" PARENT_SCOPE)
endfunction()

function(_qor_check_no_widgets)
    get_property(targets GLOBAL PROPERTY QOR_NO_WIDGETS_TARGETS)
    set(failures "")
    foreach(target IN LISTS targets)
        if(NOT TARGET ${target})
            message(FATAL_ERROR "qor_no_widgets: ${target} is no target")
        endif()
        _qor_widgets_chain(${target} chain)
        if(chain)
            string(APPEND failures "\n  ${chain}")
        endif()
    endforeach()
    if(failures)
        message(FATAL_ERROR
            "Data libraries must not link Qt Widgets, directly or through another "
            "library; keep dialogs and windows in a *_gui or *_ui library and reach "
            "them through an interface. Found:${failures}")
    endif()
endfunction()

function(qor_no_widgets)
    set_property(GLOBAL APPEND PROPERTY QOR_NO_WIDGETS_TARGETS ${ARGN})
    get_property(scheduled GLOBAL PROPERTY _QOR_NO_WIDGETS_SCHEDULED)
    if(NOT scheduled)
        set_property(GLOBAL PROPERTY _QOR_NO_WIDGETS_SCHEDULED TRUE)
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _qor_check_no_widgets)
    endif()
endfunction()

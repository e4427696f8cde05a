# The display systems' own refreshes, logged by small clients that share nothing with
# VELM but the display: wayland_refreshes (presentation feedback on a window of its own)
# and x11_refreshes (Present's count on a window of its own, and what reaches another
# window). Built once, for the frame tests and the frame bench alike.
include_guard(GLOBAL)
find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(VELM_LOG_WAYLAND IMPORTED_TARGET wayland-client)
  pkg_get_variable(VELM_LOG_PROTOCOLS wayland-protocols pkgdatadir)
  pkg_check_modules(VELM_LOG_XCB IMPORTED_TARGET xcb xcb-present xcb-damage)
endif()
find_program(VELM_LOG_SCANNER wayland-scanner)

if(VELM_LOG_WAYLAND_FOUND AND VELM_LOG_PROTOCOLS AND VELM_LOG_SCANNER)
  enable_language(C)
  set(gen ${CMAKE_BINARY_DIR}/refreshes-wayland)
  set(sources)
  foreach(protocol stable/presentation-time/presentation-time stable/xdg-shell/xdg-shell)
    get_filename_component(name ${protocol} NAME)
    add_custom_command(OUTPUT ${gen}/${name}-client-protocol.h ${gen}/${name}-protocol.c
      COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
      COMMAND ${VELM_LOG_SCANNER} client-header ${VELM_LOG_PROTOCOLS}/${protocol}.xml
              ${gen}/${name}-client-protocol.h
      COMMAND ${VELM_LOG_SCANNER} private-code ${VELM_LOG_PROTOCOLS}/${protocol}.xml
              ${gen}/${name}-protocol.c
      DEPENDS ${VELM_LOG_PROTOCOLS}/${protocol}.xml VERBATIM)
    list(APPEND sources ${gen}/${name}-client-protocol.h ${gen}/${name}-protocol.c)
  endforeach()
  add_executable(wayland_refreshes ${CMAKE_CURRENT_LIST_DIR}/WaylandRefreshes.cpp ${sources})
  set_target_properties(wayland_refreshes PROPERTIES AUTOMOC OFF)
  target_include_directories(wayland_refreshes PRIVATE ${gen})
  target_link_libraries(wayland_refreshes PRIVATE PkgConfig::VELM_LOG_WAYLAND)
else()
  message(STATUS "No Wayland client, protocols or scanner: no Wayland refresh logger")
endif()

if(VELM_LOG_XCB_FOUND)
  add_executable(x11_refreshes ${CMAKE_CURRENT_LIST_DIR}/X11Refreshes.cpp)
  set_target_properties(x11_refreshes PROPERTIES AUTOMOC OFF)
  target_link_libraries(x11_refreshes PRIVATE PkgConfig::VELM_LOG_XCB)
else()
  message(STATUS "No xcb-present or xcb-damage: no X11 refresh logger")
endif()

# They are tools beside the program, not the program: never built with the sanitizers,
# whose report at their end would only say what they leave for the system to free.
foreach(logger wayland_refreshes x11_refreshes)
  if(TARGET ${logger} AND VELM_SANITIZE)
    target_compile_options(${logger} PRIVATE -fno-sanitize=all)
    target_link_options(${logger} PRIVATE -fno-sanitize=all)
  endif()
endforeach()

# A program that runs the loggers finds them at the paths it is built with (empty for one
# that could not be built: the checks that need it then say so).
function(velm_use_refresh_loggers target)
  foreach(logger wayland_refreshes x11_refreshes)
    string(TOUPPER "VELM_${logger}" define)
    if(TARGET ${logger})
      target_compile_definitions(${target} PRIVATE ${define}="$<TARGET_FILE:${logger}>")
      add_dependencies(${target} ${logger})
    else()
      target_compile_definitions(${target} PRIVATE ${define}="")
    endif()
  endforeach()
endfunction()

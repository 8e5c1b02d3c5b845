# Manual pages and the package changelog are installed compressed, as Debian wants
# them; `man` reads either form.
find_program(TAMBLO_GZIP gzip)

# tamblo_install_gzipped(SOURCE DESTINATION NAME COMPONENT): installs SOURCE as
# DESTINATION/NAME.gz, or as DESTINATION/NAME where there is no gzip.
function(tamblo_install_gzipped source destination name component)
  if(NOT TAMBLO_GZIP)
    install(FILES ${source} DESTINATION ${destination} RENAME ${name} COMPONENT ${component})
    return()
  endif()
  string(MAKE_C_IDENTIFIER "${component}_${name}" target)
  set(output ${CMAKE_BINARY_DIR}/gzipped/${component}/${name}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${output} -DGZIP=${TAMBLO_GZIP} -P
            ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(gzip_${target} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${destination} COMPONENT ${component})
endfunction()

# Files the program reads from folders beside its executable (help texts, pictures).
#
#   tarvolin_ship_beside_program(<folder> <file>...)
#       copies each file into bin/<folder>/ (the folder of the executables) whenever it changes,
#       as part of the default build. Files may be sources or outputs of custom commands of the
#       calling folder. Call it once per folder and calling directory.
function(tarvolin_ship_beside_program folder)
  set(outs)
  foreach(f IN LISTS ARGN)
    get_filename_component(name "${f}" NAME)
    set(out "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder}/${name}")
    add_custom_command(OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${f}" "${out}"
      DEPENDS "${f}"
      VERBATIM)
    list(APPEND outs "${out}")
  endforeach()
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(MAKE_C_IDENTIFIER "ship_${rel}_${folder}" target)
  add_custom_target(${target} ALL DEPENDS ${outs})
endfunction()

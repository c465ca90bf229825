# tarvolin_copy_beside_program(TARGET name FOLDER html FILES a.txt b.html ...)
#   copies data files into <bin>/<folder>/, where the program looks them up, whenever they change;
#   the target `name` carries the copy (the program depends on it).
function(tarvolin_copy_beside_program)
  cmake_parse_arguments(ARG "" "TARGET;FOLDER" "FILES" ${ARGN})
  set(outputs)
  foreach(f IN LISTS ARG_FILES)
    get_filename_component(abs "${f}" ABSOLUTE)
    get_filename_component(name "${f}" NAME)
    set(out "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${ARG_FOLDER}/${name}")
    add_custom_command(OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${ARG_FOLDER}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${abs}" "${out}"
      DEPENDS "${abs}" VERBATIM)
    list(APPEND outputs "${out}")
  endforeach()
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
endfunction()

# Warnings and floating-point rules for every target of the project.
add_compile_options(
  -Wall -Wextra -Wno-unused-parameter
  # Same results on every machine: no fused multiply-add contraction.
  -ffp-contract=off)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-psabi)
endif()

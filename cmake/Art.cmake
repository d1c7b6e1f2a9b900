# The sprites' pictures: every SVG of content/art/ rasterised at 1x and 2x into
# ${QM_ART_DIR}/1x/ and 2x/ (PNG, same name), each again whenever its SVG changes. The game
# finds the folder beside its executable's parents (build/art/); a sprite without a picture
# is drawn from its descriptor.
find_program(QM_RSVG_CONVERT rsvg-convert)
if(NOT QM_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: install Debian's librsvg2-bin (scripts/setup)")
endif()

set(QM_ART_DIR "${CMAKE_BINARY_DIR}/art")
file(GLOB QM_ART_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/art/*.svg")

set(qm_art_outputs)
foreach(svg IN LISTS QM_ART_SOURCES)
  get_filename_component(stem "${svg}" NAME_WE)
  foreach(scale 1 2)
    set(png "${QM_ART_DIR}/${scale}x/${stem}.png")
    add_custom_command(
      OUTPUT "${png}"
      COMMAND "${QM_RSVG_CONVERT}" --zoom=${scale} --format=png --output "${png}" "${svg}"
      DEPENDS "${svg}"
      COMMENT "Rasterising ${stem} at ${scale}x"
      VERBATIM)
    list(APPEND qm_art_outputs "${png}")
  endforeach()
endforeach()

file(MAKE_DIRECTORY "${QM_ART_DIR}/1x" "${QM_ART_DIR}/2x")
add_custom_target(qm_art ALL DEPENDS ${qm_art_outputs})

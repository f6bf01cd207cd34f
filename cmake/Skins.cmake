# sv_skin(<name> DESCRIPTION <file> [PICTURES <folder>...] [DEPENDS <file>...])
# Compiles a skin description into ${SV_SKINS_DIR}/<name>/<name>.skin (and the
# bare database <name>.blob beside it) whenever the description, a picture
# file it read, or the compiler changes. Target: skin_<name>.
set(SV_SKINS_DIR ${CMAKE_BINARY_DIR}/skins)
# The skin pictures drawn by tools/picture-gen (target: pictures).
set(SV_PICTURES_DIR ${CMAKE_BINARY_DIR}/pictures)

function(sv_skin name)
  cmake_parse_arguments(A "" "DESCRIPTION" "PICTURES;DEPENDS" ${ARGN})
  set(out_dir ${SV_SKINS_DIR}/${name})
  set(out ${out_dir}/${name}.skin)
  set(folders)
  foreach(folder ${A_PICTURES})
    list(APPEND folders -I ${folder})
  endforeach()
  add_custom_command(
    OUTPUT ${out} ${out_dir}/${name}.blob
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND skin-compiler ${folders} --blob ${out_dir}/${name}.blob --depfile ${out_dir}/${name}.d -o ${out} ${A_DESCRIPTION}
    DEPENDS skin-compiler ${A_DESCRIPTION} ${A_DEPENDS}
    DEPFILE ${out_dir}/${name}.d
    COMMENT "Compiling skin ${name}"
    VERBATIM)
  add_custom_target(skin_${name} ALL DEPENDS ${out})
endfunction()

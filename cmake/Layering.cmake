# Reads the module table (cmake/Modules.cmake). Shared by the build and by check_layering.cmake, so the
# table that links the libraries is the one the include check holds the sources to.
#
# skyline_module(<layer>/<module> [PUBLIC deps...] [PRIVATE deps...] [TESTS deps...])
#   PUBLIC   what the module's headers include: modules (engine/core) or package targets (glm::glm)
#   PRIVATE  what only its sources include
#   TESTS    what tests/<layer>/<module> includes beyond those (never a higher layer)
# `app` is the top module: the executables in app/.

# Lowest first; a module may include its own layer and the ones before it.
set(SKYLINE_LAYER_ORDER engine kit game scenes app)

macro(skyline_module name)
  cmake_parse_arguments(_skm "" "" "PUBLIC;PRIVATE;TESTS" ${ARGN})
  if(_skm_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "skyline_module(${name}): unknown arguments ${_skm_UNPARSED_ARGUMENTS}")
  endif()
  string(REPLACE "/" "_" _skm_id "${name}")
  list(APPEND SKYLINE_MODULES ${name})
  set(SKYLINE_${_skm_id}_PUBLIC ${_skm_PUBLIC})
  set(SKYLINE_${_skm_id}_PRIVATE ${_skm_PRIVATE})
  set(SKYLINE_${_skm_id}_TESTS ${_skm_TESTS})
endmacro()

# Set <out> to the position of <module>'s layer in SKYLINE_LAYER_ORDER (-1 when it has none).
function(skyline_layer_rank module out)
  string(REGEX REPLACE "/.*" "" layer "${module}")
  list(FIND SKYLINE_LAYER_ORDER "${layer}" rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

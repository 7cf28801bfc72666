# Renders one frame of the scene small and quickly, to catch a scene that no
# longer parses or renders to nothing. Run with
#   cmake -DPOVRAY=... -DSCENE_DIR=... -DOUTPUT=... -P render_scene.cmake
if(NOT POVRAY)
  message(FATAL_ERROR "povray is not installed (Debian package povray); it is needed to check the scene")
endif()

# Frame 47 has every part, the fading yoke and the half-faded tube in it.
execute_process(
  COMMAND "${POVRAY}" quillomat.pov "+L${SCENE_DIR}" Declare=FrameIndex=47 +W128 +H96 -A +FP -D +WT2
          "+O${OUTPUT}"
  WORKING_DIRECTORY "${SCENE_DIR}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE log
  ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "povray failed (${result}):\n${log}")
endif()

# 128 x 96 binary PPM: a header (POV-Ray adds a few comment lines), then
# 128 * 96 * 3 samples.
file(SIZE "${OUTPUT}" size)
if(size LESS 36880 OR size GREATER 37500)
  message(FATAL_ERROR "rendered picture has ${size} bytes, not a 128 x 96 PPM")
endif()
math(EXPR header "${size} - 36864")
file(READ "${OUTPUT}" samples OFFSET ${header} HEX)
string(REGEX MATCHALL "[4-9a-f][0-9a-f]" bright "${samples}")
list(LENGTH bright bright_count)
# The assembly covers a good part of the picture; a broken scene leaves it black.
if(bright_count LESS 3000)
  message(FATAL_ERROR "rendered picture is nearly black (${bright_count} bright samples)")
endif()
message(STATUS "scene rendered: ${bright_count} bright samples")

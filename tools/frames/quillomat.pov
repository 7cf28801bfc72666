// Quillomat frames: a cam-driven lever block with its yoke, turned, cut
// away and run through one working cycle. Render one frame with
//   povray quillomat.pov Declare=FrameIndex=N
// (render-all does all 48 with the right options).
#version 3.7;

global_settings {
  assumed_gamma 1.0
  max_trace_level 5
}

#include "shapes.inc"
#include "materials.inc"
#include "frame_state.inc"
#include "mechanism.inc"

background { color rgb 0 }

// ---- Camera ----------------------------------------------------------------

// The assembly turns about a vertical axis through Turn_Centre.
#declare Turn_Centre = <0.6, 0, 0>;

camera {
  perspective
  location <0, 7, -17.5>
  look_at <0, -1.0, 0>
  right x * 4 / 3
  angle 30
}

// ---- Lights ----------------------------------------------------------------

// Key: large soft light high on the left.
light_source {
  <-14, 16, -12>
  color rgb 1.25
  area_light <5, 0, 0>, <0, 0, 5>, 4, 4
  adaptive 1
  circular orient
}

// Fill: dimmer, from the right at camera height.
light_source {
  <16, 4, -10>
  color rgb 0.55
  area_light <3, 0, 0>, <0, 3, 0>, 2, 2
  adaptive 1
  circular orient
}

// Rim: from behind, to pick out edges against the black.
light_source {
  <6, 12, 16>
  color rgb 0.8
  area_light <3, 0, 0>, <0, 0, 3>, 3, 3
  adaptive 1
  circular orient
}

// A dim studio dome and two soft boxes, seen only in reflections, so the metal has something to mirror.
#declare Softbox = box {
  <-1, -1, -0.01>, <1, 1, 0.01>
  texture { pigment { color rgb 1 } finish { ambient 0 diffuse 0 emission 1.6 } }
  no_image
  no_shadow
}
sphere {
  0, 80
  hollow
  texture {
    pigment {
      gradient y
      color_map { [0 rgb 0] [0.48 rgb 0.02] [0.53 rgb 0.25] [0.7 rgb 0.55] [1 rgb 0.8] }
      scale 160 translate -80 * y
    }
    finish { ambient 0 diffuse 0 emission 1 }
  }
  no_image
  no_shadow
}
object { Softbox scale <9, 3, 1> rotate 70 * x translate <-3, 14, -6> }
object { Softbox scale <2.5, 7, 1> rotate -55 * y translate <15, 3, 2> }

// ---- The assembly ----------------------------------------------------------

object {
  Assembly
  translate -Turn_Centre
  rotate View_Angle * y
}
